// What a 2D screen would draw, read without a GL context: after the screen's update (its
// per-frame sort and quad preparation), every render object of its draw list in draw order with
// the values the draw uses, so tests compare them with values computed from the formulas.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/render/screen_2d.h"

class RTexture;

struct ProbedObject {
    const R2dRenderObject* object = nullptr;
    int kind = 0;
    std::uint16_t tag = 0;
    std::uint16_t objectId = 0;
    // The sprite's texture and its image size; null and 0 for none or another kind.
    const RTexture* texture = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;
    // The UV rectangle in texture pixels.
    float u = 0.0f;
    float v = 0.0f;
    float uvWidth = 0.0f;
    float uvHeight = 0.0f;
    bool uvSet = false;
    float x = 0.0f;
    float y = 0.0f;
    float depth = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float rotation = 0.0f;
    // The pivot in cell pixels from the top-left corner, read while the quad is not centred.
    float anchorX = 0.0f;
    float anchorY = 0.0f;
    std::array<float, 4> multiply{};
    std::array<float, 4> brighten{};
    int blendMode = 0;
    bool visible = false;
    bool mirrorX = false;
    bool mirrorY = false;
    // The quad is centred on its position.
    bool centred = false;
    // The position is used as it stands instead of as top-left layout coordinates.
    bool screenFixed = false;
    // The sort-key fields.
    int depthMode = 0;
    int drawLayer = 0;
    int sortBias = 0;
    int priorityField = 0; // bits 5-13 of key word B: 511 - priority
    std::uint32_t depthKey = 0;
    std::uint64_t sortKey = 0;
    // The update placed its quad: the draw issues it (visible, textured, inside the store).
    bool willDraw = false;
};

class ScreenProbe {
public:
    // Reads the draw list as the screen's last update left it.
    explicit ScreenProbe(const R2dScreen& screen);
    // Runs the screen's update first.
    static ScreenProbe afterUpdate(R2dScreen& screen, float frameFactor = 1.0f);

    // Every listed object in draw order (the hidden ones last, as the screen sorts them).
    const std::vector<ProbedObject>& objects() const { return m_objects; }
    // The objects the draw would issue, in order: those before the first hidden one that
    // placed their quad.
    std::vector<ProbedObject> drawn() const;
    // The first object with that texture or tag, and the object itself; null when none.
    const ProbedObject* byTexture(const RTexture* texture) const;
    std::vector<ProbedObject> allByTexture(const RTexture* texture) const;
    const ProbedObject* byTag(std::uint16_t tag) const;
    const ProbedObject* find(const R2dRenderObject* object) const;
    // The place in draw order, -1 when the object is not listed.
    int drawIndexOf(const R2dRenderObject* object) const;

private:
    std::vector<ProbedObject> m_objects;
};
