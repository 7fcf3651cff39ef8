#pragma once
// One list of names per vehicle kind, as both catalogues hold them (catalogue index i of a kind
// is element i of its list).

#include <string>
#include <vector>

#include "core/VehicleType.h"
#include "platform/engine/Reflection.h"

struct VehicleKindLists {
    std::vector<std::string> trucks;
    std::vector<std::string> atvs;
    std::vector<std::string> sxs;
    std::vector<std::string> crawlers;
    std::vector<std::string> muscle;
    std::vector<std::string> semitruck;

    // The list of a kind other than Prebuilt; null for Prebuilt and for a value that is no kind.
    const std::vector<std::string>* KindList(VehicleType type) const;

    // Registers the six lists as fields of a catalogue type.
    template <class T>
    static void Reflect(engine::TypeBuilder<T>& t) {
        t.Field("trucks", &T::trucks);
        t.Field("atvs", &T::atvs);
        t.Field("sxs", &T::sxs);
        t.Field("crawlers", &T::crawlers);
        t.Field("muscle", &T::muscle);
        t.Field("semitruck", &T::semitruck);
    }
};
