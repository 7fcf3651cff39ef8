/*
 * Keeps a room client alive exactly as long as the screen is enabled and uses its list to decide
 * whether a typed name can be joined. OnEnable creates and connects the client, Update services it
 * each frame, and OnDisable disconnects and frees it. ClickJoin looks the name up through
 * CheckRooms and fills in GamePlayData::current before PlayLoad starts the drive. A file-wide
 * pointer to the shown screen lets the console report the lobby.
 */
#include "multiplayer/JoinHostMultiplayer.h"

#include <algorithm>
#include <vector>

#include "core/AppSettings.h"
#include "core/Data.h"
#include "core/Dialogs.h"
#include "core/GamePlayData.h"
#include "garage/PlayLoad.h"
#include "platform/engine/Console.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(JoinHostMultiplayer, engine::Behaviour) {
    t.Field("password", &JoinHostMultiplayer::password);
    t.Method("ClickJoin", &JoinHostMultiplayer::ClickJoin);
}

namespace {

// The screen shown now, for the console's status; one at a time.
JoinHostMultiplayer* shown = nullptr;

// Registered before any screen exists, so it answers with no lines while there is no screen, no
// client or no lobby.
std::vector<std::string> LobbyStatus() {
    engine::RoomClient* client = shown ? shown->client() : nullptr;
    if (!client || !client->inLobby()) return {};
    return {"lobby  rooms " + std::to_string(client->RoomList().size())};
}

const bool registered = [] {
    engine::ConsoleFrontEnd::AddStatusReport(&LobbyStatus);
    return true;
}();

}  // namespace

void JoinHostMultiplayer::OnEnable() {
    shown = this;
    client_ = std::make_unique<engine::RoomClient>();
    // Set before Connect, so that a failure during connecting is reported too. It captures nothing
    // and so does not depend on the screen's lifetime.
    client_->OnDisconnected = [](const std::string& reason) {
        engine::Debug::LogWarning("The room service is not reachable: " + reason);
    };
    engine::RoomClientSettings settings;
    settings.host = AppSettings::roomServerHost();
    settings.port = static_cast<uint16_t>(AppSettings::roomServerPort());
    settings.gameVersion = AppSettings::version();
    if (!client_->Connect(settings))
        engine::Debug::LogWarning("The room service " + AppSettings::roomServer() + " is unknown");
}

void JoinHostMultiplayer::Update() {
    if (client_) client_->Service();
}

void JoinHostMultiplayer::OnDisable() {
    // Cleared only if still its own: another screen may have been enabled first, and its pointer
    // must stay.
    if (shown == this) shown = nullptr;
    if (client_) client_->Disconnect();
    client_.reset();
}

bool JoinHostMultiplayer::CheckRooms(const std::string& name) const {
    if (!client_) return false;
    const auto& rooms = client_->RoomList();
    return std::any_of(rooms.begin(), rooms.end(),
                       [&](const engine::RoomInfo& room) { return room.name == name; });
}

void JoinHostMultiplayer::ClickJoin() {
    // Without an input field the name is empty, which goes through the same list check as a typed
    // one.
    const std::string name = password ? password->text() : std::string();
    if (!CheckRooms(name)) {
        if (Dialogs* dialogs = Dialogs::instance.Get())
            dialogs->ShowDialogs(Dialogs::kRoomNotFound, false, 0, false);
        return;
    }
    // The room is played on the first world, by day, in the selected vehicle.
    if (PlayLoad::Requested()) return;
    if (!PlayLoad::HasVehicle()) {
        PlayLoad::RefuseNoVehicle();
        return;
    }
    // Written only after every check has passed, so a refused click leaves the earlier play choice
    // as it was.
    GamePlayData::current.mode = GameMode::JoinPrivateRoom;
    GamePlayData::current.privateRoomName = name;
    GamePlayData::current.terrain = 0;
    GamePlayData::current.dayNight = 0;
    GamePlayData::current.vehicle = Data::current.selectedVehicle;
    PlayLoad::LoadGame();
}
