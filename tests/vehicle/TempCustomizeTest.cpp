// The workshop preview's bill against the stored look, its payment in money and gold, back to
// stock and the random look, on the builder model with prices on its parts and wheels.

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/CustomizationNames.h"
#include "core/Data.h"
#include "core/SaveSystem.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "tests/support/KillRounds.h"
#include "tests/vehicle/BuilderFixture.h"
#include "vehicle/Price.h"
#include "vehicle/TempCustomize.h"
#include "vehicle/VehicleBuilder.h"

using engine::GameObject;
using engine::PlayerPrefs;
using engine::PreferencesStore;
using engine::Transform;
using suspension_testing::Model;

namespace cn = customization;

namespace {

constexpr int kSlot = 0;
// Both callbacks handed to SetShop raise this one counter, so a test sees that a dialog opened but
// not which of the two. SetUp zeroes it, and a test that loops over cases has to zero it again
// itself.
int notEnoughShown = 0;

class TempCustomizeTest : public builder_testing::BuilderTest {
protected:
    void SetUp() override {
        BuilderTest::SetUp();
        notEnoughShown = 0;
        TempCustomize::SetShop({nullptr, [] { ++notEnoughShown; }, [] { ++notEnoughShown; }});
        Data::current.selectedVehicle = kSlot;
        m = Place("Builder", kSlot);
        GameObject* parent = GameObject::Create("VehicleParent");
        // The model hangs below a parent object because the preview is given that parent as
        // vehicleParent, not the model itself.
        m.root->transform()->SetParent(parent->transform(), false);
        // Wheels: rim i and tire i cost 100 * (i + 1); parts: 1000 * their number.
        VehicleBuilder& b = Builder(m);
        // Place leaves the model before its first frame, so this step sets it up before the loops
        // below walk its rim, tire and part lists.
        engine::Engine::Step();
        // Front and rear lists get the same prices: index 0 costs 100, index 1 costs 200, index 2
        // costs 300. The bills expected in the tests build on these numbers.
        for (auto* list : {&b.frontRimsL, &b.rearRimsL, &b.frontTiresL, &b.rearTiresL})
            for (size_t i = 0; i < list->size(); ++i)
                (*list)[i]->gameObject()->AddComponent<Price>()->price = 100 * int(i + 1);
        // Part 0 of a category costs 0 and part 2 costs 2000, so going back to part 0 adds nothing
        // to a bill.
        for (const auto& category : b.bodyMods)
            for (int p = 0; p < category->childCount(); ++p)
                category->GetChild(p)->gameObject()->AddComponent<Price>()->price = 1000 * p;

        GameObject* shop = GameObject::Create("Workshop");
        // The object is inactive before the component is added, so the preview is not enabled
        // until Open, when its vehicle parent and both price texts are in place.
        shop->SetActive(false);
        preview = shop->AddComponent<TempCustomize>();
        preview->vehicleParent = parent->transform();
        // The sixth letter of the label tells the two apart: 'M' in "PriceMoney" goes to the money
        // text, 'G' in "PriceGold" to the gold text.
        for (const char* label : {"PriceMoney", "PriceGold"}) {
            GameObject* o = GameObject::Create(label);
            o->transform()->SetParent(shop->transform());
            (label[5] == 'M' ? preview->textPriceMoney : preview->textPriceGold) =
                o->AddComponent<engine::Text>();
        }
        // With true the amount replaces the balance instead of adding to it. Later tests rely on
        // that: after AddMoney(16500, true) a payment of 16500 leaves 0, not 100000.
        SaveSystem::AddMoney(100000, true);
        SaveSystem::AddGold(1000, true);
    }
    // The shop callbacks and the selected vehicle are static state that would outlive the test, so
    // both are cleared before the base fixture is torn down.
    void TearDown() override {
        TempCustomize::SetShop({});
        Data::current.selectedVehicle = -1;
        BuilderTest::TearDown();
    }

    // Opens the page: the preview starts from the store, is enabled and fills its part lists.
    void Open() {
        // The look is loaded before the object is switched on. Switching it off first makes each
        // call a real enable, even when the page is already open from an earlier call.
        preview->ResetToSaved();
        preview->gameObject()->SetActive(false);
        preview->gameObject()->SetActive(true);
    }
    std::string Money() const { return preview->textPriceMoney->text; }
    std::string Gold() const { return preview->textPriceGold->text; }
    // Finds a category's index by its object name; look.bodyMods and look.bodyModColors use the
    // same index. An unknown name fails the test and gives 0, which keeps the caller's indexing
    // inside the list.
    int Category(const std::string& name) const {
        const auto& mods = Builder(m).bodyMods;
        for (size_t i = 0; i < mods.size(); ++i)
            if (mods[i]->gameObject()->name == name) return static_cast<int>(i);
        ADD_FAILURE() << name;
        return 0;
    }

