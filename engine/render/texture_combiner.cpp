// Programming the texture environment of the fixed-function units.
#include "engine/render/texture_combiner.h"

#include <GL/glew.h>

#include <algorithm>
#include <iterator>

#include "engine/render/gl_capabilities.h"
#include "engine/render/texture_unit_limits.h"

namespace {

// Indexed directly by combine code, so the entries must stay in the order of the codes, and the
// bound in glCombine must match the length.
constexpr GLenum COMBINE_TABLE[10] = {
    GL_REPLACE,  GL_MODULATE, GL_ADD,       GL_ADD_SIGNED, GL_INTERPOLATE,
    GL_SUBTRACT, GL_DOT3_RGB, GL_DOT3_RGBA, GL_MODULATE,   GL_ADD,
};

constexpr GLenum SOURCE_TABLE[7] = {
    GL_PRIMARY_COLOR, GL_CONSTANT, GL_PREVIOUS, GL_TEXTURE0, GL_TEXTURE1, GL_TEXTURE2, GL_TEXTURE3,
};

constexpr GLenum RGB_SOURCE_NAMES[3] = {GL_SOURCE0_RGB, GL_SOURCE1_RGB, GL_SOURCE2_RGB};
constexpr GLenum ALPHA_SOURCE_NAMES[3] = {GL_SOURCE0_ALPHA, GL_SOURCE1_ALPHA, GL_SOURCE2_ALPHA};

// Tells whether the value differed, which lets the setters leave a stage's changed bit alone when
// the same state is set again.
template <class T> bool store(T& field, T value) {
    if (field == value)
        return false;
    field = value;
    return true;
}

GLint asParameter(std::uint32_t value) {
    return static_cast<GLint>(value);
}

// GL_COMBINE and unit selection are GL 1.3; an older context gets the plain modulation.
bool combineAvailable() {
    // GLEW resolves glActiveTexture at run time and leaves it null where the driver has none, so
    // the pointer is tested as well as the version.
    return glCapabilities().glVersion >= 1.3f && glActiveTexture != nullptr;
}

} // namespace

ShTextureCombiner::ShTextureCombiner() {
    reset();
}

void ShTextureCombiner::reset() {
    for (int i = 0; i < STAGE_COUNT; ++i) {
        Stage& s = m_stages[i];
        const std::uint32_t source = i == 0 ? SOURCE_CONSTANT : SOURCE_PREVIOUS;
        s.rgbCombine = COMBINE_REPLACE;
        s.alphaCombine = COMBINE_REPLACE;
        std::fill(std::begin(s.rgbSources), std::end(s.rgbSources), source);
        std::fill(std::begin(s.alphaSources), std::end(s.alphaSources), source);
        std::fill(std::begin(s.constantColor), std::end(s.constantColor), 1.0f);
    }
    // One bit for each of the 16 stages. The applied stage count is not reset; it starts at 0, so
    // setAppliedStageCount has to come before an apply that is to send combine stages.
    m_changedMask = 0xFFFF;
}

bool ShTextureCombiner::setCombine(int stage, std::uint32_t rgb, std::uint32_t alpha) {
    if (stage < 0 || stage >= STAGE_COUNT)
        return false;
    Stage& s = m_stages[stage];
    // Both stores run before the test; written inside the || the second would be skipped whenever
    // the first reported a change.
    const bool a = store(s.rgbCombine, rgb);
    const bool b = store(s.alphaCombine, alpha);
    if (a || b)
        markChanged(stage);
    return true;
}

bool ShTextureCombiner::setSources(int stage, bool alpha, std::uint32_t s0, std::uint32_t s1,
                                   std::uint32_t s2) {
    if (stage < 0 || stage >= STAGE_COUNT)
        return false;
    std::uint32_t* sources = alpha ? m_stages[stage].alphaSources : m_stages[stage].rgbSources;
    const bool a = store(sources[0], s0);
    const bool b = store(sources[1], s1);
    const bool c = store(sources[2], s2);
    if (a || b || c)
        markChanged(stage);
    return true;
}

bool ShTextureCombiner::setRgbSources(int stage, std::uint32_t s0, std::uint32_t s1,
                                      std::uint32_t s2) {
    return setSources(stage, false, s0, s1, s2);
}

bool ShTextureCombiner::setAlphaSources(int stage, std::uint32_t s0, std::uint32_t s1,
                                        std::uint32_t s2) {
    return setSources(stage, true, s0, s1, s2);
}

bool ShTextureCombiner::setConstantColor(int stage, const float* rgba) {
    if (stage < 0 || stage >= STAGE_COUNT || !rgba)
        return false;
    bool changed = false;
    // store stands left of the || so that every component is written, even after an earlier one
    // has differed.
    for (int c = 0; c < 4; ++c)
        changed = store(m_stages[stage].constantColor[c], rgba[c]) || changed;
    if (changed)
        markChanged(stage);
    return true;
}

// The clamp keeps apply inside m_stages and the 16 mask bits. Raising the count marks nothing: an
// earlier apply has also cleared the bits of the stages it did not reach, so those need
// forceReapply to be sent.
void ShTextureCombiner::setAppliedStageCount(int count) {
    m_appliedStages = std::clamp(count, 0, STAGE_COUNT);
}

std::uint32_t ShTextureCombiner::glCombine(std::uint32_t code) {
    return code < 10 ? COMBINE_TABLE[code] : GL_REPLACE;
}

std::uint32_t ShTextureCombiner::glSource(std::uint32_t code) {
    return code < 7 ? SOURCE_TABLE[code] : GL_PREVIOUS;
}

void ShTextureCombiner::apply() {
    if (!combineAvailable()) {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, m_stages[0].constantColor);
        m_changedMask = 0;
        return;
    }
    // Texture environments exist only on the fixed-function units.
    const int stages = std::min(m_appliedStages, textureUnitLimits().fixedFunctionUnits);
    for (int i = 0; i < stages; ++i) {
        // With a mask of 0x0005 and four stages, only units 0 and 2 get GL calls.
        if (!(m_changedMask & (1u << i)))
            continue;
        const Stage& s = m_stages[i];
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, asParameter(glCombine(s.rgbCombine)));
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, asParameter(glCombine(s.alphaCombine)));
        for (int j = 0; j < 3; ++j) {
            glTexEnvi(GL_TEXTURE_ENV, RGB_SOURCE_NAMES[j], asParameter(glSource(s.rgbSources[j])));
            glTexEnvi(GL_TEXTURE_ENV, ALPHA_SOURCE_NAMES[j],
                      asParameter(glSource(s.alphaSources[j])));
        }
        // Fixed-function GL skips the environment of a unit whose texturing is disabled, so a
        // replacing stage, such as stage 0 giving its constant colour after reset, has to enable
        // it. Other codes leave the enable as it stands.
        if (s.rgbCombine == COMBINE_REPLACE || s.alphaCombine == COMBINE_REPLACE)
            glEnable(GL_TEXTURE_2D);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, s.constantColor);
    }
    // Unit 0 is left active whichever stages were sent, so texture calls that follow do not land
    // on the last unit programmed.
    glActiveTexture(GL_TEXTURE0);
    m_changedMask = 0;
}
