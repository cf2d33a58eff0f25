// The frame-data player's timing: the advance of fighters and shots, its hit-stop rules, and the
// combined advance and decode of effects.
#include "game/battle/character.h"
#include "game/battle/frame_data_player.h"
#include "game/battle/hit.h"
#include "game/battle/rbox_format.h"

namespace {

struct FrameSteps {
    std::uint16_t n = 0;    // frames to move
    std::uint16_t look = 0; // frames to test for the end, the moves included
    float rest = 0.0f;      // the fraction left for the next step
};

bool fitsInt32(float value) {
    return value > -2147483648.0f && value < 2147483648.0f;
}

// The frames of one step at speed from the collected fraction: both counts truncated toward
// zero and kept to their low 16 bits. A total that is not finite or lies outside the 32-bit
// range (a corrupt speed) moves nothing and leaves no fraction, instead of converting with
// undefined behaviour and poisoning every later step.
FrameSteps frameStepsOf(float speed, float accumulator) {
    const float total = speed + accumulator;
    const float ahead = total + speed;
    if (!fitsInt32(total) || !fitsInt32(ahead))
        return {};
    FrameSteps steps;
    steps.n = static_cast<std::uint16_t>(static_cast<std::int32_t>(total));
    steps.look = static_cast<std::uint16_t>(static_cast<std::int32_t>(ahead));
    steps.rest = total - static_cast<float>(steps.n);
    return steps;
}

} // namespace

void FrameDataPlayer::advance(std::uint16_t id, const DisplayParams& params, const Vec3& scale,
                              float speed, bool stopped, bool hitStop, FrameEventState& state,
                              AttackRecord& attack, FrameBoxSet& boxes) {
    if (m_animation && !m_animation->isLoaded())
        return;
    const bool changed = id != animeId;
    if (changed)
        applyFrame(id, params, scale, hitStop, state, attack, boxes);
    if (stopped)
        frame = shownFrame;
    else
        shownFrame = frame;

    const FrameSteps steps = frameStepsOf(speed, stepAccumulator);
    const std::uint16_t n = steps.n;
    const std::uint16_t look = steps.look;
    stepAccumulator = steps.rest;
    if (n != 0 && (changed || !stopped))
        frameDirty = true;

    // An anime of no frames has nothing to walk (the decode has set both end flags).
    const std::uint32_t count = animeFrameCount();
    if (count != 0) {
        const bool loops = animeLoops();
        std::uint32_t v = frame;
        for (std::uint32_t i = 0; i < look; ++i) {
            const bool moves = i < n;
            ++v;
            if (moves)
                frame = static_cast<std::uint16_t>(v);
            if (v < count)
                continue;
            if (moves)
                state.endPassed = 1;
            state.endReached = 1;
            if (loops) {
                v = 0;
                if (moves)
                    frame = 0;
            } else {
                if (moves)
                    frame = static_cast<std::uint16_t>(count - 1);
                break;
            }
        }
    }
    animeChanged = false;
    state.frame = shownFrame;
}

void FrameDataPlayer::advanceWithHitStop(LHit& object) {
    float speed = object.animationSpeed;
    const bool hitStopOn = object.pendingHitStop > 0.0f;
    bool stopped = false;
    // The object's own counters decide, whatever its ignoresHitStop flag says.
    if (object.hitStopCount > 0 || object.hitStopCount2 > 0 || object.freezeCount > 0) {
        const LCharacter* fighter = LObject::asCharacter(&object);
        if (fighter && fighter->actionUpdatesThisStep != 0) {
            holdFlags = HOLD_WHILE_FROZEN;
            speed = 0.0f;
        } else {
            stopped = true;
            if (!stoppedLastStep && animeChanged)
                holdFlags |= HOLD_WHILE_FROZEN;
            if (holdFlags != 0)
                speed = 0.0f;
        }
    } else {
        holdFlags &= static_cast<std::uint8_t>(~HOLD_WHILE_FROZEN);
    }
    if (object.pendingHitStop > 1.0f) {
        speed = (object.hitFlags & HIT_FLAG_SLOW_IN_HIT_STOP) ? speed * 0.25f : 0.0f;
        if (animeChanged)
            holdFlags |= HOLD_AFTER_LONG_HIT_STOP;
    } else if (holdFlags & HOLD_AFTER_LONG_HIT_STOP) {
        holdFlags &= static_cast<std::uint8_t>(~HOLD_AFTER_LONG_HIT_STOP);
        speed = 0.0f;
    }
    stoppedLastStep = stopped;
    advance(object.motionId, object.displayParams, object.scale, speed, stopped, hitStopOn,
            object.frameEvents, object.attack, object.frameBoxes);
}

void FrameDataPlayer::update(std::uint16_t id, const DisplayParams& params, const Vec3& scale,
                             float speed, FrameEventState& state) {
    if (m_animation && !m_animation->isLoaded()) {
        clearFrameOutputs(&state, nullptr, nullptr);
        return;
    }
    keepSelectionValid();
    animeChanged = id != animeId;
    animeId = id;
    copyDisplayParams(params);
    std::uint16_t n = 0;
    std::uint16_t look = 0;
    if (animeChanged) {
        restartAnime();
        selectAnime(id);
        clearFrameOutputs(&state, nullptr, nullptr);
    } else {
        const FrameSteps steps = frameStepsOf(speed, stepAccumulator);
        n = steps.n;
        look = steps.look;
        stepAccumulator = steps.rest;
    }
    const std::uint32_t count = animeFrameCount();
    if (id == NO_ANIME || count == 0) {
        state.endPassed = 1;
        state.endReached = 1;
        return;
    }
    if (n != 0)
        clearFrameOutputs(&state, nullptr, nullptr);
    // Unlike advance, the look-ahead steps test the frame as it stands, so endReached is set
    // only when the end is really reached.
    const bool loops = animeLoops();
    for (std::uint32_t i = 0; i < look; ++i) {
        const bool moves = i < n;
        if (moves)
            ++frame;
        if (frame < count)
            continue;
        if (moves)
            state.endPassed = 1;
        state.endReached = 1;
        if (loops) {
            if (moves)
                frame = 0;
        } else {
            if (moves)
                frame = static_cast<std::uint16_t>(count - 1);
            break;
        }
    }
    shownFrame = frame;
    if (m_record) {
        seekTracks(shownFrame);
        const Vec3 signedScale = signedScaleOf(scale, mirrorX, mirrorY);
        for (int slot = 0; slot < TRACK_SLOTS; ++slot) {
            const std::uint8_t* track = m_tracks[slot];
            if (!hasCurrentKey(slot) || rboxTrackKind(track) != RBOX_TRACK_FRAME_EVENT)
                continue;
            const std::uint8_t* payload =
                m_box->payload(rboxTrackPayloadNumber(track, keyIndex[slot]));
            if (payload && !rboxPayloadIsEmpty(payload))
                (void)decodeFrameEvent(payload, signedScale, state);
        }
    }
    state.frame = shownFrame;
}