    Model m;
    TempCustomize* preview = nullptr;
};

TEST_F(TempCustomizeTest, OpeningFillsThePreviewFromTheStoreAndShowsItFree) {
    SaveSystem::OwnedVehicleSetCustomization(kSlot, "Winch", 2);
    // A part's colour is stored under category and part number, so this one belongs to Winch part
    // 2 alone.
    SaveSystem::OwnedVehicleSetModPartColor(kSlot, "Winch", 2, "#00FF00");
    SaveSystem::OwnedVehicleSetBodyColor(kSlot, "#112233");
    SaveSystem::OwnedVehicleSetCustomization(kSlot, cn::FrontRims, 2);
    Open();
    EXPECT_TRUE(preview->modified);
    EXPECT_EQ(preview->slot, kSlot);
    ASSERT_EQ(preview->look.bodyMods.size(), Builder(m).bodyMods.size());
    EXPECT_EQ(preview->look.bodyMods[Category("Winch")], 2);
    EXPECT_EQ(preview->look.bodyModColors[Category("Winch")], "#00FF00");
    // Fenders has no stored colour, and the preview fills in white for it.
    EXPECT_EQ(preview->look.bodyModColors[Category("Fenders")], "#FFFFFF");
    EXPECT_EQ(preview->look.bodyColor, "#112233");
    EXPECT_EQ(preview->look.frontRims, 2);
    // The enable ran over empty lists; an untouched look recomputed is free too.
    EXPECT_EQ(Money(), "FREE");
    preview->RefreshEverything();
    EXPECT_EQ(preview->totalPrice, 0);
}

// One row of the bill table. A null store or change is skipped, and total is in money.
struct BillCase {
    const char* name;
    std::function<void()> store;  // before the page opens
    // Receives the index of the Winch category, looked up after the page has opened.
    std::function<void(TempCustomize&, int winch)> change;
    int total;
};

TEST_F(TempCustomizeTest, TheBillChargesWhatDiffersFromTheStoreAndIsNotOwned) {
    // Rim 1 costs 100 * (1 + 1) = 200, a rim or part colour 2000, the metallic finish 10000. An
    // index outside its list, such as rim 7 or tire -3, adds nothing. In the row with the stored
    // black, Winch part 1 costs 1000, and the preview still carries white from part 0, which
    // differs from the black stored for part 1 and adds 2000.
    const BillCase cases[] = {
        {"nothing changed", nullptr, nullptr, 0},
        {"a rim not owned", nullptr, [](TempCustomize& t, int) { t.look.frontRims = 1; }, 200},
        {"a rim owned earlier", [] { SaveSystem::SetOwned(kSlot, cn::RearRims, 2); },
         [](TempCustomize& t, int) { t.look.rearRims = 2; }, 0},
        {"a rim and back to the stored one", nullptr,
         [](TempCustomize& t, int) { t.look.frontTires = 2, t.look.frontTires = 0; }, 0},
        {"a rim past the list", nullptr, [](TempCustomize& t, int) { t.look.frontRims = 7; }, 0},
        {"a negative tire", nullptr, [](TempCustomize& t, int) { t.look.rearTires = -3; }, 0},
        {"a rim colour on an owned rim", nullptr,
         [](TempCustomize& t, int) { t.look.frontRimsColor = "#FF0000"; }, 2000},
        {"a stored colour in another spelling",
         [] {
             SaveSystem::OwnedVehicleSetCustomizationString(kSlot, cn::RearRimsColor, "#ff00aa");
             // The short form doubles each digit, so "#abc" equals the "#AABBCC" set in the
             // preview and is no change.
             SaveSystem::OwnedVehicleSetBodyColor(kSlot, "#abc");
         },
         [](TempCustomize& t, int) {
             t.look.rearRimsColor = "#FF00AA";
             t.look.bodyColor = "#AABBCC";
         },
         0},
        {"the metallic finish never bought", nullptr,
         [](TempCustomize& t, int) { t.bodyColorMetallic = 1; }, 10000},
        {"the metallic finish bought before", [] { SaveSystem::OwnedVehicleMetallicSet(kSlot); },
         [](TempCustomize& t, int) { t.bodyColorMetallic = 1; }, 0},
        {"a part not owned", nullptr,
         [](TempCustomize& t, int winch) { t.look.bodyMods[winch] = 2; }, 2000},
        {"a part owned", [] { SaveSystem::SetOwned(kSlot, "Winch", 2); },
         [](TempCustomize& t, int winch) { t.look.bodyMods[winch] = 2; }, 0},
        {"a part past its category", nullptr,
         [](TempCustomize& t, int winch) { t.look.bodyMods[winch] = 9; }, 0},
        {"a part colour", nullptr,
         [](TempCustomize& t, int winch) { t.look.bodyModColors[winch] = "#123456"; }, 2000},
        {"another part whose stored colour differs",
         [] { SaveSystem::OwnedVehicleSetModPartColor(kSlot, "Winch", 1, "#000000"); },
         [](TempCustomize& t, int winch) { t.look.bodyMods[winch] = 1; }, 1000 + 2000},
        {"tint, wrap and lights are free", nullptr,
         [](TempCustomize& t, int) {
             t.look.windowTint = 0.7f, t.look.wrap = 1, t.look.wrapColor = "#00FF00";
             t.look.wrapTileX = 3, t.look.wrapOffsetY = 1, t.lightsColor = "#FF0000";
         },
         0},
    };
    for (const BillCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own store, so markers and colours written by one case cannot make the
        // next one free. The balance from SetUp is not in it and is set again below.
        test_support::MemoryStore store;
        SaveSystem::AddMoney(100000, true);
        // Must run before Open, which copies the stored look into the preview.
        if (c.store) c.store();
        Open();
        if (c.change) c.change(*preview, Category("Winch"));
        preview->RefreshEverything();
        EXPECT_EQ(preview->totalPrice, c.total);
        EXPECT_EQ(Money(), c.total > 0 ? "$" + std::to_string(c.total) : "FREE");
    }
}

TEST_F(TempCustomizeTest, BillSumsStopAtTheLargestBalance) {
    Open();
    // Prices the last part of every category at the int maximum. With several categories chosen at
    // once, the sum no longer fits an int and has to be held at INT_MAX.
    for (const auto& category : Builder(m).bodyMods)
        category->GetChild(category->childCount() - 1)->GetComponent<Price>()->price = INT_MAX;
    for (size_t i = 0; i < preview->look.bodyMods.size(); ++i)
        preview->look.bodyMods[i] = Builder(m).bodyMods[i]->childCount() - 1;
    preview->RefreshEverything();
    EXPECT_EQ(preview->totalPrice, INT_MAX);
    // The widening to int64_t comes before the multiplication; 3 * INT_MAX computed as int would
    // overflow before SaturatedPrice saw it. The negative sum is held at INT_MIN in the same way.
    EXPECT_EQ(TempCustomize::SaturatedPrice(int64_t{INT_MAX} * 3), INT_MAX);
    EXPECT_EQ(TempCustomize::SaturatedPrice(-int64_t{INT_MAX} * 3), INT_MIN);
}

TEST_F(TempCustomizeTest, PayingWritesTheWholeLookWithItsOwnedMarkersAndReturnsHome) {
    Open();
    TempCustomize& t = *preview;
    const int winch = Category("Winch");
    t.look.bodyMods[winch] = 2;               // 2000
    t.look.bodyModColors[winch] = "#0000FF";  // 2000
    t.look.frontRims = 1;                     // 200
    t.look.rearRimsColor = "#00FF00";         // 2000
    t.look.rearTires = 2;                     // 300
    t.bodyColorMetallic = 1;                  // 10000
    t.look.bodyColor = "#FF0000";
    t.look.wrap = 1, t.look.wrapColor = "#00FFFF", t.look.wrapTileX = 2.5f;
    t.look.wrapOffsetY = 0.25f, t.look.windowTint = 0.4f, t.lightsColor = "#FFFF00";
    t.RefreshEverything();
    // 2000 + 2000 + 200 + 2000 + 300 + 10000 = 16500. The body colour, wrap, tint and lights
    // colour set above add nothing.
    ASSERT_EQ(t.totalPrice, 16500);
    // Gold is the money price divided by 200 and rounded down: 16500 / 200 = 82.5 gives 82.
    EXPECT_EQ(Gold(), "82");
    // The balance equals the bill exactly, so this also checks that an equal balance is enough and
    // leaves 0.
    SaveSystem::AddMoney(16500, true);
    t.ApplyModsMoney();
    EXPECT_EQ(SaveSystem::GetCurrentMoney(), 0);
    EXPECT_EQ(SaveSystem::GetCurrentGold(), 1000);
    EXPECT_FALSE(t.modified);
    EXPECT_EQ(t.totalPrice, 0);
    EXPECT_EQ(notEnoughShown, 0);

    EXPECT_EQ(SaveSystem::OwnedVehicleGetCustomization(kSlot, "Winch"), 2);
    EXPECT_EQ(SaveSystem::OwnedVehicleGetModPartColor(kSlot, "Winch", 2), "#0000FF");
    EXPECT_EQ(SaveSystem::OwnedVehicleGetCustomization(kSlot, cn::FrontRims), 1);
    EXPECT_EQ(SaveSystem::OwnedVehicleGetCustomizationString(kSlot, cn::RearRimsColor), "#00FF00");
    EXPECT_EQ(SaveSystem::OwnedVehicleGetCustomization(kSlot, cn::RearTires), 2);
    EXPECT_EQ(SaveSystem::OwnedVehicleGetCustomization(kSlot, cn::Wrap), 1);
    EXPECT_EQ(SaveSystem::OwnedVehicleGetBodyColor(kSlot), "#FF0000");
    // Two separate values: the finish has been bought, and it is switched on. The first is what
    // keeps it free after it is switched off.
    EXPECT_EQ(SaveSystem::OwnedVehicleMetallicGet(kSlot), 1);
    EXPECT_EQ(SaveSystem::OwnedVehicleMetallicActiveGet(kSlot), 1);
    EXPECT_EQ(SaveSystem::OwnedVehicleGetWrapColor(kSlot), "#00FFFF");
    EXPECT_FLOAT_EQ(SaveSystem::OwnedVehicleGetWrapSettings(kSlot, cn::TileX), 2.5f);
    EXPECT_FLOAT_EQ(SaveSystem::OwnedVehicleGetWrapSettings(kSlot, cn::OffsetY), 0.25f);
    EXPECT_FLOAT_EQ(SaveSystem::OwnedVehicleGetWindowsTint(kSlot), 0.4f);
    EXPECT_EQ(SaveSystem::OwnedVehicleCustomLightsColorGet(kSlot), "#FFFF00");
    // Besides the chosen values, the payment has to leave an owned marker for each part, rim, tire
    // and wrap, or choosing them again later would be charged.
    for (auto [name, value] : std::map<std::string, int>{
             {"Winch", 2}, {cn::FrontRims, 1}, {cn::RearTires, 2}, {cn::Wrap, 1}})
        EXPECT_TRUE(SaveSystem::IsOwned(kSlot, name, value)) << name;

    // The same look again is free; the finish switched off and on again too.
    Open();
    // Both changes come before a single refresh, so the bill sees the final value 1 and finds the
    // finish already bought.
    preview->bodyColorMetallic = 0;
    preview->bodyColorMetallic = 1;
    preview->RefreshEverything();
    EXPECT_EQ(preview->totalPrice, 0);
}

TEST_F(TempCustomizeTest, AShortBalanceOpensTheDialogAndBuysNothing) {
    for (bool gold : {false, true}) {
        SCOPED_TRACE(gold ? "gold" : "money");
        test_support::MemoryStore store;
        // Each balance is one short of the bill: 1999 against 2000 money, 9 against 2000 / 200 =
        // 10 gold.
        SaveSystem::AddMoney(1999, true);
        SaveSystem::AddGold(9, true);
        notEnoughShown = 0;
        Open();
        preview->look.frontRimsColor = "#FF0000";  // 2000 money, 10 gold
        preview->RefreshEverything();
        // Counted after Open and the refresh, so that a difference can come from the payment
        // attempt alone.
        const auto before = PlayerPrefs::Current()->Entries().size();
        gold ? preview->ApplyModsGold() : preview->ApplyModsMoney();
        EXPECT_EQ(notEnoughShown, 1);
        EXPECT_TRUE(preview->modified);
        EXPECT_EQ(preview->totalPrice, 2000);
        EXPECT_EQ(PlayerPrefs::Current()->Entries().size(), before);
        EXPECT_EQ(SaveSystem::GetCurrentMoney(), 1999);
        EXPECT_EQ(SaveSystem::GetCurrentGold(), 9);
        EXPECT_EQ(SaveSystem::OwnedVehicleGetCustomizationString(kSlot, cn::FrontRimsColor), "");
    }
}

TEST_F(TempCustomizeTest, ABillUnder200MoneyCostsNoGold) {
    Open();
    // The price changes after the page has opened, and the next refresh has to read it from the
    // model: 150 instead of the 200 given in SetUp.
    Builder(m).frontRimsL[1]->GetComponent<Price>()->price = 150;
    preview->look.frontRims = 1;
    preview->RefreshEverything();
    ASSERT_EQ(preview->totalPrice, 150);
    EXPECT_EQ(Money(), "$150");
    // 150 / 200 rounds down to 0. The text reads "0" rather than "FREE" because the bill in money
    // is not zero.
    EXPECT_EQ(Gold(), "0");
    SaveSystem::AddGold(0, true);
    // With no gold at all the purchase still goes through, and the money balance stays as it was.
    preview->ApplyModsGold();
    EXPECT_FALSE(preview->modified);
    EXPECT_EQ(SaveSystem::GetCurrentGold(), 0);
    EXPECT_EQ(SaveSystem::GetCurrentMoney(), 100000);
    EXPECT_EQ(SaveSystem::OwnedVehicleGetCustomization(kSlot, cn::FrontRims), 1);
}

TEST_F(TempCustomizeTest, BackToStockIsFreeOnceAndTheNextChoiceIsPricedAgain) {
    SaveSystem::OwnedVehicleSetCustomization(kSlot, "Winch", 2);
    Open();
    preview->look.bodyColor = "#FF0000";
    // The reset sets the bill to zero without pricing the stock look; the refresh at the end of
    // the test does price it.
    preview->ResetOEM();
    EXPECT_EQ(preview->totalPrice, 0);
    EXPECT_EQ(Money(), "FREE");
    EXPECT_EQ(Gold(), "FREE");
    EXPECT_EQ(preview->look.frontRims, 1);  // the model's stock rims
    EXPECT_EQ(preview->look.bodyMods[Category("Winch")], 0);
    EXPECT_FLOAT_EQ(preview->look.wrapTileX, 1.0f);
    // The stock rims 1 and 2 were never bought for this vehicle, and their white is not the
    // colour stored (none).
    preview->RefreshEverything();
    // Front rim 1 costs 200, rear rim 2 costs 300, and the two white rim colours cost 2000 each:
    // 4500 in all.
    EXPECT_EQ(preview->totalPrice, 200 + 300 + 2 * 2000);
}

TEST_F(TempCustomizeTest, TheRandomLookNeverDrawsPastAList) {
    Open();
    VehicleBuilder& b = Builder(m);
    // The lists shrink after the page has opened, so the draw has to go by their present sizes.
    // One rim leaves index 0 as the sole choice, and the empty tire list must give 0 as well.
    b.frontRimsL.resize(1);
    b.rearTiresL.clear();
    // A category of one part: the random draw keeps its only part.
    Transform* winch = b.bodyMods[Category("Winch")].Get();
    while (winch->childCount() > 1) winch->GetChild(1)->SetParent(nullptr);
    // Fixed seeds make a failing draw repeatable.
    for (uint32_t seed = 0; seed < 50; ++seed) {
        engine::Random::InitState(seed);
        preview->RandomSetup();
        EXPECT_EQ(preview->look.frontRims, 0);
        EXPECT_EQ(preview->look.rearTires, 0);
        // The rear rims keep their full list, and there the draw has to skip index 0.
        EXPECT_GE(preview->look.rearRims, 1);
        EXPECT_LT(preview->look.rearRims, static_cast<int>(b.rearRimsL.size()));
        EXPECT_EQ(preview->look.bodyMods[Category("Winch")], 0);
        EXPECT_EQ(preview->look.bodyMods[Category("Lights")], 0);
        EXPECT_EQ(preview->bodyColorMetallic, 1);
        // CanonicalColor leaves a canonical spelling unchanged, so equality means the drawn colour
        // already has the form used for comparing with the store.
        EXPECT_EQ(preview->look.bodyColor, TempCustomize::CanonicalColor(preview->look.bodyColor));
    }
}

TEST_F(TempCustomizeTest, AnUnpaidPreviewDressesOnlyItsOwnSlot) {
    SaveSystem::OwnedVehicleSetCustomization(1, "Front_Bumpers", 1);
    Open();
    preview->look.bodyMods[Category("Front_Bumpers")] = 2;
    // Run on slot 0, the one selected in SetUp, so this refresh takes up the unpaid look.
    Builder(m).RefreshTempData(false);
    EXPECT_EQ(ShownPart(m, "Front_Bumpers"), "Empty");
    // Another owned vehicle built meanwhile (the row, a drive) wears its stored parts.
    Model other = Spawn("Builder", 1);
    EXPECT_EQ(ShownPart(other, "Front_Bumpers"), "Bull");
    // The same call on the vehicle in slot 1 must keep the stored bumper, although the preview is
    // still open with another one chosen.
    Builder(other).RefreshTempData(false);
    EXPECT_EQ(ShownPart(other, "Front_Bumpers"), "Bull");
    EXPECT_EQ(other.suspension->front.wheelRim, 0);
}

TEST(TempCustomizeColors, OneSpellingPerColour) {
    // Letters become upper case, three digits are doubled to six, and a full alpha of FF is
    // dropped while 80 is kept. Text that is no colour comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"#ff00aa", "#FF00AA"},   {"#FF00AA", "#FF00AA"},     {"#f0a", "#FF00AA"},
        {"#FF00AAFF", "#FF00AA"}, {"#FF00AA80", "#FF00AA80"}, {"", ""},
        {"red?", "red?"}};
    for (auto [text, canonical] : cases) EXPECT_EQ(TempCustomize::CanonicalColor(text), canonical);
}

