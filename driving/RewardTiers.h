#pragma once
// What a timed challenge pays: its two time limits and its three reward tiers. The challenge
// marker holds its own and hands a copy to the result screen, which pays the tier a run earns.
// Both register the record under the same scene keys ("time1", "money1" ... "xp3").

#include <string>
#include <utility>

namespace engine {
template <class T>
class TypeBuilder;
}  // namespace engine

struct RewardTier {
    int money = 0;
    int gold = 0;
    int xp = 0;
};

struct RewardTiers {
    float time1 = 0.0f;  // seconds: faster pays the first tier
    float time2 = 0.0f;  // seconds: faster (and not faster than time1) pays the second
    RewardTier tier1;
    RewardTier tier2;
    RewardTier tier3;  // any slower run

    // The tier a run of `seconds` earns.
    const RewardTier& For(float seconds) const {
        return seconds < time1 ? tier1 : seconds < time2 ? tier2 : tier3;
    }

    // Registers the record held in `member` of component T: "time1", "time2", then "money1" to
    // "money3", "gold1" to "gold3" and "xp1" to "xp3". Call it where Reflection.h is included.
    template <class T>
    static void Reflect(engine::TypeBuilder<T>& t, RewardTiers T::*member);
};

template <class T>
void RewardTiers::Reflect(engine::TypeBuilder<T>& t, RewardTiers T::*member) {
    t.Field("time1", member, &RewardTiers::time1);
    t.Field("time2", member, &RewardTiers::time2);
    const std::pair<const char*, RewardTier RewardTiers::*> tiers[] = {
        {"1", &RewardTiers::tier1}, {"2", &RewardTiers::tier2}, {"3", &RewardTiers::tier3}};
    const std::pair<const char*, int RewardTier::*> amounts[] = {
        {"money", &RewardTier::money}, {"gold", &RewardTier::gold}, {"xp", &RewardTier::xp}};
    for (const auto& [amountName, amount] : amounts)
        for (const auto& [tierName, tier] : tiers)
            t.Field(std::string(amountName) + tierName, member, tier, amount);
}
