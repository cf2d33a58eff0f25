// The story window's sixteen picture slots: loading a picture with its trim document, pasting
// part pictures over it, priorities, the five motions and the per-update pass that steps them
// and places the sprites (scaled about the full picture's bottom centre).
#include "game/ui/adv_message_window.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/file_loader.h"
#include "engine/core/file_system.h"
#include "engine/core/heap_table.h"
#include "engine/core/random.h"
#include "engine/core/value_document.h"
#include "engine/core/variant.h"
#include "engine/render/graphics_system.h"
#include "engine/render/image_reader.h"
#include "engine/render/pixel_convert.h"
#include "engine/render/texture.h"
#include "engine/render/texture_loader.h"

namespace {

constexpr std::int32_t BASE_PRIORITY = 500;
constexpr std::int32_t PRIORITY_CAP = 60;
constexpr std::uint32_t FILE_ALIGNMENT = 4;
constexpr std::uint32_t OPAQUE_WHITE = 0xFFFFFFFFu;
constexpr int ALPHA_BLEND = 1;
constexpr float DEGREES_TO_RADIANS = 0.017453292f;
constexpr float WAVE_DEGREES_PER_SPEED = 2.85f;
constexpr float PENDULUM_DEGREES_PER_SPEED = 0.285f;

// A position kept in a 16-bit field: scripts give any 32-bit value, so it is held at the
// field's limits (a value no float comparison places, NaN, as 0) rather than converted out of
// range.
std::int16_t positionWord(float value) {
    if (!(value == value))
        return 0;
    // The clamp comes before the cast because a float outside the 16-bit range has no defined
    // conversion. The fraction is cut toward zero, so 12.9 is kept as 12 and -12.9 as -12.
    return static_cast<std::int16_t>(std::clamp(value, -32768.0f, 32767.0f));
}

// A 32-bit script value less one, kept in a 16-bit field as its low 16 bits.
std::int16_t lessOneWord(std::int32_t value) {
    // Subtracted in 64 bits so that the lowest 32-bit value does not overflow. An amplitude of 5
    // is kept as 4, and an amplitude of 1 becomes 0, which stepMotion takes as no shake on that
    // axis.
    return static_cast<std::int16_t>(static_cast<std::int64_t>(value) - 1);
}

// The picture file: the path itself, else the same directory and stem with ".rtex".
std::u16string pictureFile(std::u16string_view path) {
    return resolveVariantPath(path, u".rtex");
}

RRef<RMemBlock> readWhole(std::u16string_view path) {
    if (path.empty())
        return nullptr;
    return loadFileToMemBlock(path, MAIN_HEAP_ID, FILE_ALIGNMENT, FILE_MODE_READ_DATA, nullptr,
                              nullptr);
}

// The trim document beside a picture: its directory and stem with ".triminfo.json".
std::u16string trimDocumentPath(std::u16string_view picture) {
    const std::size_t slash = picture.find_last_of(u'/');
    const std::size_t dot = picture.find_last_of(u'.');
    // A dot counts as the start of an extension only after the last slash. "a.b/c" therefore keeps
    // its whole text and gives "a.b/c.triminfo.json", while "a/c.png" gives "a/c.triminfo.json".
    const std::size_t stemEnd =
        dot != std::u16string_view::npos && (slash == std::u16string_view::npos || dot > slash)
            ? dot
            : picture.size();
    std::u16string path(picture.substr(0, stemEnd));
    path += u".triminfo.json";
    return path;
}

struct TrimInfo {
    bool used = false;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t offsetX = 0;
    std::uint16_t offsetY = 0;
};

std::uint16_t element(const RVariant& array, std::int64_t index) {
    return static_cast<std::uint16_t>(array.get(index).toInt());
}

// Each way of finding no trim (no file, no block, a null or false document, "trimmed" not true)
// returns the default TrimInfo. Callers test used alone and then treat the picture as untrimmed
// with zero offsets.
TrimInfo readTrimDocument(std::u16string_view picture) {
    TrimInfo info;
    const std::u16string path = trimDocumentPath(picture);
    if (!fileExists(path, FILE_MODE_READ_DATA))
        return info;
    const RRef<RMemBlock> block = readWhole(path);
    if (!block)
        return info;
    const RVariant document = parseValueDocument(block);
    if (document.isNull() || (document.isBool() && !document.toBool()))
        return info;
    if (!document.get(u"trimmed").toBool())
        return info;
    info.used = true;
    const RVariant size = document.get(u"originalSize");
    info.width = element(size, 0);
    info.height = element(size, 1);
    const RVariant offset = document.get(u"trimOffset");
    info.offsetX = element(offset, 0);
    info.offsetY = element(offset, 1);
    return info;
}

// Decodes a plain pixel (RTEX) image into a block of the window's own, so pastes never write
// into a block the file loader may share; the texture is made at the image's exact size and
// filled from the copy.
RRef<RTexture> textureWithPixelCopy(RImageFileReader& reader, ImageBuffer& copy,
                                    RRef<RMemBlock>& copyBlock) {
    if (reader.needsDecode() && !reader.decode(MAIN_HEAP_ID))
        return nullptr;
    ImageBuffer image;
    // The block is held in a local until the function returns, so it outlives the conversion below
    // that reads image.
    const RRef<RMemBlock> owner = reader.getImage(image);
    // The texture takes its size as 16-bit numbers, so larger pictures are refused here; a width
    // of 70000 would otherwise be cut to 4464.
    if (!owner || reader.width() <= 0 || reader.height() <= 0 || reader.width() > 0xFFFF ||
        reader.height() > 0xFFFF)
        return nullptr;
    const auto width = static_cast<std::uint32_t>(reader.width());
    const auto height = static_cast<std::uint32_t>(reader.height());
    ImageBuffer own;
    // init sets up the format and size and gives the byte count, with 0 taken as failure. The
    // memory is allocated from that count afterwards, which is why pixels is filled in only once
    // the block exists.
    const std::uint32_t bytes = own.init(image.format, width, height);
    if (bytes == 0)
        return nullptr;
    RRef<RMemBlock> block = RMemBlock_heap::create(bytes, 16, MAIN_HEAP_ID);
    if (!block)
        return nullptr;
    own.pixels = block->data();
    if (!convertImage(own, 0, 0, image, 0, 0, static_cast<std::int32_t>(width),
                      static_cast<std::int32_t>(height), nullptr))
        return nullptr;
    RRef<RTexture> texture(new RTexture);
    if (!texture ||
        !texture->create(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                         static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                         reader.pixelFormat(), true))
        return nullptr;
    texture->clearPixels();
    texture->updateFromPixels(0, 0, own, 0, 0, static_cast<std::int32_t>(width),
                              static_cast<std::int32_t>(height), nullptr);
    texture->setImageSize(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
    // The outputs are written only after every step has succeeded, so a failure leaves the
    // caller's copy and block empty. copy.pixels points into the block, so the two must be kept
    // and dropped together, as releaseSlot does.
    copy = own;
    copyBlock = std::move(block);
    return texture;
}

// The overlap of a width x height part placed at (x, y) with a limitWidth x limitHeight
// picture: where it lands, where it starts in the part and its size; false when none.
struct PasteRect {
    std::int32_t destinationX = 0;
    std::int32_t destinationY = 0;
    std::int32_t sourceX = 0;
    std::int32_t sourceY = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// For a 100 x 50 part at (-20, 10) on a 64 x 40 picture, the source starts at (20, 0), the
// destination is (0, 10), and the size is min(80, 64) = 64 by min(50, 30) = 30. The 64-bit
// parameters let callers add offsets to 32-bit script positions, and negate the result, without
// overflow.
bool clipPaste(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
               std::int64_t limitWidth, std::int64_t limitHeight, PasteRect& out) {
    const std::int64_t sourceX = std::max<std::int64_t>(0, -x);
    const std::int64_t sourceY = std::max<std::int64_t>(0, -y);
    const std::int64_t destinationX = std::max<std::int64_t>(0, x);
    const std::int64_t destinationY = std::max<std::int64_t>(0, y);
    const std::int64_t w = std::min(width - sourceX, limitWidth - destinationX);
    const std::int64_t h = std::min(height - sourceY, limitHeight - destinationY);
    // A part wholly outside gives a size of zero or less: at x = 70 on a 64 wide picture, w is at
    // most -6. out is left untouched in that case.
    if (w <= 0 || h <= 0)
        return false;
    out = {static_cast<std::int32_t>(destinationX), static_cast<std::int32_t>(destinationY),
           static_cast<std::int32_t>(sourceX), static_cast<std::int32_t>(sourceY),
           static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)};
    return true;
}

} // namespace

// Slot numbers come in unchecked, so each public call goes through here and does nothing when it
// gets null.
AdvPictureSlot* AdvMessageWindow::pictureSlot(std::int32_t n) {
    return n >= 0 && n < PICTURE_SLOTS ? &m_pictures[n] : nullptr;
}

// Empties a slot but leaves priority, position, size, scale and opacity as they were. loadImage
// depends on this, since it sets the new priority before calling here.
void AdvMessageWindow::releaseSlot(AdvPictureSlot& slot) {
    if (slot.sprite) {
        // The sprite is taken off its screen first, because dropping the reference ends only this
        // slot's hold on it.
        slot.sprite->setScreen(nullptr);
        slot.sprite = nullptr;
    }
    slot.trimmed = false;
    slot.pixelBlock = nullptr;
    slot.pixelCopy = ImageBuffer{};
    slot.flags = 0;
    slot.visible = false;
    slot.frameCount = 0;
}

void AdvMessageWindow::clearImage(std::int32_t n) {
    if (AdvPictureSlot* slot = pictureSlot(n))
        releaseSlot(*slot);
}

// Builds the new texture and sprite completely before the old ones are released, then resets the
// slot's position, opacity, scale and motion. An earlier setImagePriority or fade therefore does
// not carry over to the new picture.
void AdvMessageWindow::loadImage(std::int32_t n, std::u16string_view path) {
    AdvPictureSlot* slot = pictureSlot(n);
    if (!slot)
        return;
    const std::u16string file = pictureFile(path);
    const RRef<RMemBlock> block = readWhole(file);
    RRef<RTexture> texture;
    ImageBuffer copy;
    RRef<RMemBlock> copyBlock;
    // A file that is absent or empty still fills the slot, with a plain white 32 x 32 picture.
    if (!block || block->size() == 0) {
        texture = createSolidColorTexture(32, 32, OPAQUE_WHITE);
    } else {
        const RRef<RImageFileReader> reader = createImageReader(block);
        // Only this kind gets a pixel copy. For other pictures copyBlock stays null, and
        // loadImagePart uses that to choose between pasting into the copy and pasting straight
        // into the texture.
        if (reader && reader->fileKind() == IMAGE_KIND_RTEX) {
            texture = textureWithPixelCopy(*reader, copy, copyBlock);
        } else {
            texture = RRef<RTexture>(new RTexture);
            if (texture && !texture->createFromImageData(block, TEXTURE_FORMAT_INDEX_OWN, true))
                texture = nullptr;
        }
    }
    // Each slot starts with a priority of its own: slot 0 gets 500, slot 3 gets 497 and slot 15
    // gets 485.
    slot->priority = static_cast<std::int16_t>(BASE_PRIORITY - n);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    RRef<RSprite> sprite =
        createScreenSprite(slot->priority, texture, 0, 0, 0, 0, 0, 0, 1.0f, ALPHA_BLEND, 0, white);
    if (sprite)
        sprite->setFlagBits(R2dRenderObject::FLAG_CENTRED_QUAD, false);
    // Must run before the new sprite, copy and flags are stored, because it clears those same
    // fields.
    releaseSlot(*slot);
    slot->sprite = std::move(sprite);
    slot->pixelCopy = copy;
    slot->pixelBlock = std::move(copyBlock);

    // When no picture file was resolved, the trim document is still looked for beside the path the
    // caller gave.
    const TrimInfo trim = readTrimDocument(file.empty() ? std::u16string(path) : file);
    slot->trimmed = trim.used;
    if (trim.used) {
        // width and height are those of the full picture before trimming, not of the texture.
        // placeSlot scales about the full picture's bottom centre, so pictures trimmed differently
        // from the same full size keep a common foot point.
        slot->width = trim.width;
        slot->height = trim.height;
        slot->trimOffsetX = trim.offsetX;
        slot->trimOffsetY = trim.offsetY;
    } else {
        slot->width = texture ? texture->imageWidth() : 0;
        slot->height = texture ? texture->imageHeight() : 0;
        slot->trimOffsetX = 0;
        slot->trimOffsetY = 0;
    }
    slot->x = slot->y = 0.0f;
    slot->velocityX = slot->velocityY = 0.0f;
    if (slot->sprite) {
        slot->sprite->setPosition(slot->trimmed ? slot->trimOffsetX : 0.0f,
                                  slot->trimmed ? slot->trimOffsetY : 0.0f);
        slot->sprite->setBlendMode(ALPHA_BLEND);
    }
    slot->frameCount = 0;
    slot->scale = 1.0f;
    slot->opacity = 1.0f;
    slot->flags = 0;
    slot->visible = true;
    // A figure loaded stops every motion where it stands.
    if (n != 0)
        for (AdvPictureSlot& other : m_pictures)
            if (other.sprite) {
                // The loop also covers the slot just loaded. Position and opacity stay at their
                // current values rather than jumping to the motion's end, and updatePictures no
                // longer counts these motions as waited for. Loading slot 0 leaves the other
                // slots' motions running.
                other.flags = 0;
                other.motionKind = AdvPictureSlot::MOTION_NONE;
            }
}

// Pastes a part picture into the slot's picture, with x and y measured in the full picture before
// trimming. Nothing changes when the slot has no sprite, the part cannot be read or decoded, or
// the part lies wholly outside.
void AdvMessageWindow::loadImagePart(std::int32_t n, std::u16string_view path, std::int32_t x,
                                     std::int32_t y) {
    AdvPictureSlot* slot = pictureSlot(n);
    if (!slot || !slot->sprite)
        return;
    const RRef<RTexture> texture = slot->sprite->texture();
    const std::u16string file = pictureFile(path);
    const RRef<RMemBlock> block = readWhole(file);
    if (!block)
        return;
    ImageBuffer part;
    RRef<RImageFileReader> reader;
    const RRef<RMemBlock> partPixels = decodeImageFromMemBlock(block, part, &reader);
    if (!partPixels || !reader)
        return;
    // The smaller of the picture's stated size and the decoded buffer's size is used, so the paste
    // stays inside both.
    const std::int64_t partWidth = std::min<std::int64_t>(reader->width(), part.width);
    const std::int64_t partHeight = std::min<std::int64_t>(reader->height(), part.height);
    const TrimInfo partTrim = readTrimDocument(file);
    // Converts from full picture coordinates to stored pixels: the part's own trim offset is added
    // and the slot's is taken away. With x = 200, a part offset of 30 and a slot offset of 50, the
    // part lands at column 180.
    const std::int64_t destinationX = static_cast<std::int64_t>(x) +
                                      (partTrim.used ? partTrim.offsetX : 0) -
                                      (slot->trimmed ? slot->trimOffsetX : 0);
    const std::int64_t destinationY = static_cast<std::int64_t>(y) +
                                      (partTrim.used ? partTrim.offsetY : 0) -
                                      (slot->trimmed ? slot->trimOffsetY : 0);
    PasteRect rect;
    if (slot->pixelBlock) {
        // A reference, so the paste changes the slot's own pixels. Parts pasted one after another
        // build up there, and the whole copy is sent to the texture each time.
        ImageBuffer& copy = slot->pixelCopy;
        if (!clipPaste(destinationX, destinationY, partWidth, partHeight, copy.width, copy.height,
                       rect))
            return;
        convertImage(copy, rect.destinationX, rect.destinationY, part, rect.sourceX, rect.sourceY,
                     rect.width, rect.height, nullptr);
        if (texture)
            texture->updateFromPixels(0, 0, copy, 0, 0, static_cast<std::int32_t>(copy.width),
                                      static_cast<std::int32_t>(copy.height), nullptr);
        return;
    }
    // Without a pixel copy the part is written straight into the texture, which needs a pixel
    // buffer for it. The clip then uses the texture's size instead of the copy's.
    if (!texture || !texture->pixelBuffer())
        return;
    if (!clipPaste(destinationX, destinationY, partWidth, partHeight, texture->textureWidth(),
                   texture->textureHeight(), rect))
        return;
    texture->updateFromPixels(rect.destinationX, rect.destinationY, part, rect.sourceX,
                              rect.sourceY, rect.width, rect.height, nullptr);
}

// A higher value gives a lower sprite priority: 10 gives 490 and -1000 gives 1500. Values above 60
// count as 60, so the result never goes below 440, and -40000 would give 40500 but is held at
// 32767.
void AdvMessageWindow::setImagePriority(std::int32_t n, std::int32_t value) {
    AdvPictureSlot* slot = pictureSlot(n);
    if (!slot)
        return;
    // Computed wide: a script's most negative value would overflow 32 bits.
    slot->priority = static_cast<std::int16_t>(std::clamp<std::int64_t>(
        std::int64_t{BASE_PRIORITY} - std::min(value, PRIORITY_CAP), INT16_MIN, INT16_MAX));
    if (slot->sprite)
        slot->sprite->setPriority(slot->priority);
}

// Common start of the four motions that count frames; the caller fills in the rest of the motion
// afterwards. A slot without a sprite is left unchanged and the script is not made to wait. A
// motion already running is replaced from where it stands.
bool AdvMessageWindow::motionStart(AdvPictureSlot& slot, std::int32_t& frames, bool wait,
                                   std::uint8_t kind) {
    if (!slot.sprite)
        return false;
    // Written back through the reference, so callers can divide by frames without meeting zero or
    // a negative count.
    frames = std::max(frames, 1);
    slot.flags = AdvPictureSlot::FLAG_MOTION;
    slot.frameCount = static_cast<std::int16_t>(std::min(frames, 0x7FFF));
    slot.motionKind = kind;
    slot.wait = wait;
    if (wait)
        waitScript();
    return true;
}

void AdvMessageWindow::moveImage(std::int32_t n, std::int32_t frames, bool wait, float targetX,
                                 float targetY, std::int32_t easeX, std::int32_t easeY) {
    AdvPictureSlot* slot = pictureSlot(n);
    if (!slot || !motionStart(*slot, frames, wait, AdvPictureSlot::MOTION_MOVE))
        return;
    const float count = static_cast<float>(frames);
    // The halved count is at least 1, so a one-frame eased move has an acceleration.
    const float half = static_cast<float>(std::max(frames / 2, 1));
    const auto axis = [&](float target, float position, std::int32_t ease, float& acceleration,
                          float& velocity) {
        // Over 100 pixels in 10 frames, mean is 10, half is 5 and the acceleration is 2. With ease
        // 1 the steps are 2, 4 up to 18, reaching 90 after nine updates; with ease -1 the velocity
        // starts at 21 and the steps are 19, 17 down to 3, reaching 99. The tenth update sets the
        // target itself.
        const float mean = (target - position) / count;
        if (ease != 0) {
            acceleration = mean / half;
            velocity = ease > 0 ? 0.0f : acceleration * 0.5f + mean * 2.0f;
        } else {
            acceleration = 0.0f;
            velocity = mean;
        }
    };
    axis(targetX, slot->x, easeX, slot->accelerationX, slot->velocityX);
    axis(targetY, slot->y, easeY, slot->accelerationY, slot->velocityY);
    slot->easeX = static_cast<std::int8_t>(easeX);
    slot->easeY = static_cast<std::int8_t>(easeY);
    // The base fields hold the landing point for the end step in stepMotion. They are whole
    // numbers, so a target of 100.7 lands at 100.
    slot->baseX = positionWord(targetX);
    slot->baseY = positionWord(targetY);
    slot->parameterX = slot->parameterY = 0;
}

// Reuses the motion fields: baseX is the final opacity and accelerationX the change per update. A
// fade in always starts from 0, and over 4 frames shows 0.25, 0.5, 0.75 and 1. A fade out starts
// from the current opacity, so from 0.5 over 5 frames it loses 0.1 each time.
void AdvMessageWindow::fadeImage(std::int32_t n, std::int32_t frames, bool wait, bool fadeIn) {
    AdvPictureSlot* slot = pictureSlot(n);
    if (!slot || !motionStart(*slot, frames, wait, AdvPictureSlot::MOTION_FADE))
        return;
    if (fadeIn) {
        slot->opacity = 0.0f;
        slot->baseX = 1;
        slot->accelerationX = 1.0f / static_cast<float>(frames);
    } else {
        slot->baseX = 0;
        slot->accelerationX = -slot->opacity / static_cast<float>(frames);
    }
    slot->baseY = 0;
    slot->parameterY = 0;
}

void AdvMessageWindow::shakeImage(std::int32_t n, std::int32_t frames, bool wait,
                                  std::int32_t amplitudeX, std::int32_t amplitudeY) {
    AdvPictureSlot* slot = pictureSlot(n);
    if (!slot || !motionStart(*slot, frames, wait, AdvPictureSlot::MOTION_SHAKE))
        return;
    // The place where the picture stands is the centre of the shake and also where the end step
    // puts it back, in whole pixels.
    slot->baseX = positionWord(slot->x);
    slot->baseY = positionWord(slot->y);
    slot->velocityX = slot->velocityY = 0.0f;
    slot->easeX = 0;
    slot->parameterX = lessOneWord(amplitudeX);
    slot->parameterY = lessOneWord(amplitudeY);
}

void AdvMessageWindow::shakeImage2(std::int32_t n, std::int32_t frames, bool wait,
                                   std::int32_t amplitudeX, std::int32_t amplitudeY,
                                   std::int32_t speedX, std::int32_t speedY) {
    AdvPictureSlot* slot = pictureSlot(n);
    if (!slot || !motionStart(*slot, frames, wait, AdvPictureSlot::MOTION_WAVE))
        return;
    slot->baseX = positionWord(slot->x);
    slot->baseY = positionWord(slot->y);
    // For this motion the velocity fields hold the sine's phase in degrees, so clearing them
    // starts the wave at its base position.
    slot->velocityX = slot->velocityY = 0.0f;
    slot->parameterX = static_cast<std::int16_t>(amplitudeX);
    slot->parameterY = static_cast<std::int16_t>(amplitudeY);
    slot->easeX = static_cast<std::int8_t>(speedX);
    slot->easeY = static_cast<std::int8_t>(speedY);
}

// Unlike the other motions this one does not use motionStart: it has no length, never makes the
// script wait, and swings until it is turned off, another motion starts or a load stops it.
void AdvMessageWindow::moveRotateImage(std::int32_t n, bool on, std::int32_t speed,
                                       std::int32_t maxAngle, float pivotX, float pivotY,
                                       bool keepBase) {
    AdvPictureSlot* slot = pictureSlot(n);
    if (!slot || !slot->sprite)
        return;
    slot->sprite->setFlagBits(R2dRenderObject::FLAG_CENTRED_QUAD, false);
    if (!on) {
        slot->sprite->setAnchor(0.0f, 0.0f);
        // While swinging, x and y hold the pivot, so the resting place has to come back from the
        // base fields.
        slot->x = slot->baseX;
        slot->y = slot->baseY;
        slot->flags = 0;
        slot->motionKind = AdvPictureSlot::MOTION_NONE;
        slot->sprite->setRotation(0.0f);
        return;
    }
    // With keepBase the saved resting place and the phase are kept. A swing already running can
    // then change speed or angle without a jump in phase and without its pivot being saved as the
    // resting place.
    if (!keepBase) {
        slot->velocityX = 0.0f;
        slot->baseX = positionWord(slot->x);
        slot->baseY = positionWord(slot->y);
    }
    slot->flags = AdvPictureSlot::FLAG_MOTION;
    slot->parameterX = static_cast<std::int16_t>(speed);
    slot->parameterY = static_cast<std::int16_t>(maxAngle);
    slot->x = pivotX;
    slot->y = pivotY;
    slot->velocityY = 0.0f;
    // Must not be 0, because updatePictures clears the flags of a slot whose count is 0.
    // stepMotion never lowers it for a pendulum, so 1 is enough to keep the swing running.
    slot->frameCount = 1;
    slot->motionKind = AdvPictureSlot::MOTION_PENDULUM;
    slot->wait = false;
    slot->easeX = slot->easeY = 0;
    slot->sprite->setAnchor(pivotX, pivotY);
}

void AdvMessageWindow::stepMotion(AdvPictureSlot& slot) {
    if (slot.motionKind == AdvPictureSlot::MOTION_PENDULUM) {
        // velocityX is the phase in degrees. With speed 10 and a largest angle of 30, the first
        // step moves the phase to 2.85 degrees and turns the sprite by sin(2.85°) x 30, about 1.49
        // degrees, passed on in radians. A full swing takes about 126 updates.
        slot.velocityX += static_cast<float>(slot.parameterX) * PENDULUM_DEGREES_PER_SPEED;
        slot.sprite->setRotation(std::sin(slot.velocityX * DEGREES_TO_RADIANS) *
                                 static_cast<float>(slot.parameterY) * DEGREES_TO_RADIANS);
        return;
    }
    const std::int16_t remaining = slot.frameCount;
    slot.frameCount = static_cast<std::int16_t>(remaining - 1);
    // A motion of N frames makes N - 1 moving steps and then this one, which sets the final values
    // directly so that rounding in the steps does not remain. A one-frame motion comes straight
    // here.
    if (remaining <= 1) {
        // The end step.
        slot.flags = static_cast<std::uint16_t>(slot.flags & ~AdvPictureSlot::FLAG_MOTION);
        if (slot.motionKind == AdvPictureSlot::MOTION_FADE) {
            slot.opacity = static_cast<float>(slot.baseX);
        } else {
            slot.x = slot.baseX;
            slot.y = slot.baseY;
        }
        slot.motionKind = AdvPictureSlot::MOTION_NONE;
        slot.frameCount = 0;
        return;
    }
    switch (slot.motionKind) {
    case AdvPictureSlot::MOTION_MOVE:
        // The velocity changes before it is added to the position; the starting velocities chosen
        // in moveImage count on this order.
        if (slot.easeX != 0)
            slot.velocityX += static_cast<float>(slot.easeX) * slot.accelerationX;
        if (slot.easeY != 0)
            slot.velocityY += static_cast<float>(slot.easeY) * slot.accelerationY;
        slot.x += slot.velocityX;
        slot.y += slot.velocityY;
        break;
    case AdvPictureSlot::MOTION_FADE:
        slot.opacity = std::clamp(slot.opacity + slot.accelerationX, 0.0f, 1.0f);
        break;
    case AdvPictureSlot::MOTION_SHAKE:
        // A new place is drawn only on even counts, so each one is held for two updates: 6 frames
        // draw at 6, 4 and 2 and end at 1. It is drawn around the base rather than the last place,
        // so the picture does not drift.
        if (remaining % 2 == 0) {
            if (slot.parameterX != 0)
                slot.x = static_cast<float>(slot.baseX + randomInt(-slot.parameterX, slot.parameterX));
            if (slot.parameterY != 0)
                slot.y = static_cast<float>(slot.baseY + randomInt(-slot.parameterY, slot.parameterY));
        }
        break;
    case AdvPictureSlot::MOTION_WAVE:
        if (slot.easeX != 0) {
            // Speed 10 adds 28.5 degrees per update, a full wave in about 12.6 updates. With
            // amplitude 20 the first offset is sin(28.5°) x 20, about 9.5 pixels. An axis with
            // speed 0 stays still whatever its amplitude.
            slot.velocityX += static_cast<float>(slot.easeX) * WAVE_DEGREES_PER_SPEED;
            slot.x = static_cast<float>(slot.baseX) +
                     std::sin(slot.velocityX * DEGREES_TO_RADIANS) * static_cast<float>(slot.parameterX);
        }
        if (slot.easeY != 0) {
            slot.velocityY += static_cast<float>(slot.easeY) * WAVE_DEGREES_PER_SPEED;
            slot.y = static_cast<float>(slot.baseY) +
                     std::sin(slot.velocityY * DEGREES_TO_RADIANS) * static_cast<float>(slot.parameterY);
        }
        break;
    default:
        break;
    }
}

void AdvMessageWindow::placeSlot(AdvPictureSlot& slot) {
    RSprite& sprite = *slot.sprite;
    sprite.setColor(1.0f, 1.0f, 1.0f, std::clamp(slot.opacity, 0.0f, 1.0f));
    float px = slot.x;
    float py = slot.y;
    const float s = slot.scale;
    if (s != 1.0f) {
        const auto width = static_cast<float>(slot.width);
        const auto height = static_cast<float>(slot.height);
        // For a 400 x 600 picture at (100, 50) with scale 0.5, px = 100 + 200 - 100 = 200 and py =
        // 50 + 600 - 300 = 350. The bottom centre stays at (300, 650), as at full size.
        px = slot.x + static_cast<float>(slot.width / 2) - width * s / 2.0f;
        py = slot.y + height - height * s;
    }
    if (slot.trimmed) {
        px += slot.trimOffsetX;
        py += slot.trimOffsetY;
    }
    sprite.setPosition(px, py);
    sprite.setScale(s, s);
}

// Steps each running motion once, then places the visible sprites, so a step shows in the same
// update. Hidden slots still advance. The result is the number of waited motions that were
// stepped.
std::int32_t AdvMessageWindow::updatePictures() {
    std::int32_t waited = 0;
    for (AdvPictureSlot& slot : m_pictures) {
        if (!slot.sprite)
            continue;
        if (slot.running()) {
            stepMotion(slot);
            // stepMotion has already set the kind to none if this was the end step, yet the motion
            // is still counted. The count therefore drops only on the update after the picture
            // reached its end.
            if (slot.wait && slot.motionKind != AdvPictureSlot::MOTION_PENDULUM)
                ++waited;
            if (slot.frameCount == 0)
                slot.flags = 0;
        }
        if (slot.visible)
            placeSlot(slot);
    }
    return waited;
}