// Killed at random moments while it pays for a new rim colour every frame, the game leaves a
// store whose balance and look agree: purchase n sets the colour from n and costs 2000.
class TempCustomizeKillTest : public TempCustomizeTest {
protected:
    // Enough for a million purchases at 2000 each, and 2000000000 still fits an int, whose maximum
    // is 2147483647.
    static constexpr int kStart = 2000 * 1000000;
    // Gives each purchase number its own colour, for example 10 becomes "#00000A". The mask keeps
    // six digits, which with the '#' and the terminator fill the eight bytes exactly.
    static std::string ColorOf(int n) {
        char text[8];
        std::snprintf(text, sizeof text, "#%06X", n & 0xFFFFFF);
        return text;
    }
    [[noreturn]] void RunBuyer(const std::string& path, int out) {
        kill_testing::BuyUntilKilled(
            path, out,
            [] {
                SaveSystem::AddMoney(kStart, true);
                SaveSystem::OwnedVehicleSetWrapSettings(kSlot, cn::TileX, 0.0f);
            },
            [&] {
                Open();
                // The horizontal tiling serves as the purchase counter: it is free, it is stored
                // with the look, and Open reads back the last paid value. A float holds whole
                // numbers exactly up to 16777216, far above the million purchases the balance
                // allows.
                const int n = static_cast<int>(preview->look.wrapTileX) + 1;
                preview->look.frontRimsColor = ColorOf(n);
                preview->look.wrapTileX = static_cast<float>(n);
                // Colour n differs from the stored colour n - 1, so each round is billed 2000.
                preview->RefreshEverything();
                preview->ApplyModsMoney();
                return n;
            });
    }
};

TEST_F(TempCustomizeKillTest, AKilledPaymentLeavesTheBalanceAndTheLookAgreeing) {
    kill_testing::KillPurchases(
        "payments", 40, [&](const std::string& path, int out) { RunBuyer(path, out); },
        [&](PreferencesStore&, int& n) {
            // The first frame writes the balance and a tiling of 0 together; before it, nothing.
            const bool started = PlayerPrefs::HasKey("money");
            // The number of completed purchases is read from the surviving store itself, and the
            // balance and colour are then checked against it.
            n = started
                    ? static_cast<int>(SaveSystem::OwnedVehicleGetWrapSettings(kSlot, cn::TileX))
                    : 0;
            if (started) {
                // After three purchases the balance must be 2000000000 - 6000 = 1999994000 and the
                // colour "#000003". Any other pairing means the money and the look were not saved
                // together.
                ASSERT_EQ(SaveSystem::GetCurrentMoney(), kStart - 2000 * n);
            }
            ASSERT_EQ(SaveSystem::OwnedVehicleGetCustomizationString(kSlot, cn::FrontRimsColor),
                      n > 0 ? ColorOf(n) : std::string());
        });
}

}  // namespace
