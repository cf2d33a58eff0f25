// The generated sound content: the common sound-effect bank, the voice archive of the story
// scenes, the voice banks of the playable characters and of the follower character, and one
// music track per row of the music table.
// Short synthetic tones stand in for the recordings; every file is 16-bit PCM WAVE, which the
// engine plays whatever the name.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/mem_block.h"
#include "tools/content/content_files.h"

// The effect ids the bank fills: the protected menu and system sounds and the interface sounds
// the screens play. The other members of the 370 are empty.
std::span<const std::int32_t> generatedSoundEffectIds();
// The names under which the voice archive holds story-scene lines ("/adv/scene_001.wav").
std::span<const char16_t* const> generatedSceneVoiceNames();

// The bank at "/spec_win/sound/COMMON_SE.rarc" (370 members).
RRef<RMemBlock> makeCommonSoundBank();
// "/spec_win/adv/sound/voice.memfs": the scene lines, compressed, in the archive itself.
RRef<RMemBlock> makeVoiceArchive();
// "/spec_win/sound/VO_<NAME>.rarc" of character row 1 to 16; null for other rows.
const char16_t* characterVoiceBankPath(std::int32_t row);
// The character voice banks (the lines the characters' voice table and the pre-fight dialogue's
// rows name, so table, dialogue and banks agree; a dialogue line lasts 0.4 s + (line mod 4) x
// 0.3 s) and the follower character's bank, then one file per music-table row with a path: a loop
// of whole waves, or for a track that plays once, a phrase that fades out. Each track stays far
// below the music heap's 4.5 MiB.
void appendSoundFiles(std::vector<ContentFile>& files);
