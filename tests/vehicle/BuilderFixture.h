#pragma once
// The builder model (tests/fixtures/suspension, MainVehicles/Builder) in a scene with wraps and
// a dirt texture, and look-ups of what it shows.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/Helper.h"
#include "tests/vehicle/SuspensionFixture.h"
#include "vehicle/VehicleBuilder.h"
#include "vehicle/WrapHolder.h"

namespace builder_testing {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Texture;
using engine::Transform;
using suspension_testing::Model;

class BuilderTest : public suspension_testing::SuspensionTest {
protected:
    void SetUp() override {
        SuspensionTest::SetUp();
        GameObject* holder = GameObject::Create("WrapHolder");
        auto* wraps = holder->AddComponent<WrapHolder>();
        wraps->wraps = {Tex("Builder/Wrap0"), Tex("Builder/Wrap1")};
        wraps->dirtTexture = Tex("Builder/Dirt");
    }

    static std::shared_ptr<Texture> Tex(const std::string& path) {
        auto t = engine::Resources::Load<Texture>(path);
        EXPECT_NE(t, nullptr) << path;
        return t;
    }
    static VehicleBuilder& Builder(const Model& m) {
        return *m.root->GetComponent<VehicleBuilder>();
    }

    // The one shown part of a category ("" when none is). A part of the "Lights" category is
    // itself a light, hidden while the lights are off: it counts as shown while it is one of
    // the builder's lights.
    static std::string ShownPart(const Model& m, const std::string& category) {
        Transform* c = m.Find("body/BodyMods/" + category);
        const auto& lights = Builder(m).lights;
        std::string shown;
        for (int i = 0; c && i < c->childCount(); ++i) {
            Transform* part = c->GetChild(i);
            const bool isLight = category == "Lights" &&
                                 std::find(lights.begin(), lights.end(), part) != lights.end();
            if (part->gameObject()->activeSelf() || isLight)
                shown += (shown.empty() ? "" : "+") + part->gameObject()->name;
        }
        return shown;
    }
    // The shown variants named `prefix`N of a wheel visual, e.g. "Tuba-2".
    static std::string Shown(const Model& m, const std::string& wheel, const std::string& prefix) {
        std::string shown;
        for (int i = 0; i < 3; ++i)
            if (m.Active("Wheels/" + wheel + "/" + prefix + std::to_string(i)))
                shown += (shown.empty() ? "" : "+") + prefix + std::to_string(i);
        return shown;
    }
    static std::shared_ptr<Material> Mat(const Model& m, const std::string& path, size_t slot = 0) {
        Transform* t = m.Find(path);
        if (!t) return nullptr;
        auto mats = t->gameObject()->GetComponent<engine::Renderer>()->materials();
        return slot < mats.size() ? mats[slot] : nullptr;
    }
    static std::vector<std::string> Names(const std::vector<engine::Ref<Transform>>& list) {
        std::vector<std::string> out;
        for (const auto& t : list) out.push_back(t ? t->gameObject()->name : "<null>");
        return out;
    }
    static void ExpectColor(Color actual, const std::string& expected, const std::string& what) {
        const Color e = Helper::StringToColor(expected);
        EXPECT_NEAR(actual.r, e.r, 1e-3f) << what;
        EXPECT_NEAR(actual.g, e.g, 1e-3f) << what;
        EXPECT_NEAR(actual.b, e.b, 1e-3f) << what;
    }
    // Finish of both paint materials (slots 0 and 2 of "body").
    static void ExpectFinish(const Model& m, bool metallic) {
        for (size_t slot : {0u, 2u}) {
            auto paint = Mat(m, "body", slot);
            ASSERT_NE(paint, nullptr);
            EXPECT_FLOAT_EQ(paint->GetFloat("_BlendFactor"), metallic ? 0.5f : 0.0f) << slot;
            EXPECT_FLOAT_EQ(paint->GetFloat("_FresnelPower"), metallic ? 0.75f : 0.05f) << slot;
            EXPECT_FLOAT_EQ(paint->GetFloat("_EmissionFactor"), metallic ? 0.5f : 0.0f) << slot;
            EXPECT_EQ(paint->GetTexture("_CubeTex") != nullptr, metallic) << slot;
        }
    }
};

}  // namespace builder_testing
