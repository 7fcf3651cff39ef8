/*
 * Holds the behaviour behind the widgets and the routing that brings pointer events to them. An
 * EventSystem entry point resolves what the pointer meets, climbs to the nearest object with live
 * handlers and calls them, and a widget's handler then changes its state through a private Set
 * that compares, stores and finally notifies. The setters with and without notification share that
 * Set, so limits and refusals apply to both. Toggles and their group work on each other's state,
 * and the enabled event systems sit in one process-wide list. Listeners may destroy or rearrange
 * objects, so loops that call them run over copies made of handles. The registrations at the end
 * load stored fields directly, and Awake, Start and OnEnable then bring the loaded state into
 * order.
 */
#include "platform/engine/UI.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"

namespace engine {

// ---------------- Image ----------------

void Image::SetFillAmount(float amount) {
    // NaN leaves the amount as it was, since it has no place in [0, 1].
    if (std::isnan(amount)) return;
    fillAmount_ = Mathf::Clamp01(amount);
}

// ---------------- Button ----------------

void Button::OnPointerClick(PointerEventData&) {
    // Dispatch leaves out inactive and disabled handlers but does not look at interactable. A
    // click on a non-interactable button therefore still ends here and is not passed on to an
    // ancestor.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

// ---------------- PointerEvents ----------------

bool PointerEvents::Listens() const {
    if (!isActiveAndEnabled()) return false;
    // One live control with interactable off silences the whole object. An object with no
    // Selectable at all listens as long as this component is active and enabled.
    for (const Selectable* control : gameObject()->GetComponents<Selectable>())
        if (control->IsAlive() && !control->IsInteractable()) return false;
    return true;
}

void PointerEvents::OnPointerDown(PointerEventData&) {
    if (Listens()) onPointerDown.Invoke();
}

void PointerEvents::OnPointerUp(PointerEventData&) {
    if (Listens()) onPointerUp.Invoke();
}

// ---------------- Slider ----------------

float Slider::Clamp(float v) const {
    v = Mathf::Clamp(v, minValue_, maxValue_);
    if (wholeNumbers_) v = std::nearbyint(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    // NaN is turned away first: it compares unequal even to itself, so once stored it would count
    // as a change on every later call.
    if (std::isnan(v)) return;
    const float old = value();
    value_ = Clamp(v);
    // The comparison uses the clamped value. With limits 0 to 1 and a value of 1, setting 5 clamps
    // to 1 and fires nothing.
    if (notify && value_ != old) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::normalizedValue() const {
    // Equal limits leave no span to measure the value against, so the answer is fixed at 0.
    if (minValue_ == maxValue_) return 0.0f;
    return Mathf::InverseLerp(minValue_, maxValue_, value());
}

void Slider::SetNormalizedValue(float v) {
    // The interpolated value still passes through Clamp. With limits 10 and 20, 0.25 gives 12.5,
    // which wholeNumbers rounds to 12 (half to even).
    SetValue(Mathf::Lerp(minValue_, maxValue_, v));
}

// Runs `change` on a limit or on the rounding, then fits the value again and notifies if it moved.
// The old value is read before the change so that the two can be compared: a value of 8 in 0 to 10
// becomes 5 when the maximum drops to 5, and onValueChanged fires with 5.
template <class Change>
void Slider::ChangeLimits(Change change) {
    const float old = value();
    change();
    value_ = Clamp(value_);
    if (value_ != old) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
    if (std::isnan(v) || v == minValue_) return;
    ChangeLimits([&] { minValue_ = v; });
}

void Slider::SetMaxValue(float v) {
    if (std::isnan(v) || v == maxValue_) return;
    ChangeLimits([&] { maxValue_ = v; });
}

void Slider::SetWholeNumbers(bool v) {
    if (v == wholeNumbers_) return;
    ChangeLimits([&] { wholeNumbers_ = v; });
}

// Data may hold a value outside the limits; it is brought within them silently.
void Slider::Awake() {
    value_ = Clamp(value_);
}

// ---------------- ColorPicker ----------------

void ColorPicker::Set(Color c, bool notify) {
    // A NaN in one channel rejects the whole colour, and the current one stays.
    if (std::isnan(c.r) || std::isnan(c.g) || std::isnan(c.b) || std::isnan(c.a)) return;
    if (c == color_) return;
    color_ = c;
    if (notify) onValueChanged.Invoke(color_);
}

void ColorPicker::SetColor(Color c) {
    Set(c, true);
}
void ColorPicker::SetColorWithoutNotify(Color c) {
    Set(c, false);
}

// Hue picks a pure colour, and brightness then blends it from black (0) through the pure colour
// (0.5) to white (1). For red, brightness 0.25 gives (0.5, 0, 0) and 0.75 gives (1, 0.5, 0.5). NaN
// counts as 0 for either coordinate.
Color ColorPicker::ColorAt(float hue, float brightness) {
    hue = std::isnan(hue) ? 0.0f : Mathf::Clamp01(hue);
    brightness = std::isnan(brightness) ? 0.0f : Mathf::Clamp01(brightness);
    // The pure hue: each channel a trapezoid over the hue circle, shifted by a third.
    const auto channel = [h = hue * 6.0f](float shift) {
        // At hue 0, h is 0: red gives |0 - 3| - 1 = 2, clamped to 1, while green (shift 4) and
        // blue (shift 2) both give 0. The fmod closes the circle, so hue 1 is red again.
        return Mathf::Clamp01(std::abs(std::fmod(h + shift, 6.0f) - 3.0f) - 1.0f);
    };
    const Color pure(channel(0.0f), channel(4.0f), channel(2.0f));
    if (brightness <= 0.5f) return Color::Lerp(Color::black(), pure, brightness * 2.0f);
    return Color::Lerp(pure, Color::white(), brightness * 2.0f - 1.0f);
}

// Works back from a colour to hue and lightness, the midpoint of its largest and smallest channel.
// Pure green has span 1, so h = 2 and the point is (1/3, 0.5).
Vector2 ColorPicker::PointOf(Color c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    const float lightness = Mathf::Clamp01((hi + lo) * 0.5f);
    const float span = hi - lo;
    // With equal channels there is no hue and span would be a zero divisor, so greys are placed at
    // the left edge.
    if (span <= 0.0f) return {0.0f, lightness};
    float h;
    // The largest channel selects the third of the circle. Adding 6 before fmod keeps reds that
    // lean to blue positive: (1, 0, 0.5) gives -0.5 + 6 = 5.5, a hue of about 0.917.
    if (hi == c.r)
        h = std::fmod((c.g - c.b) / span + 6.0f, 6.0f);
    else if (hi == c.g)
        h = (c.b - c.r) / span + 2.0f;
    else
        h = (c.r - c.g) / span + 4.0f;
    return {Mathf::Clamp01(h / 6.0f), lightness};
}

void ColorPicker::PickAt(float hue, float brightness) {
    SetColor(ColorAt(hue, brightness));
}

// ---------------- Toggle ----------------

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) return;
    ToggleGroup* g = group_.Get();
    // The group's rules hold only while both the group and this toggle are active and enabled;
    // otherwise the toggle flips freely.
    const bool inGroup = g && g->isActiveAndEnabled() && isActiveAndEnabled();
    // Switching off is refused unless another registered toggle is on, which keeps one chosen. The
    // refusal applies to the silent setter as well.
    if (inGroup && !on && !g->allowSwitchOff) {
        bool anotherOn = false;
        for (Toggle* t : g->ActiveToggles())
            if (t != this) anotherOn = true;
        if (!anotherOn) return;
    }
    isOn_ = on;
    // Listeners of the toggles switched off below may destroy this one, so it is checked through a
    // handle before its own event fires.
    Ref<Toggle> self = this;
    // The others go off (and say so) before this one reports on.
    if (inGroup && on) g->NotifyToggleOn(this, notify);
    if (notify && self) onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::SetGroup(ToggleGroup* newGroup) {
    // Leaves the old group before joining the new one, so the toggle is not listed in both. While
    // inactive or disabled it only remembers the group, and OnEnable registers it later.
    if (ToggleGroup* old = group_.Get()) old->UnregisterToggle(this);
    group_ = newGroup;
    if (!newGroup || !isActiveAndEnabled()) return;
    newGroup->RegisterToggle(this);
    if (isOn_) newGroup->NotifyToggleOn(this);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    // In a group without allowSwitchOff, a click on the only toggle that is on changes nothing,
    // because Set refuses it.
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    if (ToggleGroup* g = group_.Get()) {
        g->RegisterToggle(this);
        // The toggle enabled last wins: if two toggles of a group are stored as on, enabling the
        // second turns the first off and notifies the first's listeners.
        if (isOn_) g->NotifyToggleOn(this);
    }
}

void Toggle::OnDisable() {
    // The toggle keeps its isOn state but no longer counts in the group, so it neither blocks nor
    // permits switching another one off.
    if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(this);
}

// ---------------- ToggleGroup ----------------

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
    // Iterates over a copy because a listener may enable, disable or regroup toggles and so alter
    // toggles_. A toggle destroyed on the way reads as null from its handle and is skipped.
    auto toggles = toggles_;
    for (auto& ref : toggles) {
        Toggle* t = ref.Get();
        if (!t || t == toggle || !t->isOn_) continue;
        // Stored before the event, so a listener that looks at the toggle already finds it off.
        t->isOn_ = false;
        if (notify) t->onValueChanged.Invoke(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return !ActiveToggles().empty();
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& ref : toggles_)
        if (Toggle* t = ref.Get(); t && t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    auto toggles = toggles_;
    for (auto& ref : toggles) {
        Toggle* t = ref.Get();
        if (!t || !t->isOn_) continue;
        // Writes the field instead of calling Toggle::Set, which would refuse to turn off the last
        // one. The group thus ends with none on even when allowSwitchOff is false.
        t->isOn_ = false;
        if (notify) t->onValueChanged.Invoke(false);
    }
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (!toggle) return;
    // Drops handles of destroyed toggles, then adds this one only if it is not listed, so repeated
    // registration keeps its first position.
    std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
    if (std::find(toggles_.begin(), toggles_.end(), Ref<Toggle>(toggle)) == toggles_.end())
        toggles_.push_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    Ref<Toggle> ref = toggle;
    std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return t == ref || !t; });
}

// ---------------- Dropdown ----------------

void Dropdown::Set(int index, bool notify) {
    if (options.empty()) return;
    // With three options, an index of 7 becomes 2 and a negative one becomes 0.
    index = Mathf::Clamp(index, 0, static_cast<int>(options.size()) - 1);
    if (index == value_) return;
    value_ = index;
    // The caption is updated before the event, so listeners see the new text. Choosing the current
    // index returns earlier; code that edits options directly has to call RefreshShownValue
    // itself.
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::SetValue(int index) {
    Set(index, true);
}
void Dropdown::SetValueWithoutNotify(int index) {
    Set(index, false);
}

void Dropdown::RefreshShownValue() {
    Text* caption = captionText.Get();
    if (!caption) return;
    // The value may lie outside the options, as when the list is empty or data stored a larger
    // index. The caption is then blank.
    const bool inRange = value_ >= 0 && value_ < static_cast<int>(options.size());
    caption->text = inRange ? options[static_cast<size_t>(value_)] : std::string();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    options.insert(options.end(), texts.begin(), texts.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::Start() {
    // Loading sets the value without touching the caption, so it is brought into line here.
    RefreshShownValue();
}

// ---------------- InputField ----------------

namespace {
// Cuts UTF-8 text after `limit` characters, never inside one.
std::string CutToCharacters(const std::string& text, int limit) {
    if (limit <= 0) return text;
    int count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool continuation = (byte & 0xC0) == 0x80;
        // Counts the bytes that begin a character and cuts where the first one beyond the limit
        // starts. With limit 2, "aéb" (four bytes) is cut at byte 3 and gives "aé". A limit of 0
        // or less cuts nothing.
        if (!continuation && count++ == limit) return text.substr(0, i);
    }
    return text;
}
}  // namespace

void InputField::Set(const std::string& text, bool notify) {
    std::string cut = CutToCharacters(text, characterLimit);
    // Compared after the cut: with a limit of 3 and "abc" stored, setting "abcd" changes nothing
    // and fires nothing.
    if (cut == text_) return;
    text_ = std::move(cut);
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(const std::string& text) {
    Set(text, true);
}
void InputField::SetTextWithoutNotify(const std::string& text) {
    Set(text, false);
}
void InputField::EndEdit() {
    // Fires on each call, whether or not the text changed during the edit.
    onEndEdit.Invoke(text_);
}

// ---------------- EventSystem ----------------

namespace {
// Event systems in the order they were enabled, the front one being current. They are held as
// handles, so a destroyed one reads as null and is pruned.
std::vector<Ref<EventSystem>>& EnabledSystems() {
    static std::vector<Ref<EventSystem>> systems;
    return systems;
}

// Hands the event to the pointer handlers of the target, or of its nearest ancestor with any.
// Shown, catching pointer events and stretched over its parent, under an enabled canvas.
bool IsScreenLayer(const GameObject* go) {
    if (!go->activeInHierarchy()) return false;
    const auto* rect = go->GetComponent<RectTransform>();
    // Only the anchors decide, compared exactly; sizeDelta and anchoredPosition play no part.
    if (!rect || rect->anchorMin != Vector2(0, 0) || rect->anchorMax != Vector2(1, 1)) return false;
    bool catches = false;
    for (const Graphic* g : go->GetComponents<Graphic>())
        catches = catches || (g->isActiveAndEnabled() && g->raycastTarget);
    if (!catches) return false;
    const Canvas* canvas = go->GetComponentInParent<Canvas>();
    return canvas && canvas->isActiveAndEnabled();
}

// Finds what the pointer meets, then climbs from there until an object has at least one active,
// enabled handler. That object takes the event for good, even if its handlers choose to ignore it.
// Null means that the target was missing or inactive, or that no handler was found up to the root.
template <class Fn>
GameObject* Dispatch(GameObject* aimed, PointerEventData& data, Fn call) {
    GameObject* target = EventSystem::HitTarget(aimed);
    if (!target || !target->IsAlive() || !target->activeInHierarchy()) return nullptr;
    for (Transform* t = target->transform(); t; t = t->parent()) {
        GameObject* go = t->gameObject();
        // Handlers are gathered before the first call, since a call may add or destroy components.
        // Each handle is checked again just before its turn.
        std::vector<Ref<Component>> handlers;
        for (auto& c : go->components()) {
            // PointerHandler is not a Component, so the cast goes across from the component's
            // dynamic type to its mixin.
            if (!c->IsAlive() || !dynamic_cast<PointerHandler*>(c.get())) continue;
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->isActiveAndEnabled())
                continue;
            handlers.push_back(c.get());
        }
        if (handlers.empty()) continue;
        for (auto& ref : handlers)
            if (Component* c = ref.Get()) call(*dynamic_cast<PointerHandler*>(c), data);
        return go;
    }
    return nullptr;
}

// pointerPress names the object passed in; the handlers that receive the data may sit on an
// ancestor of it or on a covering layer.
PointerEventData DataFor(GameObject* target) {
    PointerEventData data;
    data.pointerPress = target;
    return data;
}
}  // namespace

EventSystem* EventSystem::current() {
    auto& systems = EnabledSystems();
    std::erase_if(systems, [](const Ref<EventSystem>& s) { return !s; });
    return systems.empty() ? nullptr : systems.front().Get();
}

void EventSystem::OnEnable() {
    auto& systems = EnabledSystems();
    // A system that is disabled and enabled again goes to the back of the list, behind those that
    // stayed enabled.
    if (std::find(systems.begin(), systems.end(), Ref<EventSystem>(this)) == systems.end())
        systems.push_back(this);
}

void EventSystem::OnDisable() {
    Ref<EventSystem> self = this;
    std::erase_if(EnabledSystems(), [&](const Ref<EventSystem>& s) { return s == self || !s; });
}

GameObject* EventSystem::PointerDown(GameObject* aimed) {
    // Resolved here as well as in Dispatch, so that the selection and the handlers concern the
    // same object.
    GameObject* target = HitTarget(aimed);
    if (!target || !target->IsAlive() || !target->activeInHierarchy()) return nullptr;
    if (EventSystem* system = current()) {
        // Just this one control is tested. If it is disabled or not interactable the selection is
        // cleared, with no search further up. Selection happens before the handlers run, so they
        // already see the new one.
        auto* control = target->GetComponentInParent<Selectable>();
        const bool selectable =
            control && control->isActiveAndEnabled() && control->IsInteractable();
        system->SetSelectedGameObject(selectable ? control->gameObject() : nullptr);
    }
    PointerEventData data = DataFor(target);
    return Dispatch(target, data,
                    [](PointerHandler& h, PointerEventData& d) { h.OnPointerDown(d); });
}

GameObject* EventSystem::PointerUp(GameObject* target) {
    PointerEventData data = DataFor(target);
    return Dispatch(target, data, [](PointerHandler& h, PointerEventData& d) { h.OnPointerUp(d); });
}

GameObject* EventSystem::PointerClick(GameObject* target) {
    PointerEventData data = DataFor(target);
    data.clickCount = 1;
    return Dispatch(target, data,
                    [](PointerHandler& h, PointerEventData& d) { h.OnPointerClick(d); });
}

GameObject* EventSystem::PointerExit(GameObject* target) {
    // The data stays at its defaults here: an exit carries no pressed object.
    PointerEventData data;
    return Dispatch(target, data,
                    [](PointerHandler& h, PointerEventData& d) { h.OnPointerExit(d); });
}

// Walks the scenes in draw order, parents before children, and keeps the last layer met after the
// target. If the target is followed by sibling layers B and then C, the result is C. A target that
// the walk never reaches, such as an inactive one, is returned unchanged.
GameObject* EventSystem::HitTarget(GameObject* target) {
    if (!target || !target->IsAlive()) return target;
    GameObject* hit = target;
    bool passed = false;
    const auto walk = [&](auto& self, GameObject* go) -> void {
        // Skips the whole subtree, so nothing under an inactive or dying object can cover the
        // target.
        if (go->isDestroyPending() || !go->activeInHierarchy()) return;
        if (go == target) {
            // The target's ancestors were visited before this was set, so a panel that contains
            // the target does not count as covering it.
            passed = true;
            return;  // what is below the target is part of it
        }
        if (passed && IsScreenLayer(go)) hit = go;
        for (auto& child : go->transform()->children()) self(self, child.get());
    };
    for (Scene* scene : SceneManager::ScenesInDrawOrder()) {
        if (!scene->isLoaded()) continue;
        for (GameObject* root : scene->GetRootGameObjects()) walk(walk, root);
    }
    return hit;
}

GameObject* EventSystem::Tap(GameObject* target) {
    // The down or up handlers may destroy the target; the handle then gives null and the remaining
    // steps reach nothing. Each step also resolves the hit anew, so a layer opened by the down
    // receives the up and the click.
    Ref<GameObject> ref = target;
    PointerDown(target);
    PointerUp(ref.Get());
    return PointerClick(ref.Get());
}

GameObject* EventSystem::BeginDrag(GameObject* target) {
    PointerEventData data = DataFor(target);
    data.pointerDrag = target;
    data.dragging = true;
    return Dispatch(target, data, [](PointerHandler& h, PointerEventData& d) { h.OnBeginDrag(d); });
}

GameObject* EventSystem::Drag(GameObject* target, Vector2 delta) {
    PointerEventData data = DataFor(target);
    data.pointerDrag = target;
    data.dragging = true;
    data.delta = delta;
    return Dispatch(target, data, [](PointerHandler& h, PointerEventData& d) { h.OnDrag(d); });
}

// Unlike the other two drag calls, this one leaves dragging false, so handlers see the drag as
// over.
GameObject* EventSystem::EndDrag(GameObject* target) {
    PointerEventData data = DataFor(target);
    data.pointerDrag = target;
    return Dispatch(target, data, [](PointerHandler& h, PointerEventData& d) { h.OnEndDrag(d); });
}

// ---------------- registration ----------------

ENGINE_ENUM_NAMES(TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft",
                  "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
ENGINE_ENUM_NAMES(ImageType, "Simple", "Sliced", "Tiled", "Filled");
ENGINE_ENUM_NAMES(FillMethod, "Horizontal", "Vertical", "Radial90", "Radial180", "Radial360");

// Loads the widgets' stored state as it is, bypassing the notifying setters.
class UIReflection {
public:
    // Slider names this class as a friend, which gives access to its private fields. Stored values
    // arrive unclamped and without an event, and Slider::Awake fits them to the limits.
    static void Register(TypeBuilder<Slider>& t) {
        t.Field("minValue", &Slider::minValue_);
        t.Field("maxValue", &Slider::maxValue_);
        t.Field("wholeNumbers", &Slider::wholeNumbers_);
        t.Field("value", &Slider::value_);
        t.Field("onValueChanged", &Slider::onValueChanged);
    }
    static void Register(TypeBuilder<ColorPicker>& t) {
        t.Field("color", &ColorPicker::color_);
        t.Field("onValueChanged", &ColorPicker::onValueChanged);
    }
    static void Register(TypeBuilder<Toggle>& t) {
        // Stored directly, so several toggles of one group can be loaded as on; OnEnable settles
        // which one stays.
        t.Field("isOn", &Toggle::isOn_);
        t.Field("group", &Toggle::group_);
        t.Field("onValueChanged", &Toggle::onValueChanged);
    }
    static void Register(TypeBuilder<Dropdown>& t) {
        t.Field("options", &Dropdown::options);
        t.Field("value", &Dropdown::value_);
        t.Field("captionText", &Dropdown::captionText);
        t.Field("onValueChanged", &Dropdown::onValueChanged);
    }
    static void Register(TypeBuilder<InputField>& t) {
        // A loaded text is not cut to characterLimit; the limit applies when the text is next set.
        t.Field("text", &InputField::text_);
        t.Field("characterLimit", &InputField::characterLimit);
        t.Field("onValueChanged", &InputField::onValueChanged);
        t.Field("onEndEdit", &InputField::onEndEdit);
    }
};

ENGINE_REFLECT(Sprite, Asset) {
    t.Field("texture", &Sprite::texture);
    t.Field("rect", &Sprite::rect);
}
ENGINE_REFLECT(Canvas, Behaviour) {}
ENGINE_REFLECT(RectTransform, Component) {
    t.Field("pivot", &RectTransform::pivot);
    t.Field("anchorMin", &RectTransform::anchorMin);
    t.Field("anchorMax", &RectTransform::anchorMax);
    t.Field("anchoredPosition", &RectTransform::anchoredPosition);
    t.Field("sizeDelta", &RectTransform::sizeDelta);
}
ENGINE_REFLECT(Graphic, Behaviour) {
    t.Field("color", &Graphic::color);
    t.Field("raycastTarget", &Graphic::raycastTarget);
}
ENGINE_REFLECT(Image, Graphic) {
    t.Field("sprite", &Image::sprite);
    t.Field("imageType", &Image::imageType);
    t.Field("fillMethod", &Image::fillMethod);
    t.Field("fillOrigin", &Image::fillOrigin);
    t.Field("fillClockwise", &Image::fillClockwise);
    // Registered through the setter rather than the field, so a loaded amount is clamped to [0, 1]
    // too.
    t.Property<float>("fillAmount", &Image::fillAmount, &Image::SetFillAmount);
}
ENGINE_REFLECT(Text, Graphic) {
    t.Field("text", &Text::text);
    t.Field("fontSize", &Text::fontSize);
    t.Field("alignment", &Text::alignment);
}
ENGINE_REFLECT(Selectable, Behaviour) {
    t.Field("interactable", &Selectable::interactable);
}
ENGINE_REFLECT(Button, Selectable) {
    t.Field("onClick", &Button::onClick);
}
ENGINE_REFLECT(PointerEvents, Behaviour) {
    t.Field("onPointerDown", &PointerEvents::onPointerDown);
    t.Field("onPointerUp", &PointerEvents::onPointerUp);
}
ENGINE_REFLECT(Slider, Selectable) {
    UIReflection::Register(t);
}
ENGINE_REFLECT(ColorPicker, Selectable) {
    UIReflection::Register(t);
}
ENGINE_REFLECT(Toggle, Selectable) {
    UIReflection::Register(t);
}
ENGINE_REFLECT(ToggleGroup, Behaviour) {
    t.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}
ENGINE_REFLECT(Dropdown, Selectable) {
    UIReflection::Register(t);
}
ENGINE_REFLECT(InputField, Selectable) {
    UIReflection::Register(t);
}
ENGINE_REFLECT(EventSystem, Behaviour) {}

}  // namespace engine
