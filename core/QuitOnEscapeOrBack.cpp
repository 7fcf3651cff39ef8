/*
 * Polls the key each frame and asks to quit on the frame it goes down.
 */
#include "core/QuitOnEscapeOrBack.h"

#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(QuitOnEscapeOrBack, engine::Behaviour) {}

void QuitOnEscapeOrBack::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) engine::Application::Quit();
}
