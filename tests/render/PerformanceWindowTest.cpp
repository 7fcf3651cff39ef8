// The performance page of a bought Pickup as the window draws it: the option buttons, the bars,
// the stage box and the vehicle between them, and a mouse click on "Buy for money" that buys a
// power stage and lengthens the power bar's fill. OFFROAD_SHOTS names a folder for the pictures,
// for a person to look at.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "core/SaveSystem.h"
#include "platform/engine.h"
#include "platform/engine/Prefs.h"
#include "platform/render.h"
#include "tests/render/WindowFixture.h"

namespace {

using engine::GameObject;
using render::UiRect;

const std::string kPage = "Canvas/Pages/Performance/";

class PerformanceWindowTest : public render_testing::WindowFixture {
protected:
    // The mouse pressed and let go at `p`, counted from the lower left.
    static void Click(engine::Vector2 p) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(p.x);
            e.button.y = static_cast<int>(kHeight - p.y);
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            SDL_PushEvent(&e);
        }
    }
    UiRect RectOf(const std::string& path) {
        GameObject* go = garage_ ? garage_->Find(path) : nullptr;
        EXPECT_NE(go, nullptr) << path;
        const UiRect* r = go ? window_->layout().RectOf(go) : nullptr;
        EXPECT_NE(r, nullptr) << path << " is not on screen";
        return r ? *r : UiRect{};
    }
    // Pixels of the rectangle that match.
    template <class Match>
    long Count(const UiRect& r, Match match) const {
        long n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
                const size_t i = (static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4;
                if (match(pixels_[i], pixels_[i + 1], pixels_[i + 2])) ++n;
            }
        return n;
    }
    void Shot(const std::string& name) const {
        const char* dir = std::getenv("OFFROAD_SHOTS");
        if (!dir) return;
        std::ofstream ppm(std::string(dir) + "/" + name + ".ppm", std::ios::binary);
        ppm << "P6\n" << kWidth << " " << kHeight << "\n255\n";
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < 3; ++c)
                    ppm.put(
                        static_cast<char>(pixels_[(static_cast<size_t>(y) * kWidth + x) * 4 + c]));
    }

    engine::Scene* garage_ = nullptr;
};

TEST_F(PerformanceWindowTest, ThePageShowsItsOptionsBarsAndBoxAndAClickBuysAStage) {
    garage_ = ToWorkshop(50000);
    ASSERT_NE(garage_, nullptr);
    const UiRect open = RectOf("Canvas/Pages/Workshop/Performance");
    Click({open.x + open.w / 2, open.y + open.h / 2});
    Frames(62);
    ASSERT_TRUE(garage_->Find("Canvas/Pages/Performance")->activeInHierarchy());
    Shot("performance");

    // The vehicle stands in the room between the options and the stage box, above the bars:
    // its red body fills part of it.
    const UiRect options = RectOf(kPage + "Options"), box = RectOf(kPage + "StageBox");
    const UiRect bars = RectOf(kPage + "Bars");
    const UiRect middle{options.x + options.w, bars.y + bars.h, box.x - options.x - options.w,
                        box.y + box.h - bars.y - bars.h};
    const auto red = [](int r, int g, int b) { return r > 100 && r > g + 50 && r > b + 50; };
    EXPECT_GT(Count(middle, red), static_cast<long>(middle.w * middle.h * 0.05));
    EXPECT_EQ(Count(options, red), 0);

    // A click on "Buy for money" buys the first power stage: the power bar's fill grows and the
    // others stay.
    const auto fill = [](int r, int, int b) { return b > 90 && b > r + 30; };
    const UiRect power = RectOf(kPage + "Bars/Power"), grip = RectOf(kPage + "Bars/Grip");
    const long powerBefore = Count(power, fill), gripBefore = Count(grip, fill);
    const UiRect buy = RectOf(kPage + "StageBoxBuy/BuyMoney");
    Click({buy.x + buy.w / 2, buy.y + buy.h / 2});
    Frames(2);
    EXPECT_EQ(SaveSystem::OwnedVehiclePowerStageGet(0, 0), 1);
    EXPECT_EQ(SaveSystem::GetCurrentMoney(), 49000);
    EXPECT_GT(Count(power, fill), powerBefore + static_cast<long>(power.h));
    EXPECT_EQ(Count(grip, fill), gripBefore);
    Shot("performance-bought");

    // A click on the snow tracks shows the swap box with its prices.
    const UiRect tracks = RectOf(kPage + "Options/Snowtracks");
    Click({tracks.x + tracks.w / 2, tracks.y + tracks.h / 2});
    Frames(2);
    EXPECT_FALSE(garage_->Find(kPage + "StageBox")->activeInHierarchy());
    EXPECT_TRUE(garage_->Find(kPage + "SwapBox")->activeInHierarchy());
    const auto white = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
    EXPECT_GT(Count(RectOf(kPage + "SwapBox/PriceMoney"), white), 20);
    Shot("performance-tracks");
}

}  // namespace
