/*
 * Keeps one vehicle of a shared drive alike on every device, with isMine choosing between two
 * roles. The owner's vehicle publishes its build once and writes its state into the stream. On
 * other devices ReadState only stores targets, and Update eases the copy towards them every frame,
 * while Rebuild gives it the owner's parts. Start prepares names, tags and wheels, and after
 * ticksMax further updates a single setup step finishes either role. Received lights, dirt and
 * police lights are applied only after that step.
 */
#include "multiplayer/PlayerNetwork.h"

#include "core/GamePlayData.h"
#include "driving/VehicleSettings.h"
#include "driving/VehicleSpawner.h"
#include "multiplayer/PublishedBuild.h"
#include "multiplayer/RoomNetworkManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Render.h"
#include "platform/physics.h"
#include "vehicle/PoliceLights.h"
#include "vehicle/Suspension.h"
#include "vehicle/SuspensionAdditionalAxle.h"
#include "vehicle/TerrainDeformation.h"
#include "vehicle/VehicleBuilder.h"
#include "vehicle/WrapHolder.h"

using engine::GameObject;
using engine::NetQuaternion;
using engine::NetVector3;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using engine::WheelController;

ENGINE_REFLECT(PlayerNetwork, engine::Behaviour) {
    t.Field("VehicleSpawner", &PlayerNetwork::VehicleSpawner).AtRunTime();
    t.Field("VehicleBuilder", &PlayerNetwork::VehicleBuilder).AtRunTime();
    t.Field("Suspension", &PlayerNetwork::Suspension).AtRunTime();
    t.Field("VehicleController", &PlayerNetwork::VehicleController).AtRunTime();
    t.Field("realPosition", &PlayerNetwork::realPosition);
    t.Field("realRotation", &PlayerNetwork::realRotation);
    t.Field("objectId", &PlayerNetwork::objectId);
    t.Field("ownerId", &PlayerNetwork::ownerId);
    t.Field("isMine", &PlayerNetwork::isMine);
    t.Field("counter", &PlayerNetwork::counter);
    t.Field("ticksMax", &PlayerNetwork::ticksMax);
    t.Field("tracksEnabled", &PlayerNetwork::tracksEnabled);
    t.Field("tracksAnimationSpeed", &PlayerNetwork::tracksAnimationSpeed);
    t.Field("tracksEnabledToSend", &PlayerNetwork::tracksEnabledToSend);
    t.Field("lastDirty", &PlayerNetwork::lastDirty);
    t.Field("isDirty", &PlayerNetwork::isDirty);
    t.Field("lastLightsOn", &PlayerNetwork::lastLightsOn);
    t.Field("isLightsOn", &PlayerNetwork::isLightsOn);
    t.Field("lastPoliceLightsOn", &PlayerNetwork::lastPoliceLightsOn);
    t.Field("policeLightsOn", &PlayerNetwork::policeLightsOn);
    t.Field("usernameSet", &PlayerNetwork::usernameSet);
    t.Field("playerName", &PlayerNetwork::playerName);
    t.Field("realTrailerPosition", &PlayerNetwork::realTrailerPosition);
    t.Field("realTrailerRotation", &PlayerNetwork::realTrailerRotation);
    t.Field("activeTrailer", &PlayerNetwork::activeTrailer);
    t.Field("rebuilds", &PlayerNetwork::rebuilds);
}

