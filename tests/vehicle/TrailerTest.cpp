// The builder model's trailers: entry 0 is no trailer, "Trailer1_long" has its own controller,
// wheels, hitch variants and cargo, "Trailer2" has neither controller nor wheels.

#include <string>
#include <vector>

#include "tests/vehicle/BuilderFixture.h"
#include "vehicle/TrailerBuilder.h"

using engine::Engine;
using engine::Transform;
using engine::VehicleController;
using suspension_testing::Model;

namespace {

class TrailerTest : public builder_testing::BuilderTest {
protected:
    // The shown entries of "Trailers" and the shown loads of each.
    static std::string ShownTrailers(const Model& m) {
        std::string shown;
        for (const auto& entry : m.Find("Trailers")->children()) {
            if (!entry->activeSelf()) continue;
            shown += (shown.empty() ? "" : " ") + entry->name;
            if (Transform* cargo = entry->transform()->Find("Cargo"))
                for (const auto& load : cargo->children())
                    if (load->activeSelf()) shown += "+" + load->name;
        }
        return shown;
    }
    static VehicleController* TrailerController(const Model& m) {
        return m.Find("Trailers")->GetChild(1)->gameObject()->GetComponent<VehicleController>();
    }
    // The materials of the first trailer that take dirt, shown or not.
    static std::vector<std::shared_ptr<engine::Material>> TrailerOneDirtTaking(const Model& m) {
        const std::string entry = "Trailers/" + m.Find("Trailers")->GetChild(1)->gameObject()->name;
        return {Mat(m, entry + "/Trailer 1/Body", 0), Mat(m, entry + "/Wheels/WL/Tire-0"),
                Mat(m, entry + "/Wheels/WR/Tire-0")};
    }
    static Model SpawnNamed(const std::string& name, int slot) {
        Model m = Place("Builder", slot);
        m.root->name = name + (slot >= 0 ? "_savedindex-" + std::to_string(slot) : "");
        Engine::Step();
        return m;
    }
};

TEST_F(TrailerTest, TheVehicleFindsItsTrailersHitchPointsAndPrices) {
    Model m = Spawn("Builder", 0);
    VehicleBuilder& b = Builder(m);
    EXPECT_EQ(Names(b.trailers),
              (std::vector<std::string>{"EmptyTrailer", "Trailer1_long", "Trailer2"}));
    EXPECT_EQ(b.trailerPrices, (std::vector<int>{0, 5000, 7000}));
    EXPECT_EQ(Names(b.attachmentPoints), (std::vector<std::string>{"Point0", "Point1", "Point2"}));
}

TEST_F(TrailerTest, TheStoredTrailerIsShownWithItsCargoAndGetsHitched) {
    SaveSystem::SetTrailer(2, 1);
    SaveSystem::SetCargo(2, 1, 2);
    Model m = Spawn("Builder", 2);
    VehicleBuilder& b = Builder(m);
    // Shown under its type name, with the stored load.
    EXPECT_EQ(ShownTrailers(m), "Trailer1+Crates");
    EXPECT_EQ(m.vc->trailerHandler.attachmentPoint, m.Find("body/TrailerAttachments/Point1"));
    auto* trailer = m.Find("Trailers/Trailer1")->gameObject()->GetComponent<TrailerBuilder>();
    ASSERT_NE(trailer, nullptr);
    EXPECT_EQ(trailer->VehicleBuilder.Get(), &b);
    EXPECT_EQ(Names(trailer->cargo), (std::vector<std::string>{"Empty", "Logs", "Crates"}));
    EXPECT_EQ(trailer->cargoPrice, (std::vector<int>{0, 300, 500}));
    EXPECT_EQ(b.GetActiveTrailer(), 1);

    // The shown trailer asked to be hitched; the vehicle takes it on its next frame.
    Engine::Step();
    EXPECT_TRUE(m.vc->trailerHandler.attached);
    EXPECT_EQ(m.vc->trailerHandler.trailer.Get(), TrailerController(m));

    // The shop shows another trailer: the first is let go and hidden, the second shows the
    // cargo stored for it.
    SaveSystem::SetCargo(2, 2, 1);
    b.RefreshTrailer(2);
    EXPECT_EQ(ShownTrailers(m), "Trailer2+Sand");
    EXPECT_FALSE(TrailerController(m)->enabled());
    EXPECT_FALSE(m.vc->trailerHandler.attached);
    EXPECT_EQ(m.vc->trailerHandler.attachmentPoint, m.Find("body/TrailerAttachments/Point2"));

    // And back: the trailer's controller is enabled again and hitched.
    b.RefreshTrailer(1);
    EXPECT_TRUE(TrailerController(m)->enabled());
    EXPECT_EQ(ShownTrailers(m), "Trailer1+Crates");
    Engine::Step();
    EXPECT_TRUE(m.vc->trailerHandler.attached);
}

TEST_F(TrailerTest, NoTrailerStoredShowsTheEmptyEntryAndKeepsTheTrailersClean) {
    SaveSystem::SetVehicleDirty(0, 1);
    Model m = Spawn("Builder", 0);
    EXPECT_EQ(ShownTrailers(m), "EmptyTrailer");
    EXPECT_FALSE(TrailerController(m)->enabled());
    Engine::Step();
    EXPECT_FALSE(m.vc->trailerHandler.attached);
    EXPECT_TRUE(Builder(m).isDirty);
    for (const auto& mat : TrailerOneDirtTaking(m))
        EXPECT_EQ(mat->GetTexture("_DecalTex2"), nullptr) << mat->name;
}

TEST_F(TrailerTest, StoredNumbersPastTheListsShowNoTrailerAndNoCargo) {
    SaveSystem::SetTrailer(1, 9);
    Model m = Spawn("Builder", 1);
    EXPECT_EQ(ShownTrailers(m), "EmptyTrailer");

    SaveSystem::SetCargo(1, 1, 40);
    Builder(m).RefreshTrailer(1);
    EXPECT_EQ(ShownTrailers(m), "Trailer1+Empty");
    Builder(m).RefreshTrailer(-3);
    EXPECT_EQ(ShownTrailers(m), "EmptyTrailer");
}

struct HitchCase {
    const char* root;
    bool pickup, suv;
};

TEST_F(TrailerTest, HitchVariantsFollowTheVehiclesName) {
    const HitchCase cases[] = {
        {"Builder", false, false},
        {"Builder_PICKUP", true, false},
        {"BuilderSuv", false, true},
        {"other_player", false, false},
    };
    for (const HitchCase& c : cases) {
        SCOPED_TRACE(c.root);
        SaveSystem::SetTrailer(0, 1);
        Model m = SpawnNamed(c.root, 0);
        EXPECT_EQ(m.Active("Trailers/Trailer1/Trailer 1/HitchPickup"), c.pickup);
        EXPECT_EQ(m.Active("Trailers/Trailer1/Trailer 1/HitchSUV"), c.suv);
        // Neither word: left as the model has it.
        EXPECT_FALSE(m.Active("Trailers/Trailer1/Trailer 1/Lamp"));
        engine::Destroy(m.root);
        Engine::Step();
    }
}

TEST_F(TrailerTest, DirtGoesOnTheTrailerShownAndComesOffIt) {
    SaveSystem::SetTrailer(3, 1);
    SaveSystem::SetVehicleDirty(3, 1);
    Model m = Spawn("Builder", 3);
    VehicleBuilder& b = Builder(m);
    for (const auto& mat : TrailerOneDirtTaking(m))
        EXPECT_EQ(mat->GetTexture("_DecalTex2"), Tex("Builder/Dirt")) << mat->name;
    EXPECT_EQ(Mat(m, "Trailers/Trailer1/Trailer 1/Body", 1)->GetTexture("_DecalTex2"), nullptr)
        << "the frame takes no dirt";

    // The shop shows the second trailer, which is dirtied though it is not the stored one;
    // its body material matches in any letter case.
    b.RefreshTrailer(2);
    auto second = Mat(m, "Trailers/Trailer2/Trailer 2/Body");
    EXPECT_EQ(second->GetTexture("_DecalTex2"), Tex("Builder/Dirt"));
    b.MakeCarClean();
    EXPECT_EQ(second->GetTexture("_DecalTex2"), nullptr);
    // The stored trailer, hidden now, keeps what it had.
    EXPECT_EQ(TrailerOneDirtTaking(m)[0]->GetTexture("_DecalTex2"), Tex("Builder/Dirt"));

    b.RefreshTrailer(1);
    b.MakeCarClean();
    for (const auto& mat : TrailerOneDirtTaking(m))
        EXPECT_EQ(mat->GetTexture("_DecalTex2"), nullptr) << mat->name;
}

struct RemoteTrailerCase {
    const char* name;
    int trailer, cargo;
    const char* shown;
};

TEST_F(TrailerTest, AnotherPlayersTrailerAndCargoComeFromItsRecordOnly) {
    const RemoteTrailerCase cases[] = {
        {"trailer and load", 1, 1, "Trailer1+Logs"},
        {"second trailer", 2, 1, "Trailer2+Sand"},
        {"no trailer", 0, 2, "EmptyTrailer"},
        {"numbers past the lists", 99, -4, "EmptyTrailer"},
        {"load past the list", 1, 17, "Trailer1+Empty"},
    };
    for (const RemoteTrailerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Model m = SpawnNamed("other_player", -1);
        // What this store holds under slot -1 is no one's trailer.
        SaveSystem::SetVehicleDirty(-1, 1);
        SaveSystem::SetCargo(-1, 1, 2);
        SaveSystem::SetCargo(-1, 2, 0);
        MultiplayerDataVB record;
        record.trailer = c.trailer;
        record.cargo = c.cargo;
        Builder(m).SetMultiplayerBuild(record);
        EXPECT_EQ(ShownTrailers(m), c.shown);
        EXPECT_EQ(TrailerOneDirtTaking(m)[0]->GetTexture("_DecalTex2"), nullptr);
        SaveSystem::SetVehicleDirty(-1, 0);
        SaveSystem::SetCargo(-1, 1, 0);
        engine::Destroy(m.root);
        Engine::Step();
    }
}

TEST_F(TrailerTest, TrailerNamesAndBodyMaterials) {
    Model m = Spawn("Builder", 0);
    auto* first = m.Find("Trailers/Trailer1_long")->gameObject()->GetComponent<TrailerBuilder>();
    // Not shown yet, so not renamed; the type name cuts the suffix either way.
    EXPECT_EQ(first->TrailerName(), "Trailer1");
    ASSERT_EQ(first->GetBodyMaterial().size(), 1u);
    EXPECT_EQ(first->bodyMaterial[0], Mat(m, "Trailers/Trailer1_long/Trailer 1/Body", 0));
    first->gameObject()->name = "Trailer1_long_spare";
    EXPECT_EQ(first->TrailerName(), "Trailer1") << "cut at the first underscore";

    m.Find("Trailers/Trailer2")->gameObject()->name = "Trailer7";
    auto* other = m.Find("Trailers/Trailer7")->gameObject()->GetComponent<TrailerBuilder>();
    EXPECT_TRUE(other->GetBodyMaterial().empty());
}

TEST_F(TrailerTest, HidingAndShowingAllTrailers) {
    Model m = Spawn("Builder", 0);
    Builder(m).HideAllTrailers();
    EXPECT_FALSE(m.Active("Trailers"));
    Builder(m).ShowAllTrailers();
    EXPECT_TRUE(m.Active("Trailers"));
}

}  // namespace
