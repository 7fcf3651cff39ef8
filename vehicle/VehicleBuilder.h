#pragma once
// Dresses one vehicle model from one of three configurations: the stored keys of an owned slot
// (the saved build), the workshop preview in `TempCustomize` (the preview build) or another
// player's look record (the remote build). Sits on the vehicle root after `Suspension`, so the
// suspension is set up first. Every material it changes is the renderer's own copy.
//
// Body mods: the children of "body/BodyMods" are the categories, in order; a category's
// children are its parts and a part's number is its position. Rim and tire variants are the
// objects below a wheel whose names contain "Tuba-" and "Tire-", in depth-first order.

#include <memory>
#include <string>
#include <vector>

#include "core/DefaultData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Render.h"
#include "platform/vehicle_physics.h"
#include "vehicle/MultiplayerDataVB.h"

class PoliceLights;
class Suspension;

class VehicleBuilder : public engine::Behaviour {
public:
    engine::Ref<::Suspension> Suspension;
    engine::Ref<engine::Transform> bodyColor;  // the model's direct child "body"
    engine::Ref<::DefaultData> DefaultData;
    engine::Ref<engine::VehicleController> VehicleController;
    // Owned slot whose stored keys are read; -1 reads nothing stored.
    int index = -1;
    // The name the vehicle had when it started (its model's), kept when a copy is renamed later,
    // as another player's copy is.
    std::string modelName;
    std::shared_ptr<engine::Material> bodyColorMaterial;
    std::shared_ptr<engine::Material> windowsMaterial, windowsMaterial2;
    std::vector<engine::Ref<engine::Transform>> bodyMods;
    std::vector<engine::Ref<engine::Transform>> frontRimsL, frontRimsR, rearRimsL, rearRimsR;
    std::vector<engine::Ref<engine::Transform>> frontTiresL, frontTiresR, rearTiresL, rearTiresR;
    std::vector<engine::Ref<engine::Transform>> spareRims, spareTires;
    engine::Ref<engine::Transform> spareWheel;
    std::vector<engine::Ref<engine::Transform>> dirtyParts;  // chosen parts that take dirt
    int currentTiresFront = 0;
    int currentTiresRear = 0;
    std::vector<engine::Ref<engine::Transform>> lights;
    bool lightsOn = false;
    std::vector<engine::Ref<engine::Transform>> smokes;  // exhaust points
    engine::Ref<engine::Transform> tracksFL, tracksFR, tracksRL, tracksRR;
    std::vector<std::shared_ptr<engine::Material>> tracksMaterials;  // FL, FR, RL, RR
    bool tracksEnabled = false;
    engine::Ref<::PoliceLights> PoliceLights;  // the first found on a chosen part; never cleared
    bool policeLightsOn = false;
    bool policeLightsInstalled = false;
    // The children of "Trailers" (entry 0 is no trailer), their hitch points on the vehicle
    // ("body/TrailerAttachments", same order) and money prices.
    std::vector<engine::Ref<engine::Transform>> trailers;
    std::vector<engine::Ref<engine::Transform>> attachmentPoints;
    std::vector<int> trailerPrices;
    // The look published for this vehicle; filled by the saved build.
    ::MultiplayerDataVB MultiplayerDataVB;
    bool isDirty = false;
    bool isLightsOn = false;
    bool lowerFlare = false;
    bool policeLightsOnMultiplayer = false;
    std::shared_ptr<engine::Texture> cubemap;  // reflection map of the metallic finish

    // The builder of the garage vehicle a holder shows: its first child that is not on its way
    // out (a page that spawns the vehicle anew may still hold the old copy this frame).
    static VehicleBuilder* FirstUnder(const engine::Transform* holder);

    void OnEnable() override;
    void Start() override;

    // ---- build paths ----
    void SetSavedModifications();
    // The workshop preview; `tempAxle` goes on to Suspension::Refresh unchanged.
    void RefreshTempData(bool tempAxle);
    void SetMultiplayerBuild(const ::MultiplayerDataVB& data);
    void Refresh() { SetSavedModifications(); }
    void SetPowerSettings();

    // ---- body-mod passes ----
    // The stored choices; also refills the published record's part lists.
    void SetBodyMods();
    void SetBodyModsTemp();
    void SetBodyModsMultiplayer(const ::MultiplayerDataVB& data);

    // ---- paint, tint, wheels, wrap, dirt ----
    // An empty `color` takes the stored one; `setMetallic` below 0 keeps the stored finish.
    void SetBodyColor(std::string color, int setMetallic);
    void SetNormalColor();
    void SetMetallicColor();
    std::string GetCurrentBodyColor();
    void SetWindowsTint(float transparency);
    void SetFrontRims(int rim);
    void SetRearRims(int rim);
    void SetFrontTires(int tire);
    void SetRearTires(int tire);
    void SetFrontRimsColor(int rim, const std::string& color);
    void SetRearRimsColor(int rim, const std::string& color);
    void SetWrap(int wrap, const std::string& color, float tileX, float tileY, float offsetX,
                 float offsetY);
    void MakeCarDirty();
    void MakeCarClean();
    void SetDirtTexture(engine::Material* m);
    void SetNullTexture(engine::Material* m);

    // ---- lights, police lights, snow tracks, spare wheel ----
    void LightsOn();
    void LightsOff();
    // Flips the toggle unless `start`, then shows the lights as the toggle says.
    void LightsToggle(bool start);
    void TogglePoliceLights();
    void SetupTracks();
    // Fits the tracks when `enabled`; never takes them off.
    void SetupTracksMultiplayer(bool enabled);
    // `temp`: the rim and tire also become the suspension's rear choice.
    void SetSpareWheel(int rim, int tire, bool temp);
    void RefreshSpareWheel(engine::Transform* wheel);

    // ---- trailers and cargo ----
    void TrailerSetup();
    void RefreshTrailer(int activeTrailer);
    void TrailerSetupMultiplayer(int trailer, int cargo);
    void HideAllTrailers();
    void ShowAllTrailers();
    // The stored current trailer of the slot.
    int GetActiveTrailer();
    // Dirt on the trailer shown now (none before a trailer was set up).
    void MakeTrailerDirty();
    void MakeTrailerClean();
    // The cargo a trailer shows when it is enabled: the stored cargo of the stored trailer, or
    // the empty load on another player's copy, which has no store of its own.
    int StoredCargo();

private:
    void FindTrailers();
    void TrailerDirt(bool dirty);
    // Which build a pass serves: the saved and remote ones start the smoke list afresh and look
    // for police lights, the preview keeps what the saved build found.
    enum class Pass { Saved, Preview, Remote };
    void PartPass(Pass pass, const VehicleLook& look);
    // The stored look of `index`, one body-mod entry per category, read into `storedLook_`.
    const VehicleLook& StoredLook();
    // The paint, tint, wheels, wrap and spare wheel of every build, after its part pass.
    // `metallic` as for SetBodyColor; `previewSpare` as for SetSpareWheel's `temp`.
    void ApplyLook(const VehicleLook& look, int metallic, bool previewSpare);
    void Dirt(bool dirty);
    void ApplyDirt(engine::Material* m, bool dirty);

    // Set by the remote build: this copy shows another player's vehicle, so nothing is read
    // from the local store under its slot.
    bool remoteBuild_ = false;
    engine::Ref<engine::Transform> shownTrailer_;
    // Kept from one saved build to the next, so that building again reuses their room.
    std::vector<std::string> categoryNames_;
    VehicleLook storedLook_;
};
