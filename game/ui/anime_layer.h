// A layer showing one frame of a sprite sheet on one anime sprite, always on the foreground
// screen (render group 2). Screens pick frames with setAnimeFrame; the sprite can also play a
// row by itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/ui/anime_data.h"
#include "game/ui/anime_sprite.h"
#include "game/ui/picture_layer.h"

class LAnimeLayer : public LPictureLayer {
public:
    static constexpr std::uint16_t RENDER_GROUP = 2;

    // Anime layers come from the "LAnimeLayer" pool while it is active, else from heap 0; new
    // answers null when neither has room.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // The first argument is not used: the layer and its sprite are always in render group 2.
    // The sheet may be null (the sprite then shows nothing).
    LAnimeLayer(std::uint16_t ignoredGroup, std::int32_t priority, RRef<LAnimeData> sheet);
    ~LAnimeLayer() override;

    // Stores row and time in the sprite and shows the frame they select.
    void setAnimeFrame(std::uint16_t row, float time);

    // Null only when the sprite could not be allocated.
    LAnimeSprite* sprite() const { return m_sprite.get(); }

private:
    RRef<LAnimeSprite> m_sprite;
};
