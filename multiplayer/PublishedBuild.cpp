#include "multiplayer/PublishedBuild.h"

#include <cmath>
#include <string>

#include "platform/engine/Math.h"

namespace published_build {

namespace {

const char kWhite[] = "#FFFFFF";
// Wrap tiling and offsets beyond these are no look anyone made in the workshop.
constexpr float kMaxTile = 100.0f;
constexpr float kMaxOffset = 100.0f;

std::string Indexed(const char* key, size_t i) {
    return key + std::to_string(i);
}

template <class T>
bool Take(const engine::Properties& table, const std::string& key, T& out) {
    const auto it = table.find(key);
    if (it == table.end()) return false;
    const T* value = std::get_if<T>(&it->second);
    if (!value) return false;
    out = *value;
    return true;
}

int Int(const engine::Properties& table, const std::string& key, int fallback) {
    int32_t v = 0;
    return Take(table, key, v) ? static_cast<int>(v) : fallback;
}

// A variant number of a list of `count`: outside it, the stock one (0).
int Variant(const engine::Properties& table, const std::string& key, int count) {
    const int v = Int(table, key, 0);
    return v >= 0 && v < count ? v : 0;
}

float Float(const engine::Properties& table, const std::string& key, float fallback) {
    float v = 0;
    return Take(table, key, v) && std::isfinite(v) ? v : fallback;
}

float InRange(float v, float low, float high, float fallback) {
    return v >= low && v <= high ? v : fallback;
}

// A colour text the builder can show, or `fallback`.
std::string Colour(const engine::Properties& table, const std::string& key,
                   const std::string& fallback) {
    std::string v;
    if (!Take(table, key, v)) return fallback;
    engine::Color parsed;
    const bool shaped = (v.size() == 7 || v.size() == 9) && v[0] == '#';
    return shaped && engine::ColorUtility::TryParseHtmlString(v, parsed) ? v : fallback;
}

}  // namespace

engine::Properties Write(const MultiplayerDataVB& vb, const MultiplayerDataSuspension& s) {
    engine::Properties t;
    t["t"] = vb.tracksEnabled;
    t["bc"] = vb.bodyColor;
    t["wt"] = vb.windowTint;
    t["fr"] = int32_t{vb.frontRims};
    t["rr"] = int32_t{vb.rearRims};
    t["frc"] = vb.frontRimsColor;
    t["rrc"] = vb.rearRimsColor;
    t["ft"] = int32_t{vb.frontTires};
    t["rt"] = int32_t{vb.rearTires};
    t["w"] = int32_t{vb.wrap};
    t["wc"] = vb.wrapColor;
    t["wtx"] = vb.wrapTileX;
    t["wty"] = vb.wrapTileY;
    t["wox"] = vb.wrapOffsetX;
    t["woy"] = vb.wrapOffsetY;
    const size_t n = vb.bodyMods.size();
    t["bmc"] = static_cast<int32_t>(n);
    for (size_t i = 0; i < n; ++i) t[Indexed("bm", i)] = int32_t{vb.bodyMods[i]};
    // One colour per part, however many the record holds.
    t["bmcc"] = static_cast<int32_t>(n);
    for (size_t i = 0; i < n; ++i)
        t[Indexed("bmc", i)] = i < vb.bodyModColors.size() ? vb.bodyModColors[i] : kWhite;
    t["sf"] = int32_t{s.suspensionFront};
    t["sr"] = int32_t{s.suspensionRear};
    t["safw"] = s.front.axleWidth;
    t["sarw"] = s.rear.axleWidth;
    t["ssff"] = s.front.springForce;
    t["ssfr"] = s.rear.springForce;
    t["stf"] = s.front.travel;
    t["str"] = s.rear.travel;
    t["sssf"] = s.front.shockSize;
    t["sssr"] = s.rear.shockSize;
    t["srsf"] = int32_t{s.front.rimSize};
    t["srsr"] = int32_t{s.rear.rimSize};
    t["swwf"] = s.front.wheelWidth;
    t["swwr"] = s.rear.wheelWidth;
    t["swrf"] = s.front.wheelRadius;
    t["swrr"] = s.rear.wheelRadius;
    t["srao"] = s.rearAxleOffset;
    t["tat"] = int32_t{vb.trailer};
    t["tac"] = int32_t{vb.cargo};
    return t;
}

bool Read(const engine::Properties& table, const ModelLimits& limits, MultiplayerDataVB& vb,
          MultiplayerDataSuspension& s) {
    // The whole table is written at once: without its count there is no build.
    int32_t published = 0;
    if (!Take(table, "bmc", published)) return false;

    MultiplayerDataVB r;
    bool tracks = false;
    r.tracksEnabled = Take(table, "t", tracks) && tracks;
    r.bodyColor = Colour(table, "bc", "");
    r.windowTint = InRange(Float(table, "wt", 0.0f), 0.0f, 1.0f, 0.0f);
    r.frontRims = Variant(table, "fr", limits.frontRims);
    r.rearRims = Variant(table, "rr", limits.rearRims);
    r.frontRimsColor = Colour(table, "frc", kWhite);
    r.rearRimsColor = Colour(table, "rrc", kWhite);
    r.frontTires = Variant(table, "ft", limits.frontTires);
    r.rearTires = Variant(table, "rt", limits.rearTires);
    r.wrap = Variant(table, "w", limits.wraps);
    r.wrapColor = Colour(table, "wc", kWhite);
    r.wrapTileX = InRange(Float(table, "wtx", 1.0f), -kMaxTile, kMaxTile, 1.0f);
    r.wrapTileY = InRange(Float(table, "wty", 1.0f), -kMaxTile, kMaxTile, 1.0f);
    r.wrapOffsetX = InRange(Float(table, "wox", 0.0f), -kMaxOffset, kMaxOffset, 0.0f);
    r.wrapOffsetY = InRange(Float(table, "woy", 0.0f), -kMaxOffset, kMaxOffset, 0.0f);

    // One entry per category of this model, whatever counts the table claims: a part number
    // that names no part, or one the table lacks, is the stock part; a colour likewise white.
    const size_t categories = limits.partsPerCategory.size();
    const size_t parts = std::min<size_t>(categories, published > 0 ? size_t(published) : 0);
    const int32_t colours = Int(table, "bmcc", 0);
    const size_t coloured = std::min<size_t>(categories, colours > 0 ? size_t(colours) : 0);
    for (size_t i = 0; i < categories; ++i) {
        const int part = i < parts ? Int(table, Indexed("bm", i), 0) : 0;
        r.bodyMods.push_back(part >= 0 && part < limits.partsPerCategory[i] ? part : 0);
        r.bodyModColors.push_back(i < coloured ? Colour(table, Indexed("bmc", i), kWhite)
                                               : std::string(kWhite));
    }
    r.trailer = Variant(table, "tat", limits.trailers);
    // The cargo is a position in the trailer's own list, which the builder holds to it.
    r.cargo = std::max(0, Int(table, "tac", 0));

    // The suspension's values go to Suspension::RefreshMultiplayer, which holds each to what
    // the model can be tuned to; here only what is not a number at all becomes 0.
    MultiplayerDataSuspension d;
    d.tracksEnabled = r.tracksEnabled;
    d.suspensionFront = Int(table, "sf", 0);
    d.suspensionRear = Int(table, "sr", 0);
    d.front.axleWidth = Float(table, "safw", 0.0f);
    d.rear.axleWidth = Float(table, "sarw", 0.0f);
    d.front.springForce = Float(table, "ssff", 0.0f);
    d.rear.springForce = Float(table, "ssfr", 0.0f);
    d.front.travel = Float(table, "stf", 0.0f);
    d.rear.travel = Float(table, "str", 0.0f);
    d.front.shockSize = Float(table, "sssf", 0.0f);
    d.rear.shockSize = Float(table, "sssr", 0.0f);
    d.front.rimSize = Int(table, "srsf", 0);
    d.rear.rimSize = Int(table, "srsr", 0);
    d.front.wheelWidth = Float(table, "swwf", 0.0f);
    d.rear.wheelWidth = Float(table, "swwr", 0.0f);
    d.front.wheelRadius = Float(table, "swrf", 0.0f);
    d.rear.wheelRadius = Float(table, "swrr", 0.0f);
    d.front.wheelTire = r.frontTires;
    d.rear.wheelTire = r.rearTires;
    d.front.wheelRim = r.frontRims;
    d.rear.wheelRim = r.rearRims;
    d.rearAxleOffset = Float(table, "srao", 0.0f);

    vb = std::move(r);
    s = d;
    return true;
}

}  // namespace published_build
