// The frame sound of a display object: the sound effect or voice its current frame names.
#include "engine/core/random.h"
#include "engine/media/game_sound.h"
#include "game/battle/display.h"
#include "game/battle/frame_sound_table.h"

namespace {

constexpr std::uint16_t FRAME_SOUND_EFFECT = 0;
constexpr std::uint16_t FRAME_SOUND_VOICE = 1;
constexpr std::uint16_t FRAME_SOUND_CHARACTER_VOICE = 2;
// Fighter motions that voice only in 80 % of their voice events.
constexpr std::uint16_t FRAME_SOUND_SPARSE_MOTION_A = 4030;
constexpr std::uint16_t FRAME_SOUND_SPARSE_MOTION_B = 4130;
constexpr float FRAME_SOUND_VOICE_SKIP_BELOW = 0.2f;

} // namespace

void LDisplay::playFrameSound(LDisplay& object) {
    const FrameEventState& events = object.frameEvents;
    if (events.soundNumber == 0)
        return;
    // The draw is taken for every kind, sound effects included, so the generator advances the
    // same way on both peers whatever the frame names.
    bool voiceAllowed = true;
    if (asCharacter(&object) && (object.motionId == FRAME_SOUND_SPARSE_MOTION_A ||
                                 object.motionId == FRAME_SOUND_SPARSE_MOTION_B))
        voiceAllowed = firstGlobalRandom().nextFloat() >= FRAME_SOUND_VOICE_SKIP_BELOW;
    switch (events.soundKind) {
    case FRAME_SOUND_EFFECT:
        if (const std::int32_t id = frameSoundEffectId(events.soundNumber); id != 0)
            playSe(id, false);
        break;
    case FRAME_SOUND_VOICE:
        if (voiceAllowed)
            playVoice(object.voiceSet, events.soundNumber, object.handle);
        break;
    case FRAME_SOUND_CHARACTER_VOICE:
        // A fighter's voiceSet holds its character id, the row of the voice table; the bank is
        // the character loader's for that row.
        if (voiceAllowed)
            playCharacterVoice(object.voiceSet, events.soundNumber, nullptr, object.handle);
        break;
    default:
        break;
    }
}
