/*
 * Reveals a button when the ShowNews event arrives and opens a web page when it is clicked.
 */
#include "garage/News.h"

#include "core/AppSettings.h"
#include "core/EventManager.h"
#include "core/Events.h"
#include "platform/engine/Application.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(News, engine::Behaviour) {
    t.Field("newsButton", &News::newsButton);
    t.Method("ShowNews", &News::ShowNews);
    t.Method("ClickNews", &News::ClickNews);
}

void News::OnEnable() {
    // Paired with the call in OnDisable, which must name the same event and method.
    EventManager::StartListening(events::ShowNews, this, &News::ShowNews);
}

void News::OnDisable() {
    EventManager::StopListening(events::ShowNews, this, &News::ShowNews);
}

// The button's click is bound to ClickNews in the scene data, like every button's.
void News::Start() {
    // Done in Start, which runs once, so disabling and enabling the object later does not hide a
    // button already revealed.
    if (newsButton) newsButton->SetActive(false);
}

void News::ShowNews() {
    if (newsButton) newsButton->SetActive(true);
}

void News::ClickNews() {
    engine::Application::OpenURL(AppSettings::ServerURL(kPath));
}
