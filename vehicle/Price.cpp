/*
 * Registers the component's whole-number price with reflection under the name price.
 */
#include "vehicle/Price.h"

#include "platform/engine/Reflection.h"

ENGINE_REFLECT(Price, engine::Component) {
    t.Field("price", &Price::price);
}
