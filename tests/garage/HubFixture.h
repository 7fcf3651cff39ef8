#pragma once
// The garage fixture with what the row, the tiles and the level page call on: a dialog host
// whose texts read "dialog N", a not-enough handler and a loading overlay.

#include <string>

#include "core/Dialogs.h"
#include "garage/ShowGoldScene.h"
#include "platform/engine.h"
#include "tests/garage/GarageFixture.h"

namespace garage_testing {

class HubTest : public GarageTest {
protected:
    void SetUp() override {
        GarageTest::SetUp();
        engine::GameObject* host = engine::GameObject::Create("DialogHost");
        dialogCanvas = engine::GameObject::Create("Canvas", host->transform());
        engine::GameObject* dialog =
            engine::GameObject::Create("Dialog", dialogCanvas->transform());
        loadingGame = engine::GameObject::Create("LoadingGame", dialogCanvas->transform());
        Dialogs* dialogs = host->AddComponent<Dialogs>();
        dialogs->dialogCanvas = dialogCanvas;
        dialogs->dialog = dialog;
        dialogs->text = dialog->AddComponent<engine::Text>();
        dialogs->loadingGame = loadingGame;
        for (int i = 0; i < 16; ++i) dialogs->content.push_back("dialog " + std::to_string(i));
        host->AddComponent<ShowGoldScene>()->goldScene = 2;
        engine::Engine::Step();
        dialogCanvas->SetActive(false);
        loadingGame->SetActive(false);
    }
    // The dialog content on show, or -1 for none.
    int DialogShown() const {
        if (!dialogCanvas->activeInHierarchy()) return -1;
        const std::string& text = Dialogs::instance->text->text;
        return std::stoi(text.substr(text.find(' ') + 1));
    }
    engine::GameObject* dialogCanvas = nullptr;
    engine::GameObject* loadingGame = nullptr;
};

}  // namespace garage_testing
