/*
 * Forwards Drop to the one registered function; until one is set, Drop does nothing.
 */
#include "core/CustomizePreview.h"

namespace {
CustomizePreview::Dropper dropper = nullptr;
}  // namespace

void CustomizePreview::SetDropper(Dropper d) {
    dropper = d;
}

void CustomizePreview::Drop() {
    if (dropper) dropper();
}
