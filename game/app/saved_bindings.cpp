/*
 * Hands the settings block's flags and key names to the input code as one area, with compile-time
 * checks that both sides' sizes agree.
 */
#include "game/app/saved_bindings.h"

#include "game/app/save_data.h"

static_assert(BINDING_POSITIONS == BINDING_SLOT_COUNT);
static_assert(BINDING_COUNT == BINDINGS_PER_SLOT);
static_assert(KEY_NAME_FIELDS_PER_POSITION == BINDING_NAME_ENTRIES);
static_assert(KEY_NAME_FIELD_BYTES == BINDING_NAME_BYTES);

SavedBindingArea savedBindingArea(SystemConfig& config) {
    return {config.bindingSlotValid, config.keyNames};
}

void applyLiveSavedBindings() {
    applySavedBindings(savedBindingArea(liveSystemConfig()));
}
