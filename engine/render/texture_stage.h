// The texture units as drawing sees them: sixteen stages that each hold a texture and a mode,
// bound to the GL units lazily when a draw flushes its state. A stage whose texture has no
// pixels yet draws with the fallback (the graphics state's white texture).
#pragma once

#include <cstdint>

#include "engine/core/object.h"

class RTexture;

class ShTextureStage {
public:
    static constexpr int STAGE_COUNT = 16;
    static constexpr std::uint32_t MAX_MODE = 10;

    struct Stage {
        RRef<RTexture> texture;
        std::uint32_t mode = 0; // stored and compared; its meaning belongs to the callers
        std::uint8_t changed = 0;
    };

    ShTextureStage();
    ~ShTextureStage();
    ShTextureStage(const ShTextureStage&) = delete;
    ShTextureStage& operator=(const ShTextureStage&) = delete;

    // Every stage empty with mode 0 and marked changed; nothing bound.
    void reset();
    // False, changing nothing, for a stage outside 0..15, a mode above 10, or the texture and
    // mode the stage already holds. A null texture empties the stage.
    bool setTexture(RRef<RTexture> texture, int stage, std::uint32_t mode);
    // Uploads pending pixels, swaps the fallback in for textures without pixels and binds every
    // unit below the unit count (unit 0 alone before GL 1.2): a stage with pixels binds its
    // texture with its sampler state and enables 2D texturing, any other unbinds and disables
    // it. Without a fallback, a bound texture lacking pixels defers everything to a later call.
    void apply();
    // Drops every stage texture and the fallback (resource release: nothing of the "RTexture"
    // pool is held past it).
    void releaseAll();
    // Marks every stage changed, so the next draw binds every unit again (a program switch or a
    // render-target change).
    void forceReapply();

    void setFallbackTexture(RRef<RTexture> texture);
    const RRef<RTexture>& fallbackTexture() const { return m_fallback; }

    const Stage& stage(int i) const { return m_stages[i]; }
    std::uint16_t boundMask() const { return m_boundMask; }
    std::uint16_t changedMask() const { return m_changedMask; }

private:
    bool replaceUndecodedTextures();

    Stage m_stages[STAGE_COUNT];
    std::uint16_t m_boundMask = 0;
    std::uint16_t m_changedMask = 0;
    RRef<RTexture> m_fallback;
};
