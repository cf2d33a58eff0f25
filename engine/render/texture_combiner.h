// The fixed-function texture environment, stage by stage: what each unit combines (GL_COMBINE
// functions and sources) and its constant colour, sent only for the stages that changed.
#pragma once

#include <cstdint>

class ShTextureCombiner {
public:
    static constexpr int STAGE_COUNT = 16;

    // Combine codes: 0 replace (also above 9), 1 modulate, 2 add, 3 add signed, 4 interpolate,
    // 5 subtract, 6 dot3 RGB, 7 dot3 RGBA, 8 modulate, 9 add.
    static constexpr std::uint32_t COMBINE_REPLACE = 0;
    static constexpr std::uint32_t COMBINE_MODULATE = 1;
    static constexpr std::uint32_t COMBINE_ADD = 2;
    // Source codes: 0 primary colour, 1 constant, 2 previous (also above 6), 3..6 texture 0..3.
    static constexpr std::uint32_t SOURCE_PRIMARY = 0;
    static constexpr std::uint32_t SOURCE_CONSTANT = 1;
    static constexpr std::uint32_t SOURCE_PREVIOUS = 2;
    static constexpr std::uint32_t SOURCE_TEXTURE0 = 3;

    struct Stage {
        std::uint32_t rgbCombine = 0;
        std::uint32_t rgbSources[3] = {};
        std::uint32_t alphaCombine = 0;
        std::uint32_t alphaSources[3] = {};
        float constantColor[4] = {};
    };

    // Reset at once.
    ShTextureCombiner();

    // Every stage replaces; stage 0 takes the constant colour, the others the previous stage;
    // constant colour white; every stage changed.
    void reset();
    // False for a stage outside 0..15; a stage is marked changed only when a value differs.
    bool setCombine(int stage, std::uint32_t rgb, std::uint32_t alpha);
    bool setRgbSources(int stage, std::uint32_t s0, std::uint32_t s1, std::uint32_t s2);
    bool setAlphaSources(int stage, std::uint32_t s0, std::uint32_t s1, std::uint32_t s2);
    bool setConstantColor(int stage, const float* rgba);
    // Sends the changed stages below the applied stage count (GL_COMBINE, from GL 1.3); an older
    // context gets GL_MODULATE and stage 0's constant colour on unit 0. Clears the changed mask.
    void apply();
    // Marks every stage changed (a render-target change).
    void forceReapply() { m_changedMask = 0xFFFF; }

    // How many stages apply sends: the texture unit count, at most 16 (set with the default
    // resources).
    int appliedStageCount() const { return m_appliedStages; }
    void setAppliedStageCount(int count);

    const Stage& stage(int i) const { return m_stages[i]; }
    std::uint16_t changedMask() const { return m_changedMask; }

    // The GL values of the codes.
    static std::uint32_t glCombine(std::uint32_t code);
    static std::uint32_t glSource(std::uint32_t code);

private:
    bool setSources(int stage, bool alpha, std::uint32_t s0, std::uint32_t s1, std::uint32_t s2);
    void markChanged(int stage) { m_changedMask |= static_cast<std::uint16_t>(1u << stage); }

    Stage m_stages[STAGE_COUNT];
    std::uint16_t m_changedMask = 0;
    int m_appliedStages = 0;
};
