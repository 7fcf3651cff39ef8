// Every page of the garage and every panel of the drive as the player sees it: laid out by the
// engine at the 1920 x 1080 reference size, each page shown in turn with everything it may show
// (what stands inactive in its data too). Each visible control and text lies on the screen, no
// two controls overlap, no two texts of different controls print over each other, nothing lies
// under a control or panel drawn after it that it does not belong to, nothing sticks out of the
// panel it lies on, and texts on a panel contrast with it. A failure names the view and both
// objects.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/Data.h"
#include "core/GaragePages.h"
#include "tests/content/ContentFixture.h"

namespace content_testing {
namespace {

using engine::Color;
using engine::Image;
using engine::Text;
using engine::UiLayout;
using engine::UiRect;

constexpr float kWidth = UiLayout::kReferenceWidth;
constexpr float kHeight = UiLayout::kReferenceHeight;
// A panel hides what lies under it from this opacity on; a layer across the screen that is at
// least this opaque (a dialog's dimming, a loading screen) starts a view of its own.
constexpr float kOpaque = 0.5f;
// Large text (the pages use 24 points and more) wants a contrast of 3:1.
constexpr float kContrast = 3.0f;
constexpr float kSlack = 0.5f;  // pixels of rounding

template <class T>
T* Enabled(const GameObject* go) {
    for (auto& c : go->components()) {
        auto* t = dynamic_cast<T*>(c.get());
        if (!t || !c->IsAlive()) continue;
        if (auto* b = dynamic_cast<engine::Behaviour*>(c.get()); b && !b->enabled()) continue;
        return t;
    }
    return nullptr;
}

bool IsAncestor(const GameObject* ancestor, const GameObject* of) {
    for (Transform* t = of->transform()->parent(); t; t = t->parent())
        if (t->gameObject() == ancestor) return true;
    return false;
}

std::string Describe(const UiRect& r) {
    std::ostringstream s;
    s << "(" << r.x << ", " << r.y << " " << r.w << " x " << r.h << ")";
    return s.str();
}

bool Within(const UiRect& inner, const UiRect& outer) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.w <= outer.x + outer.w + kSlack &&
           inner.y + inner.h <= outer.y + outer.h + kSlack;
}

bool Meet(const UiRect& a, const UiRect& b) {
    const UiRect common = a.Intersect(b);
    return common.w > kSlack && common.h > kSlack;
}

float Luminance(const Color& c) {
    auto channel = [](float v) {
        return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

Color Over(const Color& top, const Color& below) {
    const float a = top.a;
    return {top.r * a + below.r * (1 - a), top.g * a + below.g * (1 - a),
            top.b * a + below.b * (1 - a), 1.0f};
}

// One drawn widget of a view.
struct Drawn {
    GameObject* object = nullptr;
    UiRect rect;                  // its rectangle
    UiRect ink;                   // where it draws: a text's letters, or the rectangle
    GameObject* owner = nullptr;  // the control it belongs to (itself for a control), or null
    bool control = false;
    const Text* text = nullptr;
    const Image* image = nullptr;  // with some colour
    bool panel() const { return image && image->color.a >= kOpaque; }
    std::string path() const { return object->Path(); }
};

// The widgets a layout shows, in views: a layer across the screen (a dialog's dimming, a loading
// screen) covers what came before and starts a view of its own; so does a canvas of its own (the
// terrain's map), an overlay that leaves the controls beneath it free.
struct Stratum {
    bool overlay = false;
    std::vector<Drawn> drawn;
};

std::vector<Stratum> Strata(const UiLayout& layout) {
    std::vector<Stratum> strata(1);
    const UiRect screen{0, 0, kWidth, kHeight};
    for (const UiLayout::Entry& e : layout.entries()) {
        GameObject* go = e.object;
        const auto* image = Enabled<Image>(go);
        const bool coloured = image && image->color.a > 0.0f;
        if (Within(screen, e.rect)) {
            // A layer across the screen, a canvas, or an invisible touch area.
            if (coloured && image->color.a >= kOpaque) strata.emplace_back();
            if (Enabled<engine::Canvas>(go) && !strata.back().drawn.empty())
                strata.push_back({true, {}});
            continue;
        }
        if (e.rect.w <= 0 || e.rect.h <= 0) continue;
        Drawn d;
        d.object = go;
        d.rect = d.ink = e.rect;
        d.control = Enabled<engine::Selectable>(go) || Enabled<engine::PointerHandler>(go);
        d.image = coloured ? image : nullptr;
        if (const auto* text = Enabled<Text>(go)) {
            d.text = text;
            if (!text->text.empty()) {
                d.ink = UiLayout::TextExtent(*text, e.rect, layout.scale());
            } else {
                // Filled while playing: it may take its rectangle's width on one line.
                const float line = std::min(e.rect.h, text->fontSize * 1.17f);
                d.ink = {e.rect.x, e.rect.center().y - line / 2, e.rect.w, line};
            }
        }
        if (!d.control && !d.text && !d.image) continue;
        for (Transform* t = go->transform(); t && !d.owner; t = t->parent()) {
            GameObject* up = t->gameObject();
            const UiRect* r = layout.RectOf(up);
            if ((Enabled<engine::Selectable>(up) || Enabled<engine::PointerHandler>(up)) && r &&
                !Within(screen, *r))
                d.owner = up;
        }
        strata.back().drawn.push_back(d);
    }
    return strata;
}

// Whether `a` and `b` are one widget: one inside the other, or parts of one control.
bool Related(const Drawn& a, const Drawn& b) {
    if (IsAncestor(a.object, b.object) || IsAncestor(b.object, a.object)) return true;
    return a.owner && a.owner == b.owner;
}

void CheckView(const std::string& view) {
    UiLayout layout;
    layout.BuildAtReferenceSize();
    const UiRect screen{0, 0, kWidth, kHeight};
    // A graphic stretched over its parent takes the taps aimed at anything drawn before it, as
    // a layer over the screen does; anywhere else it would take another control's taps.
    for (const UiLayout::Entry& e : layout.entries()) {
        const auto* rt = e.object->GetComponent<engine::RectTransform>();
        const auto* graphic = Enabled<engine::Graphic>(e.object);
        if (rt && graphic && graphic->raycastTarget && rt->anchorMin == engine::Vector2(0, 0) &&
            rt->anchorMax == engine::Vector2(1, 1) && !Within(screen, e.rect))
            ADD_FAILURE() << view << ": " << e.object->Path() << " " << Describe(e.rect)
                          << " is stretched over its parent, so it takes taps across the screen";
    }
    int shown = 0;
    const std::vector<Stratum> strata = Strata(layout);
    for (size_t s = 0; s < strata.size(); ++s) {
        const std::vector<Drawn>& stratum = strata[s].drawn;
        // An overlay leaves the controls beneath it free.
        for (size_t below = 0; strata[s].overlay && below < s; ++below)
            for (const Drawn& a : strata[below].drawn)
                for (const Drawn& b : stratum)
                    if (a.control && b.panel() && Meet(a.rect, b.rect))
                        ADD_FAILURE() << view << ": " << a.path() << " " << Describe(a.rect)
                                      << " lies under " << b.path() << " " << Describe(b.rect);
        for (size_t i = 0; i < stratum.size(); ++i) {
            const Drawn& a = stratum[i];
            ++shown;
            if ((a.control || a.text) && !Within(a.ink, screen))
                ADD_FAILURE() << view << ": " << a.path() << " " << Describe(a.ink)
                              << " lies off the screen";
            for (size_t j = i + 1; j < stratum.size(); ++j) {
                const Drawn& b = stratum[j];  // drawn after a
                if (Related(a, b)) continue;
                if (a.control && b.control && Meet(a.rect, b.rect))
                    ADD_FAILURE() << view << ": controls " << a.path() << " " << Describe(a.rect)
                                  << " and " << b.path() << " " << Describe(b.rect) << " overlap";
                else if (a.text && b.text && Meet(a.ink, b.ink))
                    ADD_FAILURE() << view << ": texts " << a.path() << " " << Describe(a.ink)
                                  << " and " << b.path() << " " << Describe(b.ink)
                                  << " print over each other";
                else if ((a.text || a.control) && (b.control || b.panel()) && Meet(a.ink, b.rect))
                    ADD_FAILURE() << view << ": " << a.path() << " " << Describe(a.ink)
                                  << " lies under " << b.path() << " " << Describe(b.rect);
                else if ((b.text || b.control) && a.panel() && !a.control && Meet(b.ink, a.rect) &&
                         !Within(b.ink, a.rect))
                    ADD_FAILURE() << view << ": " << b.path() << " " << Describe(b.ink)
                                  << " sticks out of " << a.path() << " " << Describe(a.rect);
            }
            // A text in its own button, or on a panel, stays inside it and reads on it.
            if (!a.text) continue;
            std::vector<const Drawn*> beneath;
            for (size_t j = 0; j < i; ++j)
                if (stratum[j].image && stratum[j].rect.Contains(a.ink.center()))
                    beneath.push_back(&stratum[j]);
            if (a.owner && a.owner != a.object)
                for (const Drawn* b : beneath)
                    if (b->object == a.owner && !Within(a.ink, b->rect))
                        ADD_FAILURE() << view << ": " << a.path() << " " << Describe(a.ink)
                                      << " sticks out of " << b->path() << " " << Describe(b->rect);
            const auto base = std::find_if(beneath.rbegin(), beneath.rend(), [](const Drawn* b) {
                return b->image->color.a >= 0.9f;
            });
            if (base == beneath.rend()) continue;  // on the scene behind the pages
            Color back = (*base)->image->color;
            for (auto it = base.base(); it != beneath.end(); ++it)
                back = Over((*it)->image->color, back);
            back.a = 1.0f;
            const Color letters = Over(a.text->color, back);
            const float lighter = std::max(Luminance(letters), Luminance(back)) + 0.05f;
            const float darker = std::min(Luminance(letters), Luminance(back)) + 0.05f;
            EXPECT_GE(lighter / darker, kContrast)
                << view << ": " << a.path() << " does not read on " << (*(base))->path();
        }
    }
    EXPECT_GT(shown, 0) << view << " shows nothing";
}

// Shows `root` with everything under it, however it stands in its data, except the objects
// `hidden` names (each a path from its scene root).
void ShowAll(GameObject* root, const std::set<std::string>& hidden = {}) {
    const auto walk = [&](auto& self, GameObject* go) -> void {
        go->SetActive(!hidden.contains(go->Path()));
        for (Transform* child : Children(go->transform())) self(self, child->gameObject());
    };
    walk(walk, root);
}

class LayoutContentTest : public ContentTest {};

// What a garage page never shows at once, in one place: one of each set at a time.
const std::vector<std::vector<std::string>> kCustomizeAlternatives = {
    // the slide box's side panels: one slides in at a time
    {"Canvas/Pages/Customize/PartColor", "Canvas/Pages/Customize/PaintColor",
     "Canvas/Pages/Customize/RimColor"},
    // the category's title on the body mods, the menu's title on the others
    {"Canvas/Pages/Customize/ModText", "Canvas/Pages/Customize/TitleMenu"},
    // the rims' and tires' tabs, or the windows' tint
    {"Canvas/Pages/Customize/FrontRear", "Canvas/Pages/Customize/Tint"},
};

// A sliding panel is read where it slides in to: the place its data gives it.
void SlideIn(GameObject* root) {
    for (Transform* child : Children(root->transform())) {
        auto* animator = child->gameObject()->GetComponent<engine::Animator>();
        for (size_t m = 0; animator && m < animator->motions.size(); ++m)
            if (animator->motions[m].offset == engine::Vector2(0, 0)) {
                animator->SetEnabled(false);  // there at once
                animator->Play(animator->motions[m].state);
            }
    }
}

TEST_F(LayoutContentTest, EveryGaragePageReads) {
    engine::Scene* garage = Load("Garage", 1);
    ASSERT_NE(garage, nullptr);
    for (int page = 0; page < GaragePage::kCount; ++page) {
        for (const char* other : GaragePage::kObjects)
            if (GameObject* go = garage->Find(other)) go->SetActive(false);
        GameObject* shown = garage->Find(GaragePage::kObjects[page]);
        ASSERT_NE(shown, nullptr) << GaragePage::kObjects[page];
        const bool customize = page == GaragePage::Customize;
        const size_t views = customize ? kCustomizeAlternatives[0].size() : 1;
        for (size_t view = 0; view < views; ++view) {
            std::set<std::string> hidden;
            std::string with;
            for (const auto& set : kCustomizeAlternatives)
                for (size_t k = 0; customize && k < set.size(); ++k) {
                    if (k == std::min(view, set.size() - 1))
                        with += " " + set[k];
                    else
                        hidden.insert(set[k]);
                }
            ShowAll(shown, hidden);
            SlideIn(shown);
            CheckView(GaragePage::kObjects[page] + (with.empty() ? "" : " with" + with));
        }
        shown->SetActive(false);
    }
    // Each dialog over the main menu, and the loading layer.
    garage->Find(GaragePage::kObjects[GaragePage::MainMenu])->SetActive(true);
    for (const char* layer : {"Canvas/Dialogs", "Canvas/Loading"}) {
        GameObject* go = garage->Find(layer);
        ASSERT_NE(go, nullptr) << layer;
        ShowAll(go);
        CheckView(layer);
        go->SetActive(false);
    }
}

// The items a strip of the customisation page holds, each inside the strip's view.
void ExpectStripInItsView(const std::string& view, const std::string& what) {
    engine::Scene* garage = engine::SceneManager::GetSceneByName("Garage");
    GameObject* box = garage->Find("Canvas/Pages/Customize/" + view);
    ASSERT_NE(box, nullptr) << view;
    UiLayout layout;
    layout.BuildAtReferenceSize();
    const UiRect* frame = layout.RectOf(box);
    ASSERT_NE(frame, nullptr) << view;
    int items = 0;
    for (Transform* item : Children(box->transform()->Find("Content"))) {
        if (!item->gameObject()->activeInHierarchy()) continue;
        const UiRect* r = layout.RectOf(item->gameObject());
        ASSERT_NE(r, nullptr) << item->gameObject()->Path();
        ++items;
        EXPECT_TRUE(Within(*r, *frame))
            << what << ": " << item->gameObject()->name << " " << Describe(*r) << " lies outside "
            << view << " " << Describe(*frame);
    }
    EXPECT_GT(items, 0) << what << ": " << view << " is empty";
}

// Every shipped model on the customisation page: its category strip, the part strip of each
// category, and the rim and tire strips.
TEST_F(LayoutContentTest, EveryStripItemOfEveryShippedModelLiesInItsView) {
    std::vector<std::string> models;
    for (const auto& f :
         std::filesystem::directory_iterator(ContentRoot() + "/Resources/MainVehicles"))
        if (f.path().extension() == ".json") models.push_back(f.path().stem().string());
    std::sort(models.begin(), models.end());
    ASSERT_FALSE(models.empty());
    for (const std::string& model : models) {
        SCOPED_TRACE(model);
        engine::Scene* garage = Load("Garage", 1);
        ASSERT_NE(garage, nullptr);
        // No owned slot: the page spawns nothing, and shows the model put on its stage.
        Data::current.selectedVehicle = 0;
        GameObject* copy = engine::Instantiate(
            engine::Resources::LoadPrefab("MainVehicles/" + model), engine::Vector3(0, 1, 0),
            engine::Quaternion::identity(), garage->Find("WorkshopStage/Vehicle")->transform());
        copy->name += "_savedindex-0";
        engine::Engine::Step();
        for (const char* other : GaragePage::kObjects)
            if (GameObject* go = garage->Find(other)) go->SetActive(false);
        GameObject* page = garage->Find("Canvas/Pages/Customize");
        page->SetActive(true);
        engine::Engine::Step();
        // The page's own buttons: each category item, then the rims and tires menus.
        const auto tap = [&](const std::string& path) {
            GameObject* button = garage->Find("Canvas/Pages/Customize/" + path);
            EXPECT_NE(button, nullptr) << path;
            if (button) engine::EventSystem::Tap(button);
            engine::Engine::Step();
            engine::Engine::Step();
        };
        const int categories =
            static_cast<int>(copy->GetComponent<VehicleBuilder>()->bodyMods.size());
        if (categories > 0) ExpectStripInItsView("CategoriesView", "the categories");
        for (int c = 0; c < categories; ++c) {
            tap("CategoriesView/Content/OptionItem" + std::to_string(c));
            ExpectStripInItsView("ItemsView", "category " + std::to_string(c));
        }
        for (const char* menu : {"Rims", "Tires"}) {
            tap(std::string("Sidebar/") + menu);
            ExpectStripInItsView("ItemsView", menu);
        }
        Data::current.selectedVehicle = -1;
    }
}

// What a drive never shows at once: one of each set at a time.
const std::vector<std::vector<std::vector<std::string>>> kAlternatives = {
    // free roam's challenge panels in the order a run shows them, each with the crate panel
    // that a crate may show beside it, or the career's countdown
    {{"Canvas/Game/LevelInfo", "Canvas/Game/CrateHolder"},
     {"Canvas/Game/LevelStarted", "Canvas/Game/CrateHolder"},
     {"Canvas/Game/LevelTimer", "Canvas/Game/CrateHolder"},
     {"Canvas/Game/LevelCompleted", "Canvas/Game/CrateHolder"},
     {"Canvas/CareerTimer"}},
    // the steering setting: arrows or the wheel
    {{"Canvas/Game/Left", "Canvas/Game/Right"}, {"Canvas/Game/SteeringWheel"}},
    // the gas setting: pedal or slider
    {{"Canvas/Game/Gas"}, {"Canvas/Game/SliderGas"}},
    {{"Canvas/Game/RPMShown"}, {"Canvas/Game/RPMHidden"}},
};

// The drive's dialogs and loading screens, each over the whole screen.
const std::set<std::string> kDialogs = {"Canvas/PauseDialog", "Canvas/CareerFailed",
                                        "Canvas/CareerCompleted", "Canvas/Leaving",
                                        "Canvas/Loading"};

TEST_F(LayoutContentTest, EveryDrivePanelReads) {
    engine::Scene* game = Load("Game", 0);
    ASSERT_NE(game, nullptr);
    GameObject* canvas = game->Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    size_t views = 0;
    for (const auto& set : kAlternatives) views = std::max(views, set.size());
    for (size_t view = 0; view < views; ++view) {
        std::set<std::string> hidden = kDialogs;
        std::string shown;
        for (const auto& set : kAlternatives) {
            const std::vector<std::string>& chosen = set[std::min(view, set.size() - 1)];
            for (const auto& member : set) hidden.insert(member.begin(), member.end());
            for (const std::string& path : chosen) {
                hidden.erase(path);
                shown += " " + path;
            }
        }
        ShowAll(canvas, hidden);
        CheckView("the drive with" + shown);
    }
    // Each dialog over the drive.
    for (const std::string& dialog : kDialogs) {
        ShowAll(game->Find(dialog));
        CheckView("the drive under " + dialog);
        game->Find(dialog)->SetActive(false);
    }

    // The terrain's map lies over the drive's controls while it shows, where the challenge's
    // panels would be.
    engine::SceneManager::LoadScene("Terrain1", engine::LoadSceneMode::Additive);
    engine::Engine::Step();
    engine::Scene* terrain = engine::SceneManager::GetSceneByName("Terrain1");
    ASSERT_TRUE(terrain && terrain->isLoaded());
    GameObject* map = terrain->Find("Map");
    ASSERT_NE(map, nullptr);
    std::set<std::string> hidden = kDialogs;
    for (const auto& set : kAlternatives)
        for (size_t k = 1; k < set.size(); ++k) hidden.insert(set[k].begin(), set[k].end());
    for (const auto& mode : kAlternatives[0]) hidden.insert(mode.begin(), mode.end());
    ShowAll(canvas, hidden);
    ShowAll(map);
    CheckView("the drive with the map");
}

}  // namespace
}  // namespace content_testing
