#pragma once
// Static helpers used across the game: child lookup, the saved index of a spawned vehicle,
// colour text, gold prices, the stat curves and slider limits of the tuning screens, the
// challenge clock text, axle display names and body-mod thumbnail paths.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

class Helper {
public:
    // `name` as a direct child or "a/b" path below `aParent`; failing that, the same search
    // below each child in turn, depth first, so the first hit in child order wins.
    static engine::Transform* GetChild(engine::Transform* aParent, std::string_view name);

    // Descendants of `parent` (not `parent` itself) in pre-order: those whose name contains
    // `name` when `useContains`, otherwise all of them when `getAllChildren`, otherwise those
    // named exactly `name`. Each call returns a list of its own.
    static std::vector<engine::Ref<engine::Transform>> GetChildren(engine::Transform* parent,
                                                                   const std::string& name,
                                                                   bool useContains,
                                                                   bool getAllChildren);
    // The walk behind GetChildren, appending to `into`.
    static void GetAllChildren(engine::Transform* parent, const std::string& name, bool useContains,
                               bool getAllChildren,
                               std::vector<engine::Ref<engine::Transform>>& into);

    // The name of a copy of an owned vehicle's model spawned from `slot`: `name`, then
    // "_savedindex-" and the slot, which GetIndex reads back.
    static std::string SavedIndexName(const std::string& name, int slot);
    // The owned slot after "savedindex-" in a spawned vehicle's name; -1 when there is none or
    // it is not a 32-bit whole number.
    static int GetIndex(const std::string& name);
    // A 32-bit whole number (surrounding white space and a sign allowed), or 0.
    static int StringToInt(const std::string& num);
    // The text with its ASCII letters in lower case, for names compared in any letter case.
    static std::string ToLower(std::string text);

    // "#RRGGBB" or "#RRGGBBAA" in either case; anything else gives transparent black.
    static engine::Color StringToColor(const std::string& c);
    // "#RRGGBB" (or "#RRGGBBAA" with displayAlpha) in upper-case hexadecimal.
    static std::string ColorToString(engine::Color32 color, bool displayAlpha = false);
    static std::string ColorToString(engine::Color color, bool displayAlpha = false);

    // Gold price of a money price: divided by 200, rounded toward zero.
    static int MoneyToGold(int price);

    // Stat values of owned slot `index` from its bought stages (options 0 to 2 power, 3 grip,
    // 4 weight, 5 durability). With maxStages below 1 they give `start`.
    static float CalculatePower(int index, int start, int max, int maxStages);
    static float CalculateGrip(int index, float start, float max, int maxStages);
    static float CalculateWeight(int index, int start, int max, int maxStages);
    static float CalculateDurability(int index, float start, float max, int maxStages);

    // Slider limits of the tuning screens after `currentStage` of `maxStages` stages. `index`
    // does not enter; with maxStages below 0 they give the start value.
    static float CalculateMaxStageValue(int index, float start, float max, int currentStage,
                                        int maxStages);
    static float CalculateMinSize(int index, float start, float min, int currentStage,
                                  int maxStages);
    static float CalculateMin(float defaultValue, float min, int currentStage, int maxStages);
    static int CalculateRimSizeMin(int index, float start, float max, int currentStage,
                                   int maxStages);
    static int CalculateSpringForceMin(int index, float start, float max, int currentStage,
                                       int maxStages);
    static int CalculateDampingMin(int defaultValue, int pomak, int currentStage, int maxStages);
    static int CalculateDampingMax(int defaultValue, int pomak, int currentStage, int maxStages);

    // "mm:ss:hh", each at least two digits.
    static std::string FormatTime(float timeToFormat);
    // Display name of an axle type.
    static std::string FilterAxleName(const std::string& nameOriginal);
    // Path below "Thumbs/" of the thumbnail of body-mod part `name` in category `modName` on
    // the model `vehicleName` (a copy's name is fine: the text from its first "(" is dropped).
    static std::string PartSpriteName(const std::string& name, const std::string& modName,
                                      const std::string& vehicleName);
};
