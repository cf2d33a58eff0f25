// Binding the stage textures to the GL texture units.
#include "engine/render/texture_stage.h"

#include <GL/glew.h>

#include <algorithm>

#include "engine/render/gl_capabilities.h"
#include "engine/render/texture.h"
#include "engine/render/texture_unit_limits.h"

namespace {

// Stages run 0 to 15, so the sixteen flags just fill the 16-bit masks: stage 3 gives 8 and stage
// 15 gives 0x8000.
std::uint16_t bit(int stage) {
    return static_cast<std::uint16_t>(1u << stage);
}

// Unit selection needs GL 1.2 and the entry point (a 1.2 context may lack it).
bool canSelectUnits() {
    return glCapabilities().glVersion >= 1.2f && glActiveTexture != nullptr;
}

// Does nothing when units cannot be selected; apply then limits itself to stage 0.
void selectUnit(int unit) {
    if (canSelectUnits())
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
}

// The fixed-function texture enable exists only on the fixed-function units.
void setTexturing(int unit, bool on) {
    // The enable is an error on a unit that only programs can sample, so such units are bound
    // without it.
    if (unit >= textureUnitLimits().fixedFunctionUnits)
        return;
    if (on)
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);
}

} // namespace

ShTextureStage::ShTextureStage() = default;
ShTextureStage::~ShTextureStage() = default;

// The fallback texture is kept. The changed mask ends as 0xFFFF.
void ShTextureStage::reset() {
    m_boundMask = 0;
    m_changedMask = 0;
    for (int i = 0; i < STAGE_COUNT; ++i) {
        m_stages[i].texture.reset();
        m_stages[i].mode = 0;
        m_stages[i].changed = 1;
        m_changedMask |= bit(i);
    }
}

bool ShTextureStage::setTexture(RRef<RTexture> texture, int stage, std::uint32_t mode) {
    if (stage < 0 || stage >= STAGE_COUNT || mode > MAX_MODE)
        return false;
    Stage& s = m_stages[stage];
    // Setting what the stage already holds leaves its changed mark alone.
    if (s.texture == texture && s.mode == mode)
        return false;
    // Taken before the move below, which empties the parameter.
    const bool bound = static_cast<bool>(texture);
    s.texture = std::move(texture);
    s.mode = mode;
    s.changed = 1;
    m_changedMask |= bit(stage);
    m_boundMask = bound ? m_boundMask | bit(stage) : m_boundMask & ~bit(stage);
    return true;
}

// True when every bound stage has pixels to draw with afterwards.
bool ShTextureStage::replaceUndecodedTextures() {
    bool complete = true;
    for (int i = 0; i < STAGE_COUNT; ++i) {
        Stage& s = m_stages[i];
        if (!s.texture || s.texture->pixelBuffer())
            continue;
        // Without a fallback the loop still goes on, but the false result makes apply give up for
        // this call.
        if (!m_fallback)
            complete = false;
        else if (s.texture != m_fallback)
            setTexture(m_fallback, i, s.mode);
    }
    // A swapped stage has lost its reference to the original texture, which comes back only
    // through another setTexture call.
    return complete;
}

// Uploads come first, so a texture that gains its pixel buffer there is not replaced by the
// fallback.
void ShTextureStage::apply() {
    for (Stage& s : m_stages)
        if (s.texture)
            s.texture->upload();
    // Returning here leaves the changed marks set, so the deferred work stays visible in
    // changedMask.
    if (m_boundMask != 0 && !replaceUndecodedTextures())
        return;
    // Marks are cleared for all sixteen stages, also those beyond the unit count. The binding loop
    // below does not consult them and rebinds each unit it covers.
    for (int i = 0; i < STAGE_COUNT; ++i) {
        if (m_stages[i].changed) {
            m_stages[i].changed = 0;
            m_changedMask &= ~bit(i);
        }
    }
    // With 8 units, stages 0 to 7 are bound and 8 to 15 ignored. Before the limits are queried the
    // count is -1 and the loop does not run.
    const int units = canSelectUnits() ? std::min(textureUnitLimits().unitCount, STAGE_COUNT)
                                       : std::min(textureUnitLimits().unitCount, 1);
    for (int i = 0; i < units; ++i) {
        selectUnit(i);
        const RRef<RTexture>& texture = m_stages[i].texture;
        if (texture && texture->pixelBuffer()) {
            texture->applySamplerState(); // binds it first
            setTexturing(i, true);
        } else {
            glBindTexture(GL_TEXTURE_2D, 0);
            setTexturing(i, false);
        }
    }
    // Leaves unit 0 active, so later texture calls do not land on the last unit bound here.
    selectUnit(0);
}

void ShTextureStage::releaseAll() {
    for (Stage& s : m_stages)
        s.texture.reset();
    m_boundMask = 0;
    // A new fallback must be set before textures without pixels can be replaced again.
    m_fallback.reset();
    forceReapply(); // the next apply unbinds the units
}

void ShTextureStage::forceReapply() {
    for (int i = 0; i < STAGE_COUNT; ++i) {
        m_stages[i].changed = 1;
        m_changedMask |= bit(i);
    }
}

void ShTextureStage::setFallbackTexture(RRef<RTexture> texture) {
    m_fallback = std::move(texture);
}
