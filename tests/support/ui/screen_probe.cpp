/*
 * Copies the state of each object in a 2D screen's draw list into plain records that tests can
 * search. The constructor reads the list as it stands, while afterUpdate runs the screen's update
 * first and then constructs. The records keep the list's order, which drawn and drawIndexOf rely
 * on. They hold raw pointers to objects and textures and keep neither alive.
 */
#include "tests/support/ui/screen_probe.h"

#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace {

ProbedObject probe(const R2dRenderObject& object) {
    ProbedObject p;
    p.object = &object;
    p.kind = object.kind();
    p.tag = object.tag();
    p.objectId = object.objectId();
    p.depth = object.depth();
    p.blendMode = object.blendMode();
    p.visible = object.isVisible();
    const std::uint16_t flags = object.flags();
    p.mirrorX = (flags & R2dRenderObject::FLAG_MIRROR_U) != 0;
    p.mirrorY = (flags & R2dRenderObject::FLAG_MIRROR_V) != 0;
    p.centred = (flags & R2dRenderObject::FLAG_CENTRED_QUAD) != 0;
    p.screenFixed = (flags & R2dRenderObject::FLAG_CENTRED_COORDINATES) != 0;
    p.depthMode = object.depthMode();
    p.drawLayer = object.drawLayer();
    p.sortBias = object.sortBias();
    // Nine bits from bit 5 up: a priority of 10 is stored as 511 - 10 = 501, which sits in the
    // word as 501 << 5 = 16032.
    p.priorityField = static_cast<int>((object.keyWordB() >> 5) & 0x1FF);
    p.depthKey = object.depthKey();
    p.sortKey = object.sortKey();
    // The cast below is valid for sprites only; other kinds keep the defaults, so their texture
    // stays null and willDraw false.
    if (p.kind != R2dRenderObject::KIND_SPRITE)
        return p;
    const auto& sprite = static_cast<const RSprite&>(object);
    const RRef<RTexture> texture = sprite.texture();
    p.texture = texture.get();
    if (texture) {
        p.textureWidth = static_cast<int>(texture->imageWidthF());
        p.textureHeight = static_cast<int>(texture->imageHeightF());
    }
    p.u = sprite.uvU();
    p.v = sprite.uvV();
    p.uvWidth = sprite.uvWidth();
    p.uvHeight = sprite.uvHeight();
    p.uvSet = sprite.uvSet();
    p.x = sprite.positionX();
    p.y = sprite.positionY();
    p.scaleX = sprite.scaleX();
    p.scaleY = sprite.scaleY();
    p.rotation = sprite.rotation();
    p.anchorX = sprite.anchorX();
    p.anchorY = sprite.anchorY();
    for (int i = 0; i < 4; ++i) {
        p.multiply[i] = sprite.vertexColor()[i];
        p.brighten[i] = sprite.extendedColor()[i];
    }
    // Six indices are the two triangles of one quad. The count is whatever the screen's last
    // update left in the sprite.
    p.willDraw = p.visible && texture && sprite.cachedIndexCount() == 6;
    return p;
}

} // namespace

ScreenProbe::ScreenProbe(const R2dScreen& screen) {
    R2dRenderObject* const* list = screen.drawList();
    // A null list gives an empty probe, and null entries are dropped, so a record's index can be
    // lower than its place in the screen's list.
    for (std::uint32_t i = 0; list && i < screen.drawListCount(); ++i) {
        if (list[i])
            m_objects.push_back(probe(*list[i]));
    }
}

ScreenProbe ScreenProbe::afterUpdate(R2dScreen& screen, float frameFactor) {
    screen.update(frameFactor);
    return ScreenProbe(screen);
}

std::vector<ProbedObject> ScreenProbe::drawn() const {
    std::vector<ProbedObject> out;
    for (const ProbedObject& p : m_objects) {
        // Hidden objects are sorted last, so the first one ends the drawn part.
        if (!p.visible)
            break;
        if (p.willDraw)
            out.push_back(p);
    }
    return out;
}

// The pointer leads into m_objects and lasts no longer than the probe. A null texture matches the
// first object without one, whatever its kind.
const ProbedObject* ScreenProbe::byTexture(const RTexture* texture) const {
    for (const ProbedObject& p : m_objects)
        if (p.texture == texture)
            return &p;
    return nullptr;
}

std::vector<ProbedObject> ScreenProbe::allByTexture(const RTexture* texture) const {
    std::vector<ProbedObject> out;
    for (const ProbedObject& p : m_objects)
        if (p.texture == texture)
            out.push_back(p);
    return out;
}

const ProbedObject* ScreenProbe::byTag(std::uint16_t tag) const {
    for (const ProbedObject& p : m_objects)
        if (p.tag == tag)
            return &p;
    return nullptr;
}

const ProbedObject* ScreenProbe::find(const R2dRenderObject* object) const {
    for (const ProbedObject& p : m_objects)
        if (p.object == object)
            return &p;
    return nullptr;
}

// Hidden and unplaced objects count too, so an index of 0 or more does not mean that the object is
// drawn.
int ScreenProbe::drawIndexOf(const R2dRenderObject* object) const {
    for (std::size_t i = 0; i < m_objects.size(); ++i)
        if (m_objects[i].object == object)
            return static_cast<int>(i);
    return -1;
}
