// The dark double's move callbacks (shots 42 to 45, which the shot factory builds itself over
// the black double's animation): the fade-in, the glide or the EX double's blue flicker, its
// effects, the fade-out by its own schedule, and the early fade when its owner is hit young.
#include "game/battle/character.h"
#include "game/battle/effect_factory.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/characters/garn/garn.h"
#include "game/characters/garn/garn_records.h"
#include "game/characters/shots/kind_support.h"

namespace {

// Runs the two per-frame callbacks of a double, both driven by the shot's age in activeFrames. The
// kind, the facing and the age a fade began sit in spawner values, and a kind picks its row of
// timings. While moverState is normal a callback sets colour, position and effects for the age;
// once the owner is hit early enough it becomes GARN_DOUBLE_FADING, and from then on
// garnFadeOutStep alone decides when the shot goes. The steps run in a fixed order because later
// ones overwrite the colour set by earlier ones.
std::int16_t garnDoubleKind(const LShot& shot) {
    const std::int16_t kind = shot.spawnerValue16(GARN_DOUBLE_KIND);
    return kind >= 0 && kind < static_cast<std::int16_t>(GARN_DOUBLE_SCHEDULES.size())
               ? kind
               : static_cast<std::int16_t>(0);
}

// The index needs no check here, as garnDoubleKind already turns a kind outside the table into 0.
const GarnDoubleSchedule& garnScheduleOf(const LShot& shot) {
    return GARN_DOUBLE_SCHEDULES[static_cast<std::size_t>(garnDoubleKind(shot))];
}

std::uint8_t garnDoubleFacing(const LShot& shot) {
    return shot.spawnerValue16(GARN_DOUBLE_FACING) != 0 ? 1 : 0;
}

// The owner resolves to a live fighter that is being hit (272 to 304).
bool garnOwnerHit(const LShot& shot) {
    const LCharacter* owner = kindOwnerFighter(shot);
    return owner && owner->actionId >= GARN_OWNER_HIT_FIRST &&
           owner->actionId <= GARN_OWNER_HIT_LAST;
}

void garnSetColour(LShot& shot, float r, float g, float b, float a) {
    shot.colour[0] = r;
    shot.colour[1] = g;
    shot.colour[2] = b;
    shot.colour[3] = a;
}

// White at the alpha; the blend mode is left as it is.
void garnSetAlpha(LShot& shot, float alpha) {
    garnSetColour(shot, 1.0f, 1.0f, 1.0f, alpha);
}

// The fade from the age it began: 10 steps drawn unchanged, then gone.
void garnFadeOutStep(LShot& shot) {
    const std::int16_t began = shot.spawnerValue16(GARN_DOUBLE_FADE_BEGAN);
    if (shot.activeFrames >= began) {
        garnSetAlpha(shot,
                     1.0f - static_cast<float>(shot.activeFrames - began) * GARN_DOUBLE_FADE_STEP);
        shot.userWord = GARN_DOUBLE_BLEND_UNCHANGED;
    }
    if (shot.activeFrames >= began + GARN_DOUBLE_FADE_FRAMES)
        kindRemove(shot);
}

// The early fade: it begins now and the double no longer attacks.
void garnBeginFadeOut(LShot& shot) {
    shot.moverState = GARN_DOUBLE_FADING;
    // The stored age is the zero point of the fade: begun at age 5, the alpha is 1.0 at age 5 and
    // two fade steps lower at age 7.
    shot.setSpawnerValue16(GARN_DOUBLE_FADE_BEGAN, shot.activeFrames);
    shot.onRegisterBoxes = nullptr;
}

void garnFadeIn(LShot& shot) {
    if (shot.activeFrames > GARN_DOUBLE_FADE_IN_END)
        return;
    garnSetAlpha(shot, static_cast<float>(shot.activeFrames) * GARN_DOUBLE_FADE_IN_STEP);
    // Plain blending is set only on the last fade-in age and then stays, since later ages return
    // above without touching it.
    shot.userWord = shot.activeFrames == GARN_DOUBLE_FADE_IN_END ? GARN_DOUBLE_BLEND_PLAIN
                                                                 : GARN_DOUBLE_BLEND_UNCHANGED;
}

// Its own fade from an age on (the alpha alone).
void garnLateFade(LShot& shot, std::int16_t from) {
    if (shot.activeFrames >= from)
        garnSetAlpha(shot,
                     1.0f - static_cast<float>(shot.activeFrames - from) * GARN_DOUBLE_FADE_STEP);
}

std::uint32_t garnDoubleEffect(const LShot& shot, std::int32_t effectId, std::uint32_t owner,
                               std::uint32_t follow) {
    // Taken from the position at the moment of the call, so moving the shot before or after the
    // call changes where the effect appears.
    const Vec3 at{shot.position.x, shot.position.y + GARN_DOUBLE_EFFECT_RISE, shot.position.z};
    return spawnEffectAt(effectId, owner, follow, at, garnDoubleFacing(shot), 0, 0.0f);
}

} // namespace

