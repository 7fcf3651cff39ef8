/*
 * Holds the GLSL that lights a surface point and feeds its uniforms. Find looks the locations up
 * in a linked program, and Set uploads a SceneLights through them. Set writes to whichever program
 * is current, so the one given to Find must be bound first.
 */
#include "platform/render/SceneLighting.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/render/GlProgram.h"

namespace render {

// The arrays hold 4 entries, as SceneLights::kMaxSpots does, and the two must change together. A
// spot fades in a straight line with distance: with a range of 10, a point 4 away gets 0.6 of it.
const char* const kSceneLightGlsl = R"(
uniform vec3 sunDir;
uniform vec3 sunColor;
uniform vec3 ambient;
uniform int spotCount;
uniform vec4 spotPos[4];
uniform vec3 spotDir[4];
uniform vec3 spotColor[4];
uniform float spotCos[4];
vec3 SceneLight(vec3 world, vec3 n) {
    float diffuse = max(dot(n, normalize(-sunDir)), 0.0);
    // A fill from the sky round about lights the sides the sun does not reach; faces that look
    // straight up or down take none.
    float fill = 0.45 * (1.0 - abs(n.y)) * (1.0 - diffuse);
    vec3 light = ambient + sunColor * (diffuse + fill);
    for (int i = 0; i < spotCount; ++i) {
        vec3 toLight = spotPos[i].xyz - world;
        float d = length(toLight);
        vec3 dir = toLight / max(d, 1e-4);
        if (dot(-dir, normalize(spotDir[i])) < spotCos[i]) continue;
        float fall = clamp(1.0 - d / spotPos[i].w, 0.0, 1.0);
        light += spotColor[i] * max(dot(n, dir), 0.0) * fall;
    }
    return light;
}
)";

void LightUniforms::Find(const GlProgram& program) {
    sunDir_ = program.Uniform("sunDir");
    sunColor_ = program.Uniform("sunColor");
    ambient_ = program.Uniform("ambient");
    spotCount_ = program.Uniform("spotCount");
    spotPos_ = program.Uniform("spotPos");
    spotDir_ = program.Uniform("spotDir");
    spotColor_ = program.Uniform("spotColor");
    spotCos_ = program.Uniform("spotCos");
}

void LightUniforms::Set(const SceneLights& lights) const {
    glUniform3f(sunDir_, lights.sunDir.x, lights.sunDir.y, lights.sunDir.z);
    glUniform3f(sunColor_, lights.sunColor.r, lights.sunColor.g, lights.sunColor.b);
    glUniform3f(ambient_, lights.ambient.r, lights.ambient.g, lights.ambient.b);
    // The count bounds both the shader's loop and the reads from the arrays below, so it may not
    // pass their length.
    const int spots = std::clamp(lights.spotCount, 0, SceneLights::kMaxSpots);
    glUniform1i(spotCount_, spots);
    if (spots == 0) return;
    glUniform4fv(spotPos_, spots, lights.spotPos);
    glUniform3fv(spotDir_, spots, lights.spotDir);
    glUniform3fv(spotColor_, spots, lights.spotColor);
    glUniform1fv(spotCos_, spots, lights.spotCos);
}

}  // namespace render
