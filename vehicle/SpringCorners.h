#pragma once
// The moving parts of each corner of a suspension, which `Suspension` finds in the model and
// hands to the rig (`Rigging`). A corner's pieces stand on its bottom markers and aim at its top
// markers; a corner may lack any of them.

#include <array>
#include <initializer_list>
#include <string>
#include <utility>

#include "platform/engine/GameObject.h"

struct SpringCorner {
    engine::Ref<engine::Transform> spring;
    engine::Ref<engine::Transform> springArm;
    engine::Ref<engine::Transform> hydro;
    // Top markers on the body, bottom markers on the axle.
    engine::Ref<engine::Transform> springDistance;
    engine::Ref<engine::Transform> hydroDistance;
    engine::Ref<engine::Transform> springDistanceBottom;
    engine::Ref<engine::Transform> hydroDistanceBottom;
};

struct SpringCorners {
    SpringCorner FL, FR, RL, RR;

    // The corners in wheel order, with the endings of their field names.
    static constexpr std::array<SpringCorner SpringCorners::*, 4> kCorners = {
        &SpringCorners::FL, &SpringCorners::FR, &SpringCorners::RL, &SpringCorners::RR};
    static constexpr std::array<const char*, 4> kCornerNames = {"FL", "FR", "RL", "RR"};

    using Piece = engine::Ref<engine::Transform> SpringCorner::*;
    // Calls fn(name, corner, piece) for each piece in the order given, then each corner; the
    // name is the piece's name and the corner's ending, as in "springFL".
    template <class Fn>
    static void ForEachPiece(std::initializer_list<std::pair<const char*, Piece>> pieces, Fn fn) {
        for (const auto& [name, piece] : pieces)
            for (size_t i = 0; i < kCorners.size(); ++i)
                fn(std::string(name) + kCornerNames[i], kCorners[i], piece);
    }
};
