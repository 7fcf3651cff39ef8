/*
 * Collects stateless helpers for the rest of the game: searching transform trees, reading and
 * writing numbers, colours and slot numbers as text, working out upgraded vehicle stats, and
 * choosing thumbnail paths for parts. The power, grip, weight and durability curves read the
 * bought stages from SaveSystem through Stages, while the slider limits take the stage as an
 * argument. Text that cannot be parsed gives a fixed fallback, not an error. PartSpriteName
 * reduces its names to a PartNames record and walks kThumbRules in order until one rule matches.
 */
#include "core/Helper.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string_view>

#include "core/SaveSystem.h"

// The stat curves and the clock text are defined step by step in single precision; fast-math,
// a fused multiply-add or a wider evaluation would change results in the last place.
#if defined(__FAST_MATH__)
#error "the game's curves need exact IEEE arithmetic: build without -ffast-math"
#endif
// A value of 2, as with x87 floating point, means that intermediate results are kept in long
// double, and the build stops here.
static_assert(FLT_EVAL_METHOD == 0, "float expressions must be evaluated in float");
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("fp-contract=off")
#endif

using engine::Ref;
using engine::Transform;

namespace {

// What a spawned copy's name carries before its owned slot.
constexpr std::string_view kSavedIndexMarker = "_savedindex-";

// The range from tab to carriage return also takes in line feed, vertical tab and form feed.
// Unlike std::isspace, the test does not depend on the locale and accepts negative char values.
bool IsSpace(char ch) {
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

// Optional white space, an optional sign, decimal digits, optional white space; nothing else,
// and the value must fit in 32 bits.
std::optional<int> ParseInt32(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    // Either sign is consumed by the i++, but only a minus sets the flag. A second sign is not a
    // digit, so "+-5" fails at the empty-digits test below.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const size_t digitsStart = i;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Testing after each digit keeps the 64-bit value from overflowing, however long the text
        // is. The extra 1 lets 2147483648 through, because "-2147483648" is valid; without the
        // minus, the range test at the end rejects it.
        if (value > int64_t{std::numeric_limits<int>::max()} + 1) return std::nullopt;
    }
    // Empty text, blanks alone and a lone sign all end here.
    if (i == digitsStart) return std::nullopt;
    while (i < text.size() && IsSpace(text[i])) ++i;
    // Anything left over makes the whole text invalid: "12 " gives 12, but "12a" gives no value.
    if (i != text.size()) return std::nullopt;
    if (negative) value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

// Float to whole number toward zero, held to the 32-bit range (NaN gives 0) so that odd
// content cannot make the conversion undefined.
int Trunc(float value) {
    if (std::isnan(value)) return 0;
    // The bound is 2 to the 31st, which a float holds exactly. The largest int, 2147483647, has no
    // exact float, so the test uses >= against the next power of two.
    if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// 32-bit wrapping arithmetic, as the game's whole numbers behave.
int Wrap(int64_t value) {
    // The unsigned casts keep the low 32 bits, so 2147483648 becomes -2147483648. Callers do their
    // sums in int64_t first, since overflow in int itself would be undefined.
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// Options 0 to 2 feed the power curve, 3 the grip, 4 the weight and 5 the durability. These
// numbers index saved data, so changing one makes a curve read another upgrade's stages.
int Stages(int index, int option) {
    return SaveSystem::OwnedVehiclePowerStageGet(index, option);
}

// Changes only A to Z, whatever the locale, so rule matching gives the same result on every
// system. Other bytes, such as those of UTF-8 letters, pass through as they are.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& ch : out)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return out;
}

std::string Trim(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

// At least two digits, as "D2" writes them ("-05" for -5).
std::string TwoDigits(int value) {
    // Widened first because the smallest int has no positive counterpart in 32 bits, and negating
    // it there would overflow.
    const int64_t wide = value;
    const uint64_t magnitude = static_cast<uint64_t>(wide < 0 ? -wide : wide);
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 2) digits.insert(0, 1, '0');
    return wide < 0 ? "-" + digits : digits;
}

// Depth first, with a node listed before its own descendants. The starting node is not tested, and
// the search goes on below a match, so nested matches are listed too. When useContains is set it
// decides alone and getAllChildren has no effect; an empty name then matches every node.
void Walk(Transform* node, const std::string& name, bool useContains, bool getAllChildren,
          std::vector<Ref<Transform>>& into) {
    for (auto& child : node->children()) {
        const std::string& childName = child->name;
        const bool match = useContains ? childName.find(name) != std::string::npos
                                       : getAllChildren || childName == name;
        if (match) into.emplace_back(child->transform());
        Walk(child->transform(), name, useContains, getAllChildren, into);
    }
}

// ---- thumbnail rules ----

struct PartNames {
    std::string n;       // part name, lower case
    std::string m;       // category name, lower case
    std::string v;       // model name before any copy marker, lower case, trimmed
    int number = 0;      // first run of digits in n, 0 when none or too large
    std::string digits;  // that run as written

    // A plain substring test, so a short search text matches widely: InN("2") is true for
    // "original_2" and for "original_12" alike.
    bool InN(std::string_view s) const { return n.find(s) != std::string::npos; }
    bool InM(std::string_view s) const { return m.find(s) != std::string::npos; }
};

// What follows a rule's fixed text.
enum class Tail { None, Number, Digits, Model };

// The lambdas in the table capture nothing, so they convert to plain function pointers. Since the
// first match wins, a narrow rule must stand above a wider one: "horns" also contains "horn", and
// placed below that row it would never be reached.
struct ThumbRule {
    bool (*when)(const PartNames&);
    const char* path;
    Tail tail;
};

// The short text "ex" counts only inside an exhaust category, as it could turn up in many other
// names. A part with both "exhaust" and "cage" in its name is refused by the first half, but still
// counts when its category is an exhaust one.
bool ExhaustPart(const PartNames& p) {
    return (p.InN("exhaust") && !p.InN("cage")) || (p.InN("ex") && p.InM("exhaust"));
}

// The first rule that matches wins, so the order is part of the rule set. The exhaust and
// spoiler rules come in two rows each: the stock part first, then the numbered ones.
const ThumbRule kThumbRules[] = {
    {[](const PartNames& p) { return p.InN("empty"); }, "none", Tail::None},
    {[](const PartNames& p) { return p.InN("winch"); }, "Winch/Winch", Tail::None},
    {[](const PartNames& p) { return p.InN("cage_1"); }, "Cages/C1", Tail::None},
    {[](const PartNames& p) { return p.InN("cage_2"); }, "Cages/C2", Tail::None},
    {[](const PartNames& p) { return p.InN("middle_cage"); }, "Cages/C3", Tail::None},
    {[](const PartNames& p) { return p.InN("front_cage"); }, "Cages/C4", Tail::None},
    {[](const PartNames& p) { return p.InN("rear_cage"); }, "Cages/C5", Tail::None},
    {[](const PartNames& p) { return p.InN("complete_cage"); }, "Cages/C6", Tail::None},
    {[](const PartNames& p) { return p.InN("cage_for_tarp"); }, "Cages/C7", Tail::None},
    {[](const PartNames& p) { return p.InN("tarp") && !p.InN("cage"); }, "Cages/C8", Tail::None},
    {[](const PartNames& p) { return p.InN("original") && p.InM("front") && p.InM("bumpers"); },
     "Front Bumpers/original_", Tail::Model},
    {[](const PartNames& p) { return !p.InN("original") && p.InM("front") && p.InM("bumpers"); },
     "Front Bumpers/FB", Tail::Number},
    {[](const PartNames& p) {
         // A 2 anywhere in the name moves an original rear bumper to the next rule, so these two
         // rules never match the same part.
         return p.InN("original") && !p.InN("2") && p.InM("rear") && p.InM("bumpers");
     },
     "Rear Bumpers/original_", Tail::Model},
    {[](const PartNames& p) {
         return p.InN("original") && p.InN("2") && p.InM("rear") && p.InM("bumpers");
     },
     "Rear Bumpers/original2_", Tail::Model},
    {[](const PartNames& p) { return !p.InN("original") && p.InM("rear") && p.InM("bumpers"); },
     "Rear Bumpers/RB", Tail::Number},
    {[](const PartNames& p) { return ExhaustPart(p) && p.InN("original"); }, "Exhausts/original_",
     Tail::Model},
    {[](const PartNames& p) { return ExhaustPart(p); }, "Exhausts/E", Tail::Digits},
    {[](const PartNames& p) { return p.InN("original") && p.InM("fenders"); }, "Fenders/original_",
     Tail::Model},
    {[](const PartNames& p) { return !p.InN("original") && p.InM("fenders"); }, "Fenders/F",
     Tail::Number},
    {[](const PartNames& p) { return p.InN("horns"); }, "Horns/H3", Tail::None},
    {[](const PartNames& p) { return p.InN("horn"); }, "Horns/H", Tail::Number},
    {[](const PartNames& p) { return p.InN("protection") && p.InM("plate"); },
     "Protection Plates/PP", Tail::None},
    {[](const PartNames& p) { return p.InN("truck_light"); }, "Lights/L1", Tail::None},
    {[](const PartNames& p) { return p.InN("led_lights"); }, "Lights/L2", Tail::None},
    {[](const PartNames& p) { return p.InN("headlights") && p.InM("roof"); }, "Lights/L3",
     Tail::None},
    {[](const PartNames& p) { return p.InN("police") && p.InM("roof"); }, "Lights/L4", Tail::None},
    {[](const PartNames& p) { return !p.InN("original") && p.InM("running") && p.InM("boards"); },
     "Running Boards/RB", Tail::Number},
    {[](const PartNames& p) { return p.InN("original") && p.InM("running") && p.InM("boards"); },
     "Running Boards/original_", Tail::Model},
    {[](const PartNames& p) { return p.InN("snorkel"); }, "Snorkels/S", Tail::Number},
    {[](const PartNames& p) {
         // Both spellings occur as part names, and either must come together with "protection".
         return (p.InN("windshield") || p.InN("windowshield")) && p.InN("protection");
     },
     "Windshield Protection/WP", Tail::None},
    {[](const PartNames& p) { return p.InM("lights") && !p.InM("roof"); }, "none", Tail::None},
    {[](const PartNames& p) { return p.InM("spare") && p.InM("wheel"); }, "sparewheel", Tail::None},
    {[](const PartNames& p) { return p.InM("doors"); }, "Doors/D", Tail::Number},
    {[](const PartNames& p) { return p.InM("spoiler") && p.InN("original"); }, "Spoilers/original_",
     Tail::Model},
    {[](const PartNames& p) { return p.InM("spoiler"); }, "Spoilers/SP", Tail::Number},
    {[](const PartNames& p) { return p.InM("supercharger"); }, "Superchargers/SC", Tail::Number},
    {[](const PartNames& p) { return p.InM("trumpet"); }, "Trumpets/T", Tail::None},
    {[](const PartNames& p) { return p.InM("roof") && p.InM("light") && p.InN("original"); },
     "Lights/original_", Tail::Model},
};

// Number and Digits differ in leading zeros and in the empty case. For "exhaust_03" Digits appends
// "03", where Number would append "3"; for a name without digits, Number appends "0" and Digits
// nothing.
std::string ThumbPath(const ThumbRule& rule, const PartNames& p) {
    switch (rule.tail) {
        case Tail::None:
            break;
        case Tail::Number:
            return rule.path + std::to_string(p.number);
        case Tail::Digits:
            return rule.path + p.digits;
        case Tail::Model:
            return rule.path + p.v;
    }
    return rule.path;
}

}  // namespace

// Each node's own Find is asked before the search goes down, so a hit there wins over one deeper
// in the tree. Below that the children are searched in order, each branch to its end before the
// next. A null parent or no match gives null.
Transform* Helper::GetChild(Transform* aParent, std::string_view name) {
    if (!aParent) return nullptr;
    if (Transform* hit = aParent->Find(name)) return hit;
    for (auto& child : aParent->children())
        if (Transform* hit = GetChild(child->transform(), name)) return hit;
    return nullptr;
}

std::vector<Ref<Transform>> Helper::GetChildren(Transform* parent, const std::string& name,
                                                bool useContains, bool getAllChildren) {
    std::vector<Ref<Transform>> list;
    GetAllChildren(parent, name, useContains, getAllChildren, list);
    return list;
}

// Matches are appended and `into` is not cleared, so one list can gather results from several
// parents. A null parent adds nothing.
void Helper::GetAllChildren(Transform* parent, const std::string& name, bool useContains,
                            bool getAllChildren, std::vector<Ref<Transform>>& into) {
    if (parent) Walk(parent, name, useContains, getAllChildren, into);
}

// "Truck" in slot 3 becomes "Truck_savedindex-3". GetIndex reads the slot back, and both build on
// kSavedIndexMarker, so a change to the marker reaches them together.
std::string Helper::SavedIndexName(const std::string& name, int slot) {
    return name + std::string(kSavedIndexMarker) + std::to_string(slot);
}

// Reads the text between the first marker and the next one, or the end of the name.
// "Truck_savedindex-3" gives 3; a name without the marker, or with other text after the number as
// in "Truck_savedindex-3(Clone)", gives -1.
int Helper::GetIndex(const std::string& name) {
    // The word alone, without the underscore that joins it to the model's name.
    static constexpr std::string_view kMarker = kSavedIndexMarker.substr(1);
    const size_t first = name.find(kMarker);
    if (first == std::string::npos) return -1;
    const size_t start = first + kMarker.size();
    const size_t second = name.find(kMarker, start);
    const std::string_view piece = std::string_view(name).substr(
        start, second == std::string::npos ? std::string_view::npos : second - start);
    return ParseInt32(piece).value_or(-1);
}

// Invalid or out-of-range text gives 0, so the caller cannot tell it from a real "0".
int Helper::StringToInt(const std::string& num) {
    return ParseInt32(num).value_or(0);
}

engine::Color Helper::StringToColor(const std::string& c) {
    engine::Color color;
    // Text that does not parse gives black with zero alpha, which is fully transparent.
    if (!engine::ColorUtility::TryParseHtmlString(c, color)) return {0, 0, 0, 0};
    return color;
}

std::string Helper::ColorToString(engine::Color32 color, bool displayAlpha) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "#";
    // Writes the high four bits and then the low four, so each channel takes exactly two digits:
    // 10 becomes "0A" and 255 becomes "FF".
    auto put = [&](uint8_t channel) {
        out += kHex[channel >> 4];
        out += kHex[channel & 0xF];
    };
    put(color.r);
    put(color.g);
    put(color.b);
    if (displayAlpha) put(color.a);
    return out;
}

std::string Helper::ColorToString(engine::Color color, bool displayAlpha) {
    return ColorToString(engine::Color32(color), displayAlpha);
}

// Whole-number division drops the remainder: 33000 gives 165, and a price below 200 gives 0.
int Helper::MoneyToGold(int price) {
    return price / 200;
}

// Each of three upgrades can add a third of the distance from start to max. With start 100, max
// 400 and 5 stages, the range is 100 and the step 20, so stages 5, 2 and 0 add 140 and give 240.
// The third is a whole number: with max 401 a full upgrade still ends at 400.
float Helper::CalculatePower(int index, int start, int max, int maxStages) {
    // Keeps the division below from meeting zero; a vehicle without stages stays at its starting
    // value.
    if (maxStages < 1) return static_cast<float>(start);
    const int range = static_cast<int>(std::llabs(int64_t{max} - start) / 3);
    const float step = static_cast<float>(range) / static_cast<float>(maxStages);
    float sum = 0.0f;
    for (int option = 0; option < 3; ++option)
        sum += step * static_cast<float>(Stages(index, option));
    return sum + static_cast<float>(start);
}

// A straight line from start, with the step kept as a float. From 1 to 2 in 4 stages, stage 2
// gives 1.5. The distance is taken as an absolute value, so the result rises even if max is below
// start.
float Helper::CalculateGrip(int index, float start, float max, int maxStages) {
    if (maxStages < 1) return start;
    return std::fabs(max - start) / static_cast<float>(maxStages) *
               static_cast<float>(Stages(index, 3)) +
           start;
}

// Upgrades take weight off, so max is the lightest value here. The step is a whole number: from
// 2000 to 1500 in 3 stages it is 166, and the last stage gives 1502, not 1500.
float Helper::CalculateWeight(int index, int start, int max, int maxStages) {
    if (maxStages < 1) return static_cast<float>(start);
    const int64_t step = std::llabs(int64_t{max} - start) / maxStages;
    return static_cast<float>(start) -
           static_cast<float>(step) * static_cast<float>(Stages(index, 4));
}

// The same line as CalculateGrip, read from option 5.
float Helper::CalculateDurability(int index, float start, float max, int maxStages) {
    if (maxStages < 1) return start;
    return std::fabs(max - start) / static_cast<float>(maxStages) *
               static_cast<float>(Stages(index, 5)) +
           start;
}

namespace {
// (maxStages + 1) and (currentStage + 1) as the float factors of the slider limits.
float Parts(int maxStages) {
    // Widened before the addition, so the largest int does not overflow.
    return static_cast<float>(int64_t{maxStages} + 1);
}
float Bought(int currentStage) {
    return static_cast<float>(int64_t{currentStage} + 1);
}
}  // namespace

// The distance is cut into maxStages + 1 parts, and stage 0 already has one of them. From 10 to 20
// with 4 stages a part is 2, so stage 0 gives 12 and stage 4 gives 20. The guard tests for below
// 0, not below 1, because zero stages still make one part while -1 would divide by zero.
float Helper::CalculateMaxStageValue(int, float start, float max, int currentStage, int maxStages) {
    if (maxStages < 0) return start;
    return std::fabs(max - start) / Parts(maxStages) * Bought(currentStage) + start;
}

// The mirror of CalculateMaxStageValue, moving down from start: from 10 to 5 with 4 stages, stage
// 0 gives 9 and stage 4 gives 5.
float Helper::CalculateMinSize(int, float start, float min, int currentStage, int maxStages) {
    if (maxStages < 0) return start;
    return start - std::fabs(start - min) / Parts(maxStages) * Bought(currentStage);
}

float Helper::CalculateMin(float defaultValue, float min, int currentStage, int maxStages) {
    if (maxStages < 0) return defaultValue;
    return defaultValue - std::fabs(defaultValue - min) / Parts(maxStages) * Bought(currentStage);
}

// The parts are cut from start itself; the limit argument is ignored. Start and reduction are
// truncated separately, which matters: for 18 with 4 stages, stage 0 takes off 3.6, cut to 3, and
// gives 15, where truncating the difference of 14.4 would give 14.
int Helper::CalculateRimSizeMin(int, float start, float, int currentStage, int maxStages) {
    if (maxStages < 0) return Trunc(start);
    return Wrap(int64_t{Trunc(start)} - Trunc(start / Parts(maxStages) * Bought(currentStage)));
}

// Lowers the limit by a fixed 1000 per part, whatever the number of stages: 35000 at stage 1 gives
// 33000.
int Helper::CalculateSpringForceMin(int, float start, float, int currentStage, int) {
    return Wrap(int64_t{Trunc(start)} - 1000 * (int64_t{currentStage} + 1));
}

// `pomak` is the shift for each part. With 4000 and 500, stage 2 gives 2500 here and 5500 in
// CalculateDampingMax, so the two limits stay equally far from the default.
int Helper::CalculateDampingMin(int defaultValue, int pomak, int currentStage, int) {
    return Wrap(int64_t{defaultValue} - int64_t{pomak} * (int64_t{currentStage} + 1));
}

int Helper::CalculateDampingMax(int defaultValue, int pomak, int currentStage, int) {
    return Wrap(int64_t{defaultValue} + int64_t{pomak} * (int64_t{currentStage} + 1));
}

// 83.5 seconds gives "01:23:50". Each part is cut, not rounded, so 59.999 shows as "00:59:99" and
// never as 60 seconds. There is no hour field: an hour shows as "60:00:00".
std::string Helper::FormatTime(float timeToFormat) {
    const int minutes = Trunc(timeToFormat) / 60;
    const float rest = std::fmod(timeToFormat, 60.0f);
    const int seconds = Trunc(rest);
    const int hundredths = Trunc(std::fmod(rest, 1.0f) * 100.0f);
    return TwoDigits(minutes) + ":" + TwoDigits(seconds) + ":" + TwoDigits(hundredths);
}

// The comparison ignores case, but a name without a replacement comes back with its own capitals.
std::string Helper::FilterAxleName(const std::string& nameOriginal) {
    const std::string lower = Lower(nameOriginal);
    if (lower == "trophy") return "Champion";
    if (lower == "solidpro" || lower == "solid pro") return "Solid Master";
    return nameOriginal;
}

// For example, part "Spoiler_2" in category "Spoiler" passes over the earlier rules and gives
// "Spoilers/SP2". When no rule matches, the result is the lower-case part name.
std::string Helper::PartSpriteName(const std::string& name, const std::string& modName,
                                   const std::string& vehicleName) {
    PartNames p;
    p.n = Lower(name);
    p.m = Lower(modName);
    // Cutting at the first bracket turns "Truck (Clone)" into "truck", so a spawned copy gets the
    // same picture as its model. Without a bracket, find returns npos and the whole name is kept.
    p.v = Trim(Lower(std::string_view(vehicleName).substr(0, vehicleName.find('('))));
    // Only the first run of digits counts: "fb_12_3" gives "12".
    const size_t first = p.n.find_first_of("0123456789");
    if (first != std::string::npos) {
        const size_t end = p.n.find_first_not_of("0123456789", first);
        p.digits = p.n.substr(first, end == std::string::npos ? std::string::npos : end - first);
    }
    p.number = p.digits.empty() ? 0 : ParseInt32(p.digits).value_or(0);
    for (const ThumbRule& rule : kThumbRules)
        if (rule.when(p)) return ThumbPath(rule, p);
    return p.n;
}

// Goes through unsigned char because std::tolower is undefined for negative values other than EOF.
// It follows the current C locale, unlike Lower.
std::string Helper::ToLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
