// Screen transitions: the last picture of the old scene, kept by the application's capture
// utility, is drawn over the new scene and dissolved for a given time: a plain fade (type 1), a
// ripple (type 2), or through one of nineteen greyscale masks whose bright areas go first (types
// 3 to 21). Type 0 is no transition. The effect runs in capture-effect slot 3.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "engine/render/capture_util.h"
#include "engine/render/texture.h"

class TatTransitionCaptureEffectFunc : public RCaptureEffectFunc {
public:
    static constexpr float STEP_MILLISECONDS = 16.666666f;

    // A softness below 1 counts as 1, a duration below 1 ms as 1 ms.
    TatTransitionCaptureEffectFunc(RRef<RTexture> mask, bool ripple, std::int32_t durationMs,
                                   float softness);

    // Installed: the elapsed time starts at 0.
    void start() override;
    // One logic step: shows the capture sprite dissolved to progress elapsed / duration (a fade
    // with the white mask, a ripple, or the mask dissolve), then unless held adds one step's
    // 16.666666 ms as a 32-bit float; past the duration hides the sprite and answers false.
    bool step(RSprite& sprite, bool hold, RCaptureUtil& capture) override;

    float elapsed = 0.0f;
    bool firstApply = true;
    bool ripple;
    float softness;
    std::int32_t duration;
    RRef<RTexture> mask;
};

// Types 0 to 21.
constexpr std::int32_t SCREEN_TRANSITION_TYPES = 22;
constexpr std::int32_t SCREEN_TRANSITION_SLOT = 3;
constexpr std::int32_t SCREEN_TRANSITION_KIND = RCaptureUtil::KIND_FREEZE_PREVIOUS;

// The mask file of types 3 to 21 and every type's softness; null and 0 outside the table.
const char16_t* screenTransitionMaskPath(std::int32_t type);
float screenTransitionSoftness(std::int32_t type);

// Stops every capture effect of the application, then starts the type for durationMs. False
// only for type 0; true for every other value, also when nothing started (a type outside 0..21,
// a mask that does not load, no application).
bool startScreenTransition(std::int32_t type, std::int32_t durationMs);
// The hold flag of all four capture-effect slots: a held transition keeps its progress.
void setTransitionHold(bool hold);
// Any of the four capture-effect slots runs an effect.
bool isTransitionActive();