namespace {

constexpr const char* kVehicleTag = "Vehicle";
// The name label's point, above the roof.
const Vector3 kNameHeight{0.0f, 2.6f, 0.0f};
// The drive's canvas is laid out for this screen.
constexpr float kCanvasWidth = 1920.0f, kCanvasHeight = 1080.0f;

// These four convert between the engine's types and the stream's, component by component, so
// values pass through unchanged.
NetVector3 Net(Vector3 v) {
    return {v.x, v.y, v.z};
}
NetQuaternion Net(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
Vector3 Local(NetVector3 v) {
    return {v.x, v.y, v.z};
}
Quaternion Local(NetQuaternion q) {
    return {q.x, q.y, q.z, q.w};
}

void Show(Transform* t, bool show) {
    if (t) t->gameObject()->SetActive(show);
}

// Covers the share kEasing of the remaining gap at each call, so the motion is quick at first and
// then settles. Were it 0.1, a gap of 10 would shrink to 9 and then 8.1. A missing transform is
// skipped.
void Ease(Transform* t, Vector3 position, Quaternion rotation) {
    if (!t) return;
    t->SetPositionAndRotation(Vector3::Lerp(t->position(), position, PlayerNetwork::kEasing),
                              Quaternion::Lerp(t->rotation(), rotation, PlayerNetwork::kEasing));
}

void EaseRotation(Transform* t, Quaternion rotation) {
    if (t) t->SetRotation(Quaternion::Lerp(t->rotation(), rotation, PlayerNetwork::kEasing));
}

// Gives null for a missing controller, an index past its wheels and an empty slot alike, so
// callers can ask for four wheels of a vehicle that has fewer.
WheelController* WheelOf(const engine::VehicleController* vc, size_t i) {
    return vc && i < vc->wheels.size() ? vc->wheels[i].Get() : nullptr;
}

// Looks at direct children only; wheels nested deeper, as on trailers, are handled in
// DisableWheelControllers.
void RemoteMode(Transform* wheelControllers) {
    if (!wheelControllers) return;
    for (int i = 0; i < wheelControllers->childCount(); ++i)
        if (auto* w = wheelControllers->GetChild(i)->gameObject()->GetComponent<WheelController>())
            w->isMultiplayer = true;
}

// Null when there is no manager or it has no client, so callers check the result before use.
engine::RoomClient* Client() {
    RoomNetworkManager* manager = RoomNetworkManager::instance.Get();
    return manager ? manager->client() : nullptr;
}

}  // namespace

// Makes the spawn pose the first easing target. Without it a copy would be drawn towards the
// fields' starting values until the first state arrives. The trailer takes the same pose for the
// same reason.
void PlayerNetwork::SetSpawnPose(Vector3 position, Quaternion rotation) {
    realPosition = position;
    realRotation = rotation;
    realTrailerPosition = position;
    realTrailerRotation = rotation;
}

void PlayerNetwork::Start() {
    VehicleController = GetComponent<engine::VehicleController>();
    if (!isMine) DisableWheelControllers();
    SetupVehicle();
    SetupUsername();
}

// The vehicle's own wheels are all switched, but under "Trailers" only controllers with "WheelF"
// or "WheelR" in their name: "WheelFL" matches, "Spare" does not.
void PlayerNetwork::DisableWheelControllers() {
    Transform* root = transform();
    RemoteMode(root->Find("Wheel Controllers"));
    Transform* trailers = root->Find("Trailers");
    if (!trailers) return;
    for (auto* w : trailers->gameObject()->GetComponentsInChildren<WheelController>(true)) {
        const std::string& name = w->gameObject()->name;
        if (name.find("WheelF") != std::string::npos || name.find("WheelR") != std::string::npos)
            w->isMultiplayer = true;
    }
}

void PlayerNetwork::SetupVehicle() {
    GameObject* self = gameObject();
    // A copy gets the shared remote name and the vehicle tag, and its cameras are hidden so that
    // they do not compete with the local player's view. It needs none of the spawner's wiring
    // below.
    if (!isMine) {
        self->name = kRemoteName;
        self->tag = kVehicleTag;
        if (Transform* body = transform()->Find("body")) body->gameObject()->tag = kVehicleTag;
        Show(transform()->Find("Cameras"), false);
        return;
    }
    VehicleBuilder = GetComponent<::VehicleBuilder>();
    Suspension = GetComponent<::Suspension>();
    ::VehicleSpawner* spawner = VehicleSpawner.Get();
    if (!spawner) return;
    // The vehicle is moved under its parent before the spawner wires it, so the wiring sees it in
    // its final place.
    if (Transform* parent = spawner->vehiclesParent.Get()) transform()->SetParent(parent);
    spawner->WireVehicle(self);
}

void PlayerNetwork::SetupUsername() {
    // Hidden first for both roles; only a copy goes on to show it again, so players see no name
    // over their own vehicle.
    Show(transform()->Find("MultiplayerUsername"), false);
    if (isMine) return;
    if (engine::RoomClient* client = Client()) {
        const auto& players = client->Players();
        // If the owner is no longer among the players, playerName keeps the value it had.
        if (auto it = players.find(ownerId); it != players.end()) playerName = it->second.name;
    }
    Transform* anchor = transform()->Find("MultiplayerUsername");
    // A model without its own anchor gets one at kNameHeight.
    if (!anchor) {
        anchor = GameObject::Create("MultiplayerUsername", transform())->transform();
        anchor->SetLocalPosition(kNameHeight);
    }
    Show(anchor, true);
    nameAnchor_ = anchor;
    // The label itself is a text of the drive's canvas, kept over the anchor's place on screen.
    ::VehicleSpawner* spawner = VehicleSpawner::instance.Get();
    GameObject* canvas = spawner ? spawner->gameCanvas.Get() : nullptr;
    // Without a canvas usernameSet stays false, and LateUpdate then leaves the name alone.
    if (!canvas) return;
    GameObject* label =
        GameObject::Create("PlayerName" + std::to_string(ownerId), canvas->transform());
    auto* rect = label->AddComponent<engine::RectTransform>();
    // Both anchors sit in the canvas's lower left corner, so the anchoredPosition set in
    // LateUpdate is measured from there, just like the screen point it comes from.
    rect->anchorMin = {0.0f, 0.0f};
    rect->anchorMax = {0.0f, 0.0f};
    rect->sizeDelta = {420.0f, 56.0f};
    auto* text = label->AddComponent<engine::Text>();
    text->text = playerName;
    text->fontSize = 36;
    text->alignment = engine::TextAnchor::MiddleCenter;
    userName = text;
    usernameSet = true;
}

void PlayerNetwork::OnDestroy() {
    // The label hangs under the canvas and not under the vehicle, so it would outlast the vehicle
    // if it were not destroyed here.
    if (engine::Text* label = userName.Get()) engine::Destroy(label->gameObject());
}

void PlayerNetwork::Update() {
    // Counts up to ticksMax, runs the setup on the next update and then steps past it, so the
    // setup happens once. With ticksMax 3 and a start at 0, three updates count, the fourth sets
    // up and leaves 4, and later ones match neither branch.
    if (counter < ticksMax) {
        ++counter;
    } else if (counter == ticksMax) {
        counter = ticksMax + 1;
        if (isMine) {
            SetupLights();
            SetupCustomProperties();
            GetTracksEnabled();
        } else {
            DisableOtherPlayers();
            // A copy made after its owner published has had no notification to read it by.
            RefreshCustomProperties();
        }
    }
    // Runs from the first update on, without waiting for the setup step.
    if (!isMine) EaseRemote();
}

void PlayerNetwork::LateUpdate() {
    engine::Text* label = userName.Get();
    Transform* anchor = nameAnchor_.Get();
    if (!usernameSet || !label || !anchor) return;
    const engine::Camera* camera = engine::Camera::main();
    auto* rect = label->GetComponent<engine::RectTransform>();
    if (!camera || !rect) return;
    // Facing the screen, where the anchor is seen; hidden behind the camera.
    anchor->SetRotation(camera->transform()->rotation());
    const Vector3 at = camera->WorldToScreenPoint(anchor->position());
    // A point behind the camera still projects to a place on the screen, so depth decides whether
    // the label shows.
    const bool seen = at.z > camera->nearClipPlane;
    label->gameObject()->SetActive(seen);
    if (!seen) return;
    // Scales screen pixels to canvas units: on a 1280 by 720 screen both factors are 1.5, and the
    // centre (640, 360) becomes (960, 540). The lower bound of 1 prevents a division by zero.
    const float sx = kCanvasWidth / static_cast<float>(std::max(1, camera->pixelWidth()));
    const float sy = kCanvasHeight / static_cast<float>(std::max(1, camera->pixelHeight()));
    rect->anchoredPosition = {at.x * sx, at.y * sy};
}

// An index out of range, such as -1, means no trailer and gives null, which Ease and the callers
// accept.
Transform* PlayerNetwork::ActiveTrailer(const ::VehicleBuilder* builder, int trailer) const {
    if (!builder || trailer < 0 || trailer >= static_cast<int>(builder->trailers.size()))
        return nullptr;
    return builder->trailers[static_cast<size_t>(trailer)].Get();
}

void PlayerNetwork::EaseRemote() {
    // The vehicle moves before its trailer: a trailer below it in the hierarchy is carried along,
    // so its own world pose has to be set afterwards.
    Ease(transform(), realPosition, realRotation);
    if (!vb) vb = GetComponent<::VehicleBuilder>();
    ::VehicleBuilder* builder = vb.Get();
    Transform* trailer = ActiveTrailer(builder, activeTrailer);
    Ease(trailer, realTrailerPosition, realTrailerRotation);
    // Waits for the setup step because DisableOtherPlayers puts the lights out. Lights applied
    // earlier would go dark while lastLightsOn already matched, and nothing would light them
    // again.
    if (builder && counter > ticksMax) ApplyReceivedFlags();

    engine::VehicleController* vc = VehicleController.Get();
    // The lookup is repeated each frame until a controller is found; the wheels are then turned
    // from the next frame on.
    if (!vc) {
        VehicleController = GetComponent<engine::VehicleController>();
        return;
    }
    for (size_t i = 0; i < 4; ++i) {
        WheelController* w = WheelOf(vc, i);
        if (!w) continue;
        // With tracks the received rotations belong to the non-rotating visual, the same part
        // WriteState reads. The track offset is set outright and not eased.
        if (tracksEnabled) {
            EaseRotation(w->nonRotatingVisual.Get(), wheelRotations[i]);
            if (w->trackMaterial) {
                w->trackMaterial->SetTextureOffset("_MainTex", {0.0f, tracksAnimationSpeed});
                w->trackMaterial->SetTextureOffset("_DecalTex2", {0.0f, tracksAnimationSpeed});
            }
        } else {
            EaseRotation(w->visual.Get(), wheelRotations[i]);
        }
    }
    if (activeTrailer > 0 && trailer)
        if (auto* tc =
                trailer->gameObject()->GetComponentInChildren<engine::VehicleController>(true))
            for (size_t i = 0; i < 4; ++i)
                if (WheelController* w = WheelOf(tc, i))
                    EaseRotation(w->visual.Get(), wheelRotationTrailer[i]);
}

// Needs vb to be set, which EaseRemote checks before the call. Each flag is compared with the last
// one applied, so the builder is called once per change and not every frame.
void PlayerNetwork::ApplyReceivedFlags() {
    ::VehicleBuilder* builder = vb.Get();
    if (isDirty != lastDirty) {
        lastDirty = isDirty;
        if (lastDirty)
            builder->MakeCarDirty();
        else
            builder->MakeCarClean();
    }
    if (isLightsOn != lastLightsOn) {
        lastLightsOn = isLightsOn;
        builder->lowerFlare = true;  // dimmer flares for other players' vehicles
        builder->LightsToggle(false);
    }
    if (policeLightsOn != lastPoliceLightsOn) {
        lastPoliceLightsOn = policeLightsOn;
        builder->TogglePoliceLights();
    }
}

void PlayerNetwork::SetupLights() {
    ::VehicleSpawner* spawner = VehicleSpawner.Get();
    if (!spawner) return;
    if (::VehicleSettings* panel = spawner->VehicleSettings.Get()) panel->SwitchPoliceLights(true);
    spawner->SetLights();
    // smokeSet keeps the smoke from being set up a second time.
    if (!spawner->smokeSet) spawner->SetSmoke(VehicleController.Get(), VehicleBuilder.Get());
}

// tracksEnabledToSend decides which wheel visual WriteState reads and whether it sends a track
// offset. The receiving side learns of tracks separately, through the published build.
void PlayerNetwork::GetTracksEnabled() {
    const ::VehicleBuilder* builder = VehicleBuilder.Get();
    if (!builder || !builder->tracksEnabled) return;
    tracksEnabledToSend = true;
    engine::Debug::Log("tracks are enabled for some reason");
}

void PlayerNetwork::DisableOtherPlayers() {
    if (auto* deformation = GetComponent<TerrainDeformation>()) deformation->SetEnabled(false);
    // A kinematic body is not moved by forces, so physics does not pull against the easing.
    if (auto* body = GetComponent<engine::Rigidbody>()) body->isKinematic = true;
    RemoteMode(transform()->Find("Wheel Controllers"));
    if (!vb) vb = GetComponent<::VehicleBuilder>();
    if (::VehicleBuilder* builder = vb.Get()) {
        // From this dark state the first received "on" differs from lastLightsOn and is applied by
        // ApplyReceivedFlags.
        builder->LightsOff();
        builder->lightsOn = false;
    }
    Show(transform()->Find("Arrow"), false);
}

// ---------------- the published build ----------------

void PlayerNetwork::SetupCustomProperties() {
    engine::RoomClient* client = Client();
    const ::VehicleBuilder* builder = VehicleBuilder.Get();
    const ::Suspension* suspension = Suspension.Get();
    // The build needs both halves, look and suspension, and a client to send it. If one is missing
    // nothing is published, and Update does not try again because its counter has moved on.
    if (!client || !builder || !suspension) return;
    client->SetLocalPlayerProperties(
        published_build::Write(builder->MultiplayerDataVB, suspension->MultiplayerDataSuspension));
    // Touching the room tells every device, this one too, to read the builds again.
    client->SetRoomProperties({});
}

void PlayerNetwork::RefreshCustomProperties() {
    if (isMine) return;
    engine::RoomClient* client = Client();
    if (!client) return;
    const auto& players = client->Players();
    // An owner who is not among the players leaves the copy with the parts it has.
    if (const auto owner = players.find(ownerId); owner != players.end())
        Rebuild(owner->second.properties);
}

// Returns false for the player's own vehicle, for a vehicle without a builder and for a build that
// cannot be read. The vehicle's parts are touched only after Read has succeeded, so a refused
// build leaves its look in place.
bool PlayerNetwork::Rebuild(const engine::Properties& build) {
    if (isMine) return false;
    if (!vb) vb = GetComponent<::VehicleBuilder>();
    ::VehicleBuilder* builder = vb.Get();
    if (!builder) return false;

    // The limits come from this device's own model and wraps, so the received numbers are read
    // against what can be shown here.
    published_build::ModelLimits limits;
    // A missing category is entered with 0 parts instead of being left out, which keeps the later
    // categories at their own positions.
    for (const auto& category : builder->bodyMods)
        limits.partsPerCategory.push_back(category ? category->childCount() : 0);
    limits.frontRims = static_cast<int>(builder->frontRimsL.size());
    limits.rearRims = static_cast<int>(builder->rearRimsL.size());
    limits.frontTires = static_cast<int>(builder->frontTiresL.size());
    limits.rearTires = static_cast<int>(builder->rearTiresL.size());
    limits.trailers = static_cast<int>(builder->trailers.size());
    const WrapHolder* wraps = WrapHolder::instance.Get();
    limits.wraps = wraps ? static_cast<int>(wraps->wraps.size()) : 0;

    MultiplayerDataVB look;
    MultiplayerDataSuspension suspension;
    if (!published_build::Read(build, limits, look, suspension)) return false;
    // These two steer later frames: EaseRemote picks the trailer and wheel visuals by them, and
    // ReadState passes tracksEnabled on to the reader.
    activeTrailer = look.trailer;
    tracksEnabled = look.tracksEnabled;
    builder->SetMultiplayerBuild(look);

    // The suspension half.
    if (auto* centre = GetComponent<engine::CenterOfMass>()) centre->SetEnabled(true);
    // The controllers are switched on before the suspension values are applied to them.
    if (engine::VehicleController* vc = VehicleController.Get()) vc->SetEnabled(true);
    Show(transform()->Find("Wheel Controllers"), true);
    if (auto* s = GetComponent<::Suspension>()) s->RefreshMultiplayer(suspension);
    builder->SetupTracksMultiplayer(suspension.tracksEnabled);

    // The rebuild put the lights out: they show again as the owner has them, and the police
    // bar found on the new parts as it was.
    builder->lowerFlare = true;
    // Uses the flag last applied, not the one last received. A change that is still waiting
    // therefore stays visible as a difference and is handled by ApplyReceivedFlags.
    builder->lightsOn = lastLightsOn;
    if (lastLightsOn) builder->LightsOn();
    if (builder->policeLightsOn)
        if (::PoliceLights* bar = builder->PoliceLights.Get()) bar->TurnOn();
    // Its own second rear axle follows the new rear end; no other vehicle's is touched.
    if (auto* third = GetComponent<SuspensionAdditionalAxle>()) third->Refresh();
    // Counts completed rebuilds only; the early returns above do not reach it.
    ++rebuilds;
    return true;
}

// ---------------- the state stream ----------------

void PlayerNetwork::WriteState(engine::StateStream& stream) {
    const ::VehicleBuilder* builder = VehicleBuilder.Get();
    const engine::VehicleController* vc = VehicleController.Get();
    // Without a builder nothing at all is written to the stream.
    if (!builder) return;
    VehicleStreamState s;
    s.position = Net(transform()->position());
    s.rotation = Net(transform()->rotation());
    s.dirty = builder->isDirty;
    s.lightsOn = builder->isLightsOn;
    s.policeLightsOn = builder->policeLightsOnMultiplayer;

    state_record::Layout layout;
    layout.tracks = tracksEnabledToSend;
    // Wheel rotations go out for all four wheels or for none: the first missing visual clears
    // layout.wheels and ends the loop.
    for (size_t i = 0; i < 4 && layout.wheels; ++i) {
        const WheelController* w = WheelOf(vc, i);
        const Transform* visual =
            w ? (tracksEnabledToSend ? w->nonRotatingVisual.Get() : w->visual.Get()) : nullptr;
        if (!visual) {
            layout.wheels = false;
            break;
        }
        s.wheels[i] = Net(visual->rotation());
    }
    // The offset of wheel 0 stands for every track, and the reading side sets it on each wheel
    // that has a track material.
    if (layout.tracks)
        if (const WheelController* w = WheelOf(vc, 0); w && w->trackMaterial)
            s.tracks = w->trackMaterial->GetTextureOffset("_MainTex").y;

    // The cast is needed because GetActiveTrailer is not a const method, while builder is only
    // held as const here.
    const Transform* trailer =
        ActiveTrailer(builder, const_cast<::VehicleBuilder*>(builder)->GetActiveTrailer());
    if (trailer) {
        s.trailerPosition = Net(trailer->position());
        s.trailerRotation = Net(trailer->rotation());
        if (auto* tc =
                trailer->gameObject()->GetComponentInChildren<engine::VehicleController>(true))
            for (size_t i = 0; i < 4; ++i) {
                const WheelController* w = WheelOf(tc, i);
                // Trailer wheels are counted from the front up to the first gap: with wheels 0 and
                // 1 present and 2 missing, layout.trailerWheels is 2, even if wheel 3 exists.
                if (!w || !w->visual) break;
                s.trailerWheels[i] = Net(w->visual->rotation());
                layout.trailerWheels = static_cast<int>(i) + 1;
            }
    } else {
        // Without a trailer its fields carry the vehicle's own pose, so the record never holds an
        // unset position. SetSpawnPose does the same for the receiving side.
        s.trailerPosition = s.position;
        s.trailerRotation = s.rotation;
    }
    state_record::Write(stream, s, layout);
}

void PlayerNetwork::ReadState(engine::StateStream& stream) {
    // The owner's vehicle is the source of the state and must not be steered by what arrives.
    if (isMine) return;
    // The record is filled with the present values first, so a field that Read leaves alone keeps
    // its last value when everything is copied back below.
    VehicleStreamState s;
    s.position = Net(realPosition);
    s.rotation = Net(realRotation);
    s.dirty = isDirty;
    s.lightsOn = isLightsOn;
    s.policeLightsOn = policeLightsOn;
    for (size_t i = 0; i < 4; ++i) {
        s.wheels[i] = Net(wheelRotations[i]);
        s.trailerWheels[i] = Net(wheelRotationTrailer[i]);
    }
    s.tracks = tracksAnimationSpeed;
    s.trailerPosition = Net(realTrailerPosition);
    s.trailerRotation = Net(realTrailerRotation);

    // tracksEnabled comes from the last build applied by Rebuild, not from the stream itself.
    state_record::Read(stream, tracksEnabled, s);

    // Only targets and flags are stored here; the transforms and lights follow in EaseRemote,
    // which spreads the step between two states over several frames.
    realPosition = Local(s.position);
    realRotation = Local(s.rotation);
    isDirty = s.dirty;
    isLightsOn = s.lightsOn;
    policeLightsOn = s.policeLightsOn;
    for (size_t i = 0; i < 4; ++i) {
        wheelRotations[i] = Local(s.wheels[i]);
        wheelRotationTrailer[i] = Local(s.trailerWheels[i]);
    }
    tracksAnimationSpeed = s.tracks;
    realTrailerPosition = Local(s.trailerPosition);
    realTrailerRotation = Local(s.trailerRotation);
}
