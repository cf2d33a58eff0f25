// The battle object that is drawn (type 2): the base of fighters, shots and effects, with the
// display values the object manager and the fighter operations use and the binding of cached
// animation and box data.
#pragma once

#include <cstdint>

#include "engine/core/vec3.h"
#include "game/battle/display_params.h"
#include "game/battle/frame_data_player.h"
#include "game/battle/frame_records.h"
#include "game/battle/move.h"

// Its first form holds no scene nodes yet and keeps the slot behaviour of LObject; binding
// records the call ("LDisplay::bindAnimeData(slotKind,index,mode)") and succeeds without
// binding data to the frame-data player.
class LDisplay : public LMove {
public:
    static constexpr std::int32_t TEXTURE_FILTER_NEAREST = 0;
    static constexpr std::int32_t TEXTURE_FILTER_LINEAR = 1;

    LDisplay() = default;
    ~LDisplay() override;

    std::int32_t typeId() const override;
    bool isKindOf(std::int32_t typeId) const override;

    // Binds the animation and box data of the character asset cache's slot kind and index
    // (mode 0, or 6 for a fighter's own data); false when nothing could be bound.
    bool bindAnimeData(std::int32_t slotKind, std::int32_t index, std::int32_t mode);

    FrameDataPlayer frameDataPlayer; // plays motionId; reset at construction
    FrameEventState frameEvents;     // what the current frame says; cleared at construction
    float animationSpeed = 1.0f;     // frames advanced per step
    std::uint16_t motionId = FrameDataPlayer::NO_ANIME; // current motion (anime id); 65535 none
    DisplayParams displayParams;                // handed to the player with the motion; cleared
    Vec3 scale{1.0f, 1.0f, 1.0f};               // display scale
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f}; // RGBA of the main node
    std::int32_t userWord = 0;                  // user word of the main node (shader choice)
    std::int32_t textureFilter = TEXTURE_FILTER_LINEAR; // filter of the current texture
};

static_assert(fitsBattleObjectBlock<LDisplay>);
