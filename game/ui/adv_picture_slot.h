// One picture slot of the story window: the background (slot 0) or a figure (1 to 15) of a
// story scene, shown as one sprite on 2D screen 0, with its trim placement and at most one
// running motion (eased move, fade, random shake, wave shake or pendulum).
#pragma once

#include <cstdint>

#include "engine/core/mem_block.h"
#include "engine/core/object.h"
#include "engine/render/image_buffer.h"
#include "engine/render/sprite.h"

struct AdvPictureSlot {
    static constexpr std::uint16_t FLAG_MOTION = 8;
    // Motion kinds.
    static constexpr std::uint8_t MOTION_NONE = 0;
    static constexpr std::uint8_t MOTION_MOVE = 1;
    static constexpr std::uint8_t MOTION_FADE = 2;
    static constexpr std::uint8_t MOTION_SHAKE = 3;
    static constexpr std::uint8_t MOTION_WAVE = 4;
    static constexpr std::uint8_t MOTION_PENDULUM = 5;

    RRef<RSprite> sprite;
    bool trimmed = false;
    std::uint16_t trimOffsetX = 0;
    std::uint16_t trimOffsetY = 0;
    // The decoded pixels of a picture read from an RTEX file, for part pastes.
    ImageBuffer pixelCopy;
    RRef<RMemBlock> pixelBlock;
    std::uint16_t flags = 0;
    bool visible = false;
    std::int16_t priority = 0;
    std::int16_t frameCount = 0;
    std::uint8_t motionKind = MOTION_NONE;
    bool wait = false;
    std::int16_t baseX = 0;
    std::int16_t baseY = 0;
    std::int16_t parameterX = 0;
    std::int16_t parameterY = 0;
    std::int8_t easeX = 0;
    std::int8_t easeY = 0;
    float accelerationX = 0.0f;
    float accelerationY = 0.0f;
    std::int32_t height = 0;
    std::int32_t width = 0;
    float x = 0.0f;
    float y = 0.0f;
    float velocityX = 0.0f;
    float velocityY = 0.0f;
    float opacity = 1.0f;
    float scale = 1.0f;

    bool running() const { return (flags & FLAG_MOTION) != 0; }
};