void garnShotUpdate(LShot* shot) {
    if (!shot)
        return;
    LShot& s = *shot;
    // A fading double skips everything below, the motion's end included, so only the fade's length
    // removes it.
    if (s.moverState == GARN_DOUBLE_FADING) {
        garnFadeOutStep(s);
        return;
    }
    const std::int16_t kind = garnDoubleKind(s);
    const GarnDoubleSchedule& schedule = garnScheduleOf(s);
    // From cancelBefore on, a hit on the owner no longer matters. When the fade does begin here,
    // the rest of this call still runs and the first fade step waits for the next call.
    if (garnOwnerHit(s) && s.activeFrames < schedule.cancelBefore)
        garnBeginFadeOut(s);
    garnFadeIn(s);
    const std::uint8_t facing = garnDoubleFacing(s);
    if (kind < GARN_DOUBLE_EX_KIND) {
        if (s.activeFrames == 0) {
            // Spawned before the jump on the next line, so the effect starts where the double came
            // in, not where it lands.
            garnDoubleEffect(s, GARN_EFFECT_DOUBLE_IN, s.handle, s.handle);
            s.position.x += kindByFacing(facing, schedule.jump);
        }
        if (s.activeFrames == GARN_DOUBLE_ATTACK_AGE)
            garnDoubleEffect(s, GARN_EFFECT_DOUBLE_ATTACK, 0, 0);
        garnLateFade(s, schedule.fadeFrom);
        // The glide loses the same amount each age: full GARN_DOUBLE_GLIDE at age 0, two losses
        // less at age 2. At age 0 it adds to the jump.
        if (s.activeFrames <= GARN_DOUBLE_FADE_IN_END)
            s.position.x +=
                kindByFacing(facing, GARN_DOUBLE_GLIDE - static_cast<float>(s.activeFrames) *
                                                             GARN_DOUBLE_GLIDE_LOSS);
    } else {
        garnLateFade(s, schedule.fadeFrom);
    }
    if (kindMotionOver(s))
        kindRemove(s);
}

// The EX double's callback reads the EX row directly, whatever kind the spawner values hold.
void garnShotUpdateAlt(LShot* shot) {
    if (!shot)
        return;
    LShot& s = *shot;
    const GarnDoubleSchedule& schedule = GARN_DOUBLE_SCHEDULES[GARN_DOUBLE_EX_KIND];
    if (s.moverState == GARN_DOUBLE_NORMAL) {
        // Unlike in garnShotUpdate, a fade begun here takes its first step in this same call, at
        // the check on the end, which turns the colour white at full alpha.
        if (garnOwnerHit(s) && s.activeFrames < schedule.cancelBefore)
            garnBeginFadeOut(s);
        garnFadeIn(s);
        if (s.activeFrames > GARN_DOUBLE_FADE_IN_END && s.activeFrames <= schedule.fadeFrom) {
            // Ages that divide evenly by the interval are white and plain, the others tinted. With
            // an interval of 3, ages 6 and 9 would be white, 7 and 8 tinted.
            if (s.activeFrames % GARN_DOUBLE_FLICKER_EVERY != 0) {
                garnSetColour(s, GARN_DOUBLE_FLICKER_COLOUR[0], GARN_DOUBLE_FLICKER_COLOUR[1],
                              GARN_DOUBLE_FLICKER_COLOUR[2], GARN_DOUBLE_FLICKER_COLOUR[3]);
                s.userWord = GARN_DOUBLE_BLEND_UNCHANGED;
            } else {
                garnSetAlpha(s, 1.0f);
                s.userWord = GARN_DOUBLE_BLEND_PLAIN;
            }
        }
        if (s.activeFrames == GARN_DOUBLE_EX_IN_AGE)
            garnDoubleEffect(s, GARN_EFFECT_DOUBLE_IN, s.handle, 0);
        if (s.activeFrames == GARN_DOUBLE_EX_LOOP_AGE)
            garnDoubleEffect(s, GARN_EFFECT_DOUBLE_LOOP, s.handle, 0);
        // Its last flicker's colour stays; only the alpha fades.
        if (s.activeFrames >= schedule.fadeFrom)
            s.colour[3] = 1.0f - static_cast<float>(s.activeFrames - schedule.fadeFrom) *
                                     GARN_DOUBLE_FADE_STEP;
        if (s.activeFrames <= GARN_DOUBLE_FADE_IN_END) {
            // The step grows with age, nothing at age 0 and three drifts at age 3, so ages 0 to 3
            // add up to six. The same amount goes up and sideways.
            const float drift = static_cast<float>(s.activeFrames) * GARN_DOUBLE_EX_DRIFT;
            s.position.x += kindByFacing(garnDoubleFacing(s), drift);
            s.position.y += drift;
        }
        if (kindMotionOver(s))
            kindRemove(s);
    }
    if (s.moverState == GARN_DOUBLE_FADING)
        garnFadeOutStep(s);
}
