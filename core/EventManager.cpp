/*
 * Passes events without data to event_bus::Table<>, the table with an empty argument list, which
 * holds the handler lists and does the locking and calling.
 */
#include "core/EventManager.h"

void EventManager::StartListening(const std::string& eventName, const Handler& handler) {
    event_bus::Table<>::StartListening(eventName, handler);
}

void EventManager::StopListening(const std::string& eventName, const Handler& handler) {
    event_bus::Table<>::StopListening(eventName, handler);
}

void EventManager::Trigger(const std::string& eventName) {
    event_bus::Table<>::Trigger(eventName);
}
