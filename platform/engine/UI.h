#pragma once
// User-interface widgets: components holding state, and the event system that hands pointer
// events to them. Nothing is drawn; the front end reads pages, texts and values from this state.
//
// Pointer events go to the components of one object that implement PointerHandler (active and
// enabled ones): the target's own, or else those of its nearest ancestor that has any. So a tap
// on a label inside a button reaches the button.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {

// A picture cut from a texture, carried as data: {"type": "Sprite", "texture": "...",
// "rect": [w, h]}.
class Sprite : public Asset {
public:
    std::string texture;
    Vector2 rect;  // size in pixels
};

// The root of a tree of widgets; widgets under a disabled canvas are not shown.
class Canvas : public Behaviour {};

// Layout of a widget relative to its parent's rectangle; it sits next to the Transform.
class RectTransform : public Component {
public:
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100.0f, 100.0f};
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Graphic : public Behaviour {
public:
    Color color = Color::white();
    // Catches pointer events. A shown graphic that catches them and stretches over its parent
    // (anchors (0, 0) to (1, 1)) is a layer across the screen: a tap on anything drawn before
    // it lands on the layer instead.
    bool raycastTarget = true;
};

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    // "type" names the component in scene data, so the field is named for what it holds.
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;

    float fillAmount() const { return fillAmount_; }
    // Clamped to [0, 1].
    void SetFillAmount(float amount);

private:
    float fillAmount_ = 1.0f;
};

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
};

// ---- pointer events ----

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;
    Vector2 delta;  // movement since the previous drag event
    int clickCount = 0;
    bool dragging = false;
    Ref<GameObject> pointerPress;  // the object that took the pointer down
    Ref<GameObject> pointerDrag;   // the object being dragged
};

// Mixed into a component (a widget or any behaviour) to receive pointer events.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(PointerEventData&) {}
    virtual void OnPointerUp(PointerEventData&) {}
    virtual void OnPointerExit(PointerEventData&) {}
    virtual void OnPointerClick(PointerEventData&) {}
    virtual void OnBeginDrag(PointerEventData&) {}
    virtual void OnDrag(PointerEventData&) {}
    virtual void OnEndDrag(PointerEventData&) {}
};

// ---- controls ----

class Selectable : public Behaviour, public PointerHandler {
public:
    bool interactable = true;
    bool IsInteractable() const { return interactable; }
};

class Button : public Selectable {
public:
    Event<> onClick;
    // Clicks only while active, enabled and interactable.
    void OnPointerClick(PointerEventData&) override;
};

// The press and the release of the pointer on its object as events bound in data, for a control
// that acts while it is held (beside a Button, whose onClick runs on a release over it). The
// release goes to the object pressed, wherever the pointer is let go. Nothing runs while it is
// inactive or disabled, or while a control on its object is not interactable.
class PointerEvents : public Behaviour, public PointerHandler {
public:
    Event<> onPointerDown;
    Event<> onPointerUp;
    void OnPointerDown(PointerEventData&) override;
    void OnPointerUp(PointerEventData&) override;

private:
    bool Listens() const;
};

// The value stays within [minValue, maxValue] and is rounded (halves to even) with
// wholeNumbers. onValueChanged fires on every change of the value, whoever made it, and only on
// a change. Values loaded from data never notify; a stored value outside the limits is brought
// within them when the slider first wakes.
class Slider : public Selectable {
public:
    Event<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float v);

    // Changing the limits or the rounding re-applies them to the value, with notification.
    float minValue() const { return minValue_; }
    void SetMinValue(float v);
    float maxValue() const { return maxValue_; }
    void SetMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool v);

    void Awake() override;

private:
    friend class UIReflection;
    float Clamp(float v) const;
    void Set(float v, bool notify);
    template <class Change>
    void ChangeLimits(Change change);

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
};

// A colour chooser drawn as a field: hue runs across it (red at the left edge round to red at
// the right), brightness up it (black at the bottom, the pure hue halfway, white at the top).
// onValueChanged fires only when the colour really changes, whoever changed it; a colour loaded
// from data or set without notification never fires it.
class ColorPicker : public Selectable {
public:
    Event<Color> onValueChanged;

