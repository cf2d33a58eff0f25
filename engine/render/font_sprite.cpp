// Glyph sprites: sprites that show one code unit of a font (or its extra glyph).
#include "engine/render/font.h"
#include "engine/render/screen_2d.h"
#include "engine/render/sprite.h"

// Changes only the texture and UV rectangle of an existing sprite. On failure neither the sprite
// nor outOffset is touched.
bool RFont::setSpriteGlyph(RSprite* sprite, char16_t code, FontVec2* outOffset) {
    GlyphPicture picture;
    if (!sprite || !glyphPicture(code, picture))
        return false;
    sprite->setTexture(picture.texture);
    sprite->setUvRect(picture.x, picture.y, picture.width, picture.height);
    if (outOffset)
        *outOffset = picture.offset;
    return true;
}

// The picture and the screen are looked up before the sprite is created, so a failure there leaves
// nothing to undo. The sprite is placed at x, y as given; the picture's offset is not added but
// handed back through outOffset, and only on success.
RRef<RSprite> RFont::createGlyphSprite(char16_t code, std::uint16_t screenId, float x, float y,
                                       float depth, const float* colour, std::uint16_t tag,
                                       std::int16_t priority, std::int16_t sortBias,
                                       FontVec2* outOffset) {
    GlyphPicture picture;
    if (!glyphPicture(code, picture))
        return nullptr;
    R2dScreen* screen = findScreenById(screenId);
    if (!screen)
        return nullptr;
    RRef<RSprite> sprite(new RSprite(tag));
    if (!sprite)
        return nullptr;
    sprite->setScreen(screen);
    sprite->setPriority(priority);
    sprite->setTexture(picture.texture);
    sprite->setPosition(x, y);
    sprite->setScale(1.0f, 1.0f);
    sprite->setUvRect(picture.x, picture.y, picture.width, picture.height);
    // Reads four floats; with null the sprite keeps the colour it was constructed with.
    if (colour)
        sprite->setExtendedColor(colour[0], colour[1], colour[2], colour[3]);
    sprite->setBlendMode(m_glyphBlendMode);
    sprite->setVisible(true);
    sprite->setDepth(depth);
    sprite->setAnchor(0.0f, 0.0f);
    sprite->useBackIds();
    sprite->setSortBias(sortBias);
    if (outOffset)
        *outOffset = picture.offset;
    return sprite;
}
