#pragma once
// Makes the visible suspension follow the simulated one, once a frame from the vehicle
// controller's update: solid-axle bones sit between the hubs of their two wheels and give them
// the matching camber, single-wheel bones sit at their hub, and every spring, spring arm and
// hydraulic stands on its bottom marker, stretched and aimed to its top marker. `Suspension`
// fills the references after each set-up run; the third axle adds its bone.

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/vehicle_physics.h"
#include "vehicle/SpringCorners.h"

class Rigging : public engine::VehicleRig {
public:
    // Off: only the markers are hidden, on the first call. Scene data keeps a component entry's
    // "enabled" for behaviours, so a model sets this one in its overrides:
    //   "overrides": {".": {"Rigging": {"enabled": false}}}
    bool enabled = true;
    // Entry i follows axle i (0 front, 1 rear, 2 third) or wheel i; empty entries are skipped.
    std::vector<engine::Ref<engine::Transform>> axleBones;
    std::vector<engine::Ref<engine::Transform>> wheelBones;
    SpringCorners corners;
    // Each corner's spring length in local z scale; kept while the corner has no top marker.
    float sizeFL = 0.0f;
    float sizeFR = 0.0f;
    float sizeRL = 0.0f;
    float sizeRR = 0.0f;
    bool started = false;
    // Off: the side rig runs inside the axle loop too where nothing sees it, as a reference for
    // tests that the skipped pass changes nothing.
    static inline bool skipUnseenPass = true;

    void Update(engine::VehicleController* vc) override;
    // Hides the sixteen markers' meshes; they stay usable as points.
    void DisableMesh();

private:
    struct Corner {
        engine::Ref<engine::Transform>& spring;
        engine::Ref<engine::Transform>& arm;
        engine::Ref<engine::Transform>& hydro;
        engine::Ref<engine::Transform>& top;
        engine::Ref<engine::Transform>& hydroTop;
        engine::Ref<engine::Transform>& bottom;
        engine::Ref<engine::Transform>& hydroBottom;
        float& size;
    };
    static Corner At(SpringCorner& c, float& size);
    // Whether the side rig run inside the axle loop changes what follows it: only where a rig
    // piece carries a transform the update reads or moves. Kept while the hierarchy and the
    // references stay the same.
    bool FirstPassSeen(engine::VehicleController* vc);
    bool PieceCarriesWhatIsRead(engine::VehicleController* vc) const;
    // With aimFirst, each piece is aimed at its top marker before it is stretched; the same
    // where the piece's length moves nothing that is read.
    void SideRig(Corner left, Corner right, bool aimFirst = false);
    // A corner's pieces and markers as their handles read at the last check.
    struct CornerParts {
        engine::Transform *spring, *arm, *hydro, *top, *hydroTop, *bottom, *hydroBottom;
    };
    // An axle's bone and wheels, the same.
    struct AxleParts {
        engine::Transform* bone;
        engine::WheelController* left;
        engine::WheelController* right;
    };
    // The same as SideRig with aimFirst where no piece carries what is read and no piece is also
    // another piece or a marker: each piece's pose is made from the markers' and set once.
    static void SideRigDirect(const CornerParts& left, const CornerParts& right, float& leftSize,
                              float& rightSize);
    // Reads the handles of the corners and the axles into the parts below.
    void ResolveParts(engine::VehicleController* vc);
    bool PieceIsAlsoAnother() const;
    void FrontRig(bool aimFirst = false);
    void RearRig(bool aimFirst = false);

    uint64_t checkedVersion_ = 0;
    const engine::VehicleController* checkedController_ = nullptr;
    SpringCorners checkedCorners_;
    std::vector<engine::Ref<engine::Transform>> checkedAxleBones_;
    std::vector<engine::Ref<engine::WheelController>> checkedAxleWheels_;
    bool firstPassSeen_ = true;
    bool direct_ = false;
    // Read from the handles when they or the hierarchy change and kept while both stay the same:
    // destroying an object changes the hierarchy's version at once.
    CornerParts parts_[4] = {};
    std::vector<AxleParts> axleParts_;
    // No axle bone is the vehicle's own transform or stands above it: the bones' moves leave the
    // vehicle's turn as it is.
    bool bonesBelowFrame_ = false;
};
