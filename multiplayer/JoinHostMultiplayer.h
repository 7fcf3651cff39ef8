#pragma once
// The Online page's join by name: while the screen is shown it sits in the room service's
// lobby, which keeps its room list up to date; Join checks the typed name against that list and
// either says that no room has that name (the room-not-found dialog, nothing else changes) or
// loads "Game" to join that room (play mode 3).

#include <memory>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"
#include "platform/multiplayer.h"

class JoinHostMultiplayer : public engine::Behaviour {
public:
    // Its text is the room's name.
    engine::Ref<engine::InputField> password;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    // A room of the lobby's list has exactly that name.
    bool CheckRooms(const std::string& name) const;
    void ClickJoin();

    // The lobby's client while the screen is shown; null otherwise.
    engine::RoomClient* client() const { return client_.get(); }

private:
    std::unique_ptr<engine::RoomClient> client_;
};