    Color color() const { return color_; }
    void SetColor(Color c);
    void SetColorWithoutNotify(Color c);

    // The colour at a point of the field, each coordinate from 0 to 1 (kept within them).
    static Color ColorAt(float hue, float brightness);
    // Where a colour lies on the field (hue, brightness); a colour the field does not hold (a
    // grey, a pale one) gives the point of the nearest in hue and lightness.
    static Vector2 PointOf(Color c);
    // Picks the colour under a point of the field, with notification; a pointer press and a
    // drag on the field end up here.
    void PickAt(float hue, float brightness);

private:
    friend class UIReflection;
    void Set(Color c, bool notify);

    Color color_ = Color::white();
};

class ToggleGroup;

// A switch; a click flips it. In a group, turning one toggle on turns the others off first.
class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Notifies only on a change. Turning the group's only "on" toggle off is refused unless the
    // group allows switching off.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    ToggleGroup* group() const { return group_.Get(); }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData&) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UIReflection;
    friend class ToggleGroup;
    void Set(bool on, bool notify);

    bool isOn_ = true;
    Ref<ToggleGroup> group_;
};

// Toggles register with their group while they are active and enabled.
class ToggleGroup : public Behaviour {
public:
    bool allowSwitchOff = false;

    // Turns every other registered toggle off, notifying each when `notify`.
    void NotifyToggleOn(Toggle* toggle, bool notify = true);
    bool AnyTogglesOn() const;
    // The registered toggles that are on, in registration order.
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);
    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);

private:
    std::vector<Ref<Toggle>> toggles_;
};

// A choice among texts; the value is the index of the chosen one.
class Dropdown : public Selectable {
public:
    std::vector<std::string> options;
    Ref<Text> captionText;  // shows the chosen option when set
    Event<int> onValueChanged;

    int value() const { return value_; }
    // Clamped to the options; ignored while there are none. Notifies only on a change.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    void RefreshShownValue();
    void AddOptions(const std::vector<std::string>& texts);
    // Removes every option; the value becomes 0 without notification.
    void ClearOptions();

    void Start() override;

private:
    friend class UIReflection;
    void Set(int index, bool notify);
    int value_ = 0;
};

class InputField : public Selectable {
public:
    int characterLimit = 0;  // in characters; 0 for none
    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    // Cut to characterLimit; notifies only on a change.
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);
    // The player finished editing.
    void EndEdit();

private:
    friend class UIReflection;
    void Set(const std::string& text, bool notify);
    std::string text_;
};

// The scene's event system: the selected control, and the entry points through which the front
// end (and tests) deliver pointer events. Each returns the object whose handlers received the
// event, or null when none did. Tap is down, up and click. An event aimed at an object under a
// shown layer across the screen (see Graphic) goes to the topmost such layer instead.
class EventSystem : public Behaviour {
public:
    // The first enabled event system; null when there is none.
    static EventSystem* current();

    GameObject* currentSelectedGameObject() const { return selected_.Get(); }
    void SetSelectedGameObject(GameObject* selected) { selected_ = selected; }

    // A pointer down also selects the nearest interactable control at or above the target (or
    // clears the selection).
    static GameObject* PointerDown(GameObject* target);
    static GameObject* PointerUp(GameObject* target);
    static GameObject* PointerClick(GameObject* target);
    static GameObject* PointerExit(GameObject* target);
    static GameObject* Tap(GameObject* target);
    static GameObject* BeginDrag(GameObject* target);
    static GameObject* Drag(GameObject* target, Vector2 delta);
    static GameObject* EndDrag(GameObject* target);
    // What a pointer aimed at `target` meets: the topmost layer across the screen drawn after
    // it (later in tree order, scenes in draw order), or `target` itself.
    static GameObject* HitTarget(GameObject* target);

    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<GameObject> selected_;
};

}  // namespace engine
