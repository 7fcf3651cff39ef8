// The window-shader fix: which of the body's materials it takes as the windows, and the shader
// it gives them from inside the cab and from outside, on the body's own copy only.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "tests/engine/EngineFixture.h"
#include "vehicle/InteriorCameraWindowsShaderFix.h"

namespace {

using engine::GameObject;

// `materials` keeps the originals handed to the renderer, so that a test can compare them with
// what the renderer holds after a swap.
class WindowsFixTest : public testing_support::EngineTest {
protected:
    // A vehicle whose body renders `names`, each material with the shader "Glass".
    InteriorCameraWindowsShaderFix* Vehicle(const std::vector<std::string>& names) {
        GameObject* root = GameObject::Create("Truck");
        GameObject* body = GameObject::Create("body", root->transform());
        materials.clear();
        for (const std::string& name : names) {
            materials.push_back(std::make_shared<engine::Material>());
            materials.back()->name = name;
            materials.back()->shader = "Glass";
        }
        body->AddComponent<engine::MeshRenderer>()->SetSharedMaterials(materials);
        auto* fix = root->AddComponent<InteriorCameraWindowsShaderFix>();
        fix->body = body;
        fix->shaderInside = "GlassInside";
        fix->shaderOutside = "GlassOutside";
        // The component looks for its renderer and its windows during this frame, so body and
        // shaders have to be set before it.
        engine::Engine::Step();
        return fix;
    }
    // The shader of each of the body's materials.
    static std::vector<std::string> Shaders(const InteriorCameraWindowsShaderFix* fix) {
        // Listed in slot order from what the renderer holds now. The component must have found a
        // renderer, since the pointer is used unchecked.
        std::vector<std::string> out;
        for (const auto& m : fix->bodyRenderer->sharedMaterials()) out.push_back(m->shader);
        return out;
    }
    std::vector<std::shared_ptr<engine::Material>> materials;
};

TEST_F(WindowsFixTest, TheLastMaterialNamedWindowsInAnyCaseTakesTheInsideAndOutsideShaders) {
    using S = std::vector<std::string>;
    // The word may stand anywhere in the name. In the second row slots 0 and 2 both match and only
    // slot 2 changes; in the third both slots match and slot 1 wins.
    const struct {
        std::vector<std::string> names;
        S inside;  // every material's shader from inside the cab
    } cases[] = {
        {{"paint", "windows"}, {"Glass", "GlassInside"}},
        {{"Windows_Front", "paint", "Rear WINDOWS (Instance)"}, {"Glass", "Glass", "GlassInside"}},
        {{"WiNdOwS", "windows2"}, {"Glass", "GlassInside"}},
    };
    for (const auto& c : cases) {
        InteriorCameraWindowsShaderFix* fix = Vehicle(c.names);
        ASSERT_NE(fix->windows, nullptr) << c.names.back();
        fix->InsideVehicle();
        EXPECT_EQ(Shaders(fix), c.inside) << c.names.back();
        fix->OutsideVehicle();
        EXPECT_EQ(fix->windows->shader, "GlassOutside") << c.names.back();
        // Checked after both swaps, so writing to the originals from either call would be noticed.
        for (const auto& shared : materials)
            EXPECT_EQ(shared->shader, "Glass") << "the assets stay as they are";
    }
}

TEST_F(WindowsFixTest, ABodyWithoutWindowsOrWithoutARendererKeepsItsGlassAndSwapsNothing) {
    // The second material is called "glass" and has the shader "Glass", yet it is not taken: the
    // choice goes by the word "windows" in the name.
    InteriorCameraWindowsShaderFix* fix = Vehicle({"paint", "glass"});
    EXPECT_EQ(fix->windows, nullptr);
    fix->InsideVehicle();
    fix->OutsideVehicle();
    EXPECT_EQ(Shaders(fix), (std::vector<std::string>{"Glass", "Glass"}));

    // There are two ways to have no renderer: `bare` has a body object without one, and `unset`
    // was given no body at all.
    auto* bare = GameObject::Create("Quad")->AddComponent<InteriorCameraWindowsShaderFix>();
    bare->body = GameObject::Create("body", bare->transform());
    auto* unset = GameObject::Create("Crawler")->AddComponent<InteriorCameraWindowsShaderFix>();
    engine::Engine::Step();
    for (InteriorCameraWindowsShaderFix* f : {bare, unset}) {
        EXPECT_EQ(f->bodyRenderer.Get(), nullptr);
        EXPECT_EQ(f->windows, nullptr);
        // There is no shader to compare here; the test is that both calls return with renderer and
        // windows null.
        f->InsideVehicle();
        f->OutsideVehicle();
    }
}

}  // namespace
