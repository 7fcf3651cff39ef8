#pragma once
// The lights a frame is drawn with, shared by the mesh and the ground programs: the first
// directional light (the sun), the ambient colour and up to kMaxSpots spot or point lights. The
// programs light by one rule, written once in kSceneLightGlsl: the sun's diffuse term, a fill from
// the sky round about on the sides the sun does not reach, the ambient colour and the spots.

#include "platform/engine/Math.h"

namespace render {

class GlProgram;

struct SceneLights {
    static constexpr int kMaxSpots = 4;
    engine::Vector3 sunDir{0.3f, -1.0f, 0.4f};
    engine::Color sunColor{0.9f, 0.9f, 0.85f, 1.0f};
    engine::Color ambient;
    int spotCount = 0;
    float spotPos[kMaxSpots * 4] = {};    // x, y, z and range a light
    float spotDir[kMaxSpots * 3] = {};    // x, y, z a light
    float spotColor[kMaxSpots * 3] = {};  // r, g, b a light
    float spotCos[kMaxSpots] = {};        // the cosine of half the cone; -1 for a point light
};

// GLSL, after the version line: the lights' uniforms and `vec3 SceneLight(vec3 world, vec3 n)`,
// the light falling on a matte surface with normal n at a world point (times its colour).
extern const char* const kSceneLightGlsl;

// Where a program that includes kSceneLightGlsl takes the lights.
class LightUniforms {
public:
    void Find(const GlProgram& program);
    // Sets them on the program in use.
    void Set(const SceneLights& lights) const;

private:
    int sunDir_ = -1, sunColor_ = -1, ambient_ = -1, spotCount_ = -1, spotPos_ = -1, spotDir_ = -1,
        spotColor_ = -1, spotCos_ = -1;
};

}  // namespace render
