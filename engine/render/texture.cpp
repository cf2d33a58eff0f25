/*
 * Pairs a pixel buffer in main memory with a GL texture name and keeps the two in step. An image
 * block is sniffed for its kind, opened by the matching reader and passed to createFromReader,
 * which allocates through create and then copies or converts the pixels into the buffer. Writing
 * pixels only marks an upload as pending; upload later sends the buffer, or its dirty rectangle,
 * to GL. Filter and wrap are likewise just stored until applySamplerState. One recursive lock
 * covers the list of live textures and most changes to their state.
 */
#include "engine/render/texture.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

#include "engine/core/heap_table.h"
#include "engine/render/bmp_reader.h"
#include "engine/render/buffer_release.h"
#include "engine/render/gl_capabilities.h"
#include "engine/render/graphics_system.h"
#include "engine/render/image_buffer.h"
#include "engine/render/image_reader.h"
#include "engine/render/jpeg_reader.h"
#include "engine/render/pixel_convert.h"
#include "engine/render/png_reader.h"
#include "engine/render/rtex_reader.h"
#include "engine/render/tga_reader.h"

namespace {

using Lock = std::lock_guard<kq::platform::RecursiveMutex>;

// Each row gives code, bits per pixel, GL transfer format, internal format, component type, unpack
// alignment and the compressed flag. The compressed rows have 0 for transfer format and type
// because glCompressedTexImage2D takes neither.
constexpr TextureFormatInfo FORMATS[] = {
    {1, 32, GL_BGRA, GL_RGBA, GL_UNSIGNED_BYTE, 4, false},
    {2, 32, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 4, false},
    {3, 32, GL_BGRA, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8, 4, false},
    {10, 16, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2, false},
    {11, 16, GL_BGRA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2, false},
    {12, 16, GL_BGRA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 2, false},
    {13, 16, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 2, false},
    {20, 24, GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 1, false},
    {21, 24, GL_BGR, GL_RGB, GL_UNSIGNED_BYTE, 1, false},
    {30, 16, GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5_REV, 2, false},
    {31, 16, GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2, false},
    {40, 8, GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 1, false},
    {100, 8, GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 1, false},
    {50, 16, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 2, false},
    {60, 8, GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 1, false},
    {0x81002, 4, 0, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 1, true},
    {0x81014, 4, 0, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 1, true},
    {0x82002, 8, 0, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 1, true},
    {0x84002, 8, 0, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 1, true},
};

// When powerOfTwo is set, create rounds both texture sides up, even if the replacement format is
// an uncompressed one.
struct Remap {
    std::uint32_t requested;
    std::uint32_t format;
    bool powerOfTwo;
};

// Every format on the right has a row in FORMATS, and so does what oldGlTextureFormat makes of it,
// so a remapped request cannot fail the lookup in create. Keep that true when adding entries.
constexpr Remap REMAPS[] = {
    {0x11002, 1, true},         {0x11014, 1, true},         {0x12002, 1, true},
    {0x12014, 1, true},         {0x481002, 1, true},        {0x481014, 1, true},
    {0x482002, 1, true},        {0x484002, 1, true},        {0x101002, 1, false},
    {0x101014, 1, false},       {0x200004, 1, false},       {0x400002, 1, false},
    {0x800002, 1, false},       {0x800003, 1, false},       {0x800004, 1, false},
    {0x8000003, 1, false},      {0x8000004, 1, false},      {0x9000003, 1, false},
    {0x9000004, 1, false},      {0x2000001, 3, false},      {0x2000002, 3, false},
    {0xA000001, 3, false},      {0xA000002, 3, false},      {0x20000D, 10, false},
    {0x40000D, 10, false},      {0x80000C, 10, false},      {0x200000C, 10, false},
    {0x200000D, 10, false},     {0x200015, 21, false},      {0x400014, 21, false},
    {0x1000003, 21, false},     {0x1000004, 21, false},     {0x1800003, 21, false},
    {0x1800004, 21, false},     {0x20001F, 30, false},      {0x40001E, 30, false},
    {0x200001E, 30, false},     {0x200001F, 30, false},     {0x1000001E, 30, false},
    {0x1080001E, 30, false},    {0x200028, 40, false},      {0x20002B, 40, false},
    {0x400028, 40, false},      {0x800028, 40, false},      {0x2000028, 40, false},
    {0x33, 50, false},          {0x200032, 50, false},      {0x200034, 50, false},
    {0x400033, 50, false},      {0x800032, 50, false},      {0x800033, 50, false},
    {0x2000032, 50, false},     {0x20003C, 60, false},      {0x20003D, 60, false},
    {0x40003C, 60, false},      {0x80003C, 60, false},      {0x200003C, 60, false},
    {0x2081002, 0x81002, true}, {0x2081014, 0x81014, true}, {0x2082002, 0x82002, true},
    {0x2084002, 0x84002, true},
};

// Links every constructed texture: init adds it, the destructor removes it, and both hold
// textureLock while they do.
RIntrusiveList<RTexture> theTextures;

bool isBlockFormat(std::uint32_t code) {
    return code == 0x81002 || code == 0x81014 || code == 0x82002 || code == 0x84002;
}

// Exact powers stay as they are: 100 gives 128, 128 gives 128, and 0 stays 0. The callers pass
// 16-bit sizes, so p goes no higher than 65536 and the shift cannot wrap.
std::uint32_t nextPowerOfTwo(std::uint32_t value) {
    if (value == 0)
        return 0;
    std::uint32_t p = 1;
    while (p < value)
        p <<= 1;
    return p;
}

float glVersion() {
    return glCapabilities().glVersion;
}

// A reported limit of 0 would clamp every texture to nothing, so the default stands in for it.
std::uint16_t maxTextureSize() {
    const std::uint16_t size = glCapabilities().maxTextureSize;
    return size ? size : DEFAULT_MAX_TEXTURE_SIZE;
}

GLint glFilter(std::uint8_t filter) {
    return filter == RTexture::FILTER_NEAREST ? GL_NEAREST : GL_LINEAR;
}

GLint glWrap(std::uint8_t wrap) {
    const bool modern = glVersion() >= 1.2f;
    switch (wrap) {
    case RTexture::WRAP_REPEAT:
        return GL_REPEAT;
    case RTexture::WRAP_MIRROR:
        return modern ? GL_MIRRORED_REPEAT : GL_REPEAT;
    // Any unknown wrap value clamps too. GL_CLAMP_TO_EDGE arrived with OpenGL 1.2; the older
    // GL_CLAMP can mix the border colour into edge pixels under linear filtering.
    default:
        return modern ? GL_CLAMP_TO_EDGE : GL_CLAMP;
    }
}

} // namespace

// The pointer refers to the static table and stays valid for good. Null means the code has no GL
// equivalent here, which create turns into a failure.
const TextureFormatInfo* textureFormatInfo(std::uint32_t code) {
    for (const TextureFormatInfo& info : FORMATS)
        if (info.code == code)
            return &info;
    return nullptr;
}

std::uint32_t remapTextureFormat(std::uint32_t requested, bool& forcesPowerOfTwo) {
    for (const Remap& remap : REMAPS) {
        if (remap.requested == requested) {
            forcesPowerOfTwo = remap.powerOfTwo;
            return remap.format;
        }
    }
    // Codes outside the table come back unchanged, even ones FORMATS lacks. The four block formats
    // land here as well: 0x81002 stays 0x81002 but forces power-of-two sides.
    forcesPowerOfTwo = isBlockFormat(requested);
    return requested;
}

// BGR orders and packed pixel types need OpenGL 1.2, so the listed codes fall back to plain bytes:
// 2 is RGBA, 20 is RGB. This changes the pixel size, as when 8-bit format 60 becomes 32-bit format
// 2, so it has to run before the pitch is computed.
std::uint32_t oldGlTextureFormat(std::uint32_t code) {
    switch (code) {
    case 1:
    case 3:
    case 10:
    case 50:
    case 60:
    case 0x81002:
    case 0x81014:
    case 0x82002:
    case 0x84002:
        return 2;
    case 21:
    case 30:
    case 40:
        return 20;
    default:
        return code;
    }
}

// Indices without a case, such as 5, 7 and 9, give 0. FORMATS has no row for 0, so create then
// returns false.
std::uint32_t pixelFormatFromIndex(int index) {
    switch (index) {
    case 0:
        return 1;
    case 1:
        return 10;
    case 2:
        return 21;
    case 3:
        return 30;
    case 4:
        return 40;
    case 6:
        return 50;
    case 8:
        return 60;
    case 10:
        return 100;
    default:
        return 0;
    }
}

int pixelFormatLayout(std::uint32_t code) {
    // Tested before the low bits: 0x81002 ends in 2 but must give 12, not the layout of format 2.
    // The same 12 is the answer for codes that match nothing below.
    if (code & 0xFF000)
        return 12;
    // Either flag moves the first two groups to another layout: plain 3 gives 0, while 0x1000003
    // gives 2, the same as formats 20 and 21.
    const bool swizzled = (code & 0x1000000) || (code & 0x4000000);
    const std::uint32_t low = code & 0xFFF;
    if (low >= 1 && low <= 4)
        return swizzled ? 2 : 0;
    if (low >= 10 && low <= 13)
        return swizzled ? 3 : 1;
    if (low == 20 || low == 21)
        return 2;
    if (low == 30 || low == 31)
        return 3;
    if ((low >= 40 && low <= 42) || low == 60)
        return 4;
    if (low == 43 || low == 61)
        return 5;
    if (low == 50 || low == 51)
        return 6;
    if (low == 52 || low == 53)
        return 7;
    if (low == 100)
        return 10;
    return 12;
}

// The lock is built on first use, so it exists even for a texture made during static
// initialisation. It has to be recursive because locked methods call each other: createFromReader
// calls create, which calls releaseGpuResources.
kq::platform::RecursiveMutex& textureLock() {
    static kq::platform::RecursiveMutex lock;
    return lock;
}

RMemPool& RTexture::pool() {
    static RMemPool instance;
    return instance;
}

RTexture::RTexture() {
    init();
}

// A load that fails still leaves a constructed, listed texture. If it failed before the buffer was
// allocated, upload on it just returns false.
RTexture::RTexture(const ImageSource& source) {
    init();
    createFromImageData(source.block, source.formatIndex, source.directDecode);
}

void RTexture::init() {
    Lock guard(textureLock());
    theTextures.pushFront(this);
    // The texture holds a reference to itself, so dropping the last outside reference does not
    // destroy it.
    keepAlive(this);
    m_pixels = nullptr;
    m_glName = 0;
    m_directDecode = 1;
    // updateFloatSizes divides by these, so they need a nonzero value before the first create.
    m_scaleX = m_scaleY = 1.0f;
}

RTexture::~RTexture() {
    Lock guard(textureLock());
    releaseGpuResources();
    theTextures.remove(this);
    // The self reference is gone by now: the count could not reach 0 while it was held.
}

// Can be called repeatedly, since the name and the pointer are cleared once freed. Deleting the
// name acts on the GL context current on the calling thread.
void RTexture::releaseGpuResources() {
    Lock guard(textureLock());
    if (m_glName != 0) {
        const GLuint name = m_glName;
        glDeleteTextures(1, &name);
        m_glName = 0;
    }
    if (m_pixels) {
        // Must name the same heap that create allocated from.
        heapFree(DEVICE_HEAP_ID, m_pixels);
        m_pixels = nullptr;
    }
}

// Settles the sizes and the format first, then allocates the buffer and the GL name. The previous
// contents are released at the start, so a false return leaves neither pixels nor a name. The
// scale set by setScale survives.
bool RTexture::create(std::uint16_t width, std::uint16_t height, std::uint16_t textureWidth,
                      std::uint16_t textureHeight, std::uint32_t pixelFormat, bool directDecode) {
    Lock guard(textureLock());
    releaseGpuResources();
    const std::uint16_t limit = maxTextureSize();
    m_textureWidth = std::min(textureWidth, limit);
    m_textureHeight = std::min(textureHeight, limit);
    m_imageWidth = std::min(width, limit);
    m_imageHeight = std::min(height, limit);
    m_compressed = 0;
    m_imageAlpha = 0;
    m_directDecode = directDecode ? 1 : 0;

    bool powerOfTwo = false;
    std::uint32_t format = remapTextureFormat(pixelFormat, powerOfTwo);
    const bool oldGl = glVersion() < 1.2f;
    // Runs after the remap because it knows only the reduced codes: 0x2081002 first becomes
    // 0x81002 and then 2. The power-of-two demand from the remap still holds.
    if (oldGl)
        format = oldGlTextureFormat(format);
    const TextureFormatInfo* info = textureFormatInfo(format);
    if (!info)
        return false;
    m_pixelFormat = format;
    m_bitsPerPixel = info->bitsPerPixel;
    m_transferFormat = info->transferFormat;
    m_internalFormat = info->internalFormat;
    m_glType = info->type;
    m_compressed = info->compressed ? 1 : 0;

    // A 100 by 60 request becomes 128 by 64. The cap matters for the 16-bit cast: 40000 would
    // round to 65536 and be stored as 0.
    if (oldGl || powerOfTwo) {
        // Rounded within the clamp, which is itself a power of two on every real context.
        m_textureWidth = static_cast<std::uint16_t>(
            std::min<std::uint32_t>(nextPowerOfTwo(m_textureWidth), 32768));
        m_textureHeight = static_cast<std::uint16_t>(
            std::min<std::uint32_t>(nextPowerOfTwo(m_textureHeight), 32768));
    }
    // The image is the used part of the texture and must fit inside it, so this comes after the
    // texture sides are final.
    m_imageWidth = std::min(m_imageWidth, m_textureWidth);
    m_imageHeight = std::min(m_imageHeight, m_textureHeight);

    // 128 pixels at 32 bits make 512 bytes. For block formats this is an average per pixel row:
    // DXT1 at 128 by 64 gives 64 bytes a row and 4096 in total, which equals its 32 by 16 blocks
    // of 8 bytes.
    m_rowPitch = static_cast<std::int32_t>((std::uint32_t{m_bitsPerPixel} * m_textureWidth) / 8);
    const std::uint64_t size = std::uint64_t(m_rowPitch) * m_textureHeight;
    // The product is taken in 64 bits because 32768 by 32768 at 4 bytes is 4 GiB, which 32 bits
    // would turn into 0. The limit is what the signed m_bufferSize can hold.
    if (size > 0x7FFFFFFF)
        return false;
    m_bufferSize = static_cast<std::int32_t>(size);
    // An empty texture still gets 4 bytes, because the other methods read a null m_pixels as "not
    // created".
    m_pixels =
        static_cast<std::uint8_t*>(heapAlloc(DEVICE_HEAP_ID, size ? size : 4, BUFFER_ALIGNMENT));
    if (!m_pixels)
        return false;

    GLuint name = 0;
    glGenTextures(1, &name);
    m_glName = name;
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, info->unpackAlignment);
    if (m_compressed) {
        // GLEW leaves this entry point null when the driver does not offer it, so calling it
        // unchecked could crash.
        if (glCompressedTexImage2D)
            glCompressedTexImage2D(GL_TEXTURE_2D, 0, m_internalFormat, m_textureWidth,
                                   m_textureHeight, 0, m_bufferSize, nullptr);
    } else {
        // Null data only reserves storage in GL. The contents follow with upload, which is why the
        // whole texture is marked pending below.
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(m_internalFormat), m_textureWidth,
                     m_textureHeight, 0, m_transferFormat, m_glType, nullptr);
    }
    // Creating a texture again drops an earlier setFilter or setWrap, so callers set them
    // afterwards.
    m_filter = FILTER_LINEAR;
    m_wrap = WRAP_CLAMP;
    m_updating = 0;
    m_uploadPending = UPLOAD_WHOLE;
    updateFloatSizes();
    return true;
}

// The index for a file's own format means nothing without a file: it maps to 0 here and create
// fails.
bool RTexture::createWithFormatIndex(std::uint16_t width, std::uint16_t height, int formatIndex,
                                     bool directDecode) {
    return create(width, height, width, height, pixelFormatFromIndex(formatIndex), directDecode);
}

bool RTexture::createForSceneIndex(std::uint16_t width, std::uint16_t height,
                                   std::uint32_t pixelFormat, bool directDecode) {
    return create(width, height, width, height, pixelFormat, directDecode);
}

bool RTexture::createFromImageData(const RRef<RMemBlock>& block, int formatIndex,
                                   bool directDecode) {
    return loadImageByKind(block, true, formatIndex, directDecode);
}

// With createFlag false the image goes into the storage the texture already has, and formatIndex
// has no effect because only create uses the resulting format.
bool RTexture::loadImageByKind(const RRef<RMemBlock>& block, bool createFlag, int formatIndex,
                               bool directDecode) {
    switch (sniffImageKind(block)) {
    case IMAGE_KIND_RTEX:
        return loadRtexImage(block, createFlag, formatIndex, directDecode);
    case IMAGE_KIND_BMP:
        return loadBmpImage(block, createFlag, formatIndex, directDecode);
    case IMAGE_KIND_TGA:
        return loadTgaImage(block, createFlag, formatIndex, directDecode);
    case IMAGE_KIND_PNG:
        return loadPngImage(block, createFlag, formatIndex, directDecode);
    case IMAGE_KIND_JPEG:
        return loadJpegImage(block, createFlag, formatIndex, directDecode);
    default:
        return false;
    }
}

namespace {

// The texture format a loader uses: the file's own (RTEX) or format 1 for index 11 when the
// texture is created, else the index's format.
std::uint32_t loaderFormat(const RImageFileReader& reader, bool createFlag, int formatIndex) {
    if (createFlag && formatIndex == TEXTURE_FORMAT_INDEX_OWN)
        return reader.fileKind() == IMAGE_KIND_RTEX ? reader.pixelFormat() : 1;
    // Anything over 10 gives 0. That makes create fail when the texture is to be created and is
    // ignored otherwise.
    return formatIndex <= 10 ? pixelFormatFromIndex(formatIndex) : 0;
}

template <class Reader>
bool loadWith(RTexture& texture, const RRef<RMemBlock>& block, bool createFlag, int formatIndex,
              bool directDecode) {
    RRef<RImageFileReader> reader(new (std::nothrow) Reader);
    if (!reader || !reader->open(block))
        return false;
    // Needs an opened reader, since an RTEX file supplies its own format, and has to come before
    // the move below empties the reference.
    const std::uint32_t format = loaderFormat(*reader, createFlag, formatIndex);
    return texture.createFromReader(std::move(reader), createFlag, format, directDecode);
}

} // namespace

bool RTexture::loadRtexImage(const RRef<RMemBlock>& block, bool createFlag, int formatIndex,
                             bool directDecode) {
    return loadWith<RRtexReader>(*this, block, createFlag, formatIndex, directDecode);
}

bool RTexture::loadBmpImage(const RRef<RMemBlock>& block, bool createFlag, int formatIndex,
                            bool directDecode) {
    return loadWith<RBmpReader>(*this, block, createFlag, formatIndex, directDecode);
}

bool RTexture::loadTgaImage(const RRef<RMemBlock>& block, bool createFlag, int formatIndex,
                            bool directDecode) {
    return loadWith<RTgaReader>(*this, block, createFlag, formatIndex, directDecode);
}

bool RTexture::loadPngImage(const RRef<RMemBlock>& block, bool createFlag, int formatIndex,
                            bool directDecode) {
    return loadWith<RPngReader>(*this, block, createFlag, formatIndex, directDecode);
}

bool RTexture::loadJpegImage(const RRef<RMemBlock>& block, bool createFlag, int formatIndex,
                             bool directDecode) {
    return loadWith<RJpegReader>(*this, block, createFlag, formatIndex, directDecode);
}

// Fills the buffer by direct copy when file and texture match exactly, else by conversion. With
// createFlag a failure in a later step leaves the new storage in place, possibly half filled, so
// the result must be checked.
bool RTexture::createFromReader(RRef<RImageFileReader> reader, bool createFlag,
                                std::uint32_t pixelFormat, bool directDecode) {
    if (!reader)
        return false;
    Lock guard(textureLock());
    const int gridWidth = reader->textureWidth();
    const int gridHeight = reader->textureHeight();
    // Checked before the narrowing casts: a width of 65536 would otherwise become 0.
    if (gridWidth <= 0 || gridHeight <= 0 || gridWidth > 0xFFFF || gridHeight > 0xFFFF)
        return false;
    const auto sw = static_cast<std::uint16_t>(gridWidth);
    const auto sh = static_cast<std::uint16_t>(gridHeight);
    if (createFlag && !create(sw, sh, sw, sh, pixelFormat, directDecode))
        return false;
    // Reached without a buffer when createFlag is false and the texture was never created.
    if (!m_pixels)
        return false;

    // The shortcut for RTEX files already in the texture's format and grid; a file whose rows
    // are padded otherwise goes through the conversion, which honours both pitches.
    const bool direct = reader->fileKind() == IMAGE_KIND_RTEX && m_textureWidth == sw &&
                        m_textureHeight == sh && reader->pixelFormat() == m_pixelFormat &&
                        reader->pitch() == m_rowPitch && (!reader->needsDecode() || m_directDecode);
    // Equal height and pitch make m_bufferSize the size of the file's grid too. If create clamped
    // or rounded a side, say 100 to 128, the grids differ and the conversion path is taken.
    if (direct) {
        if (!reader->needsDecode()) {
            // The reader checked that the file holds the whole grid at this pitch.
            const std::uint8_t* source = reader->pixels();
            if (!source)
                return false;
            std::memcpy(m_pixels, source, static_cast<std::size_t>(m_bufferSize));
        } else if (!reader->decodeInto(m_pixels, static_cast<std::uint32_t>(m_bufferSize))) {
            return false;
        }
        // The visible image can be smaller than the grid. The cap at 0xFFFF comes before the cast
        // so that a large size cannot wrap to a small one.
        setImageSize(static_cast<std::uint16_t>(std::min(reader->width(), 0xFFFF)),
                     static_cast<std::uint16_t>(std::min(reader->height(), 0xFFFF)));
        // These writes bypass updateFromPixels, which would have marked the texture. Without this
        // line a reload into existing storage might never reach GL.
        m_uploadPending = UPLOAD_WHOLE;
    } else {
        if (reader->needsDecode() && !reader->decode(DEVICE_HEAP_ID))
            return false;
        // The conversion covers only the file's grid. For 100 by 60 in a 128 by 64 texture,
        // columns 100 to 127 and rows 60 to 63 would keep whatever the fresh allocation held.
        if (createFlag && (m_textureWidth > sw || m_textureHeight > sh))
            clearPixels();
        ImageBuffer image;
        if (!reader->getImage(image))
            return false;
        ImageRect written;
        if (!updateFromPixels(0, 0, image, 0, 0, sw, sh, &written))
            return false;
        // The copy starts at 0, 0, so right and bottom are the copied width and height. If only
        // 4096 of 5000 columns were copied, the image width becomes 4096.
        setImageSize(
            static_cast<std::uint16_t>(std::min<std::int32_t>(reader->width(), written.right)),
            static_cast<std::uint16_t>(std::min<std::int32_t>(reader->height(), written.bottom)));
    }
    // Set after create, which resets it to 0. It records what the file reports, whereas hasAlpha
    // answers from the pixel format.
    m_imageAlpha = reader->hasAlpha() ? 1 : 0;
    updateFloatSizes();
    return true;
}

// Needs a current GL context and leaves this texture bound. False means there was nothing to send,
// not that GL failed.
bool RTexture::upload() {
    Lock guard(textureLock());
    if (!m_pixels || !m_uploadPending)
        return false;
    const GLuint name = m_glName;
    glBindTexture(GL_TEXTURE_2D, name);
    // Has to be read before m_uploadPending is cleared at the end, because the rectangle is
    // derived from it.
    const ImageRect rect = pendingUploadRect();
    const bool whole = rect.left == 0 && rect.top == 0 && rect.right == m_textureWidth &&
                       rect.bottom == m_textureHeight;
    if (m_compressed) {
        if (glCompressedTexImage2D)
            glCompressedTexImage2D(GL_TEXTURE_2D, 0, m_internalFormat, m_textureWidth,
                                   m_textureHeight, 0, m_bufferSize, m_pixels);
        m_uploadedBytes += static_cast<std::uint64_t>(m_bufferSize);
    } else if (whole) {
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(m_internalFormat), m_textureWidth,
                     m_textureHeight, 0, m_transferFormat, m_glType, m_pixels);
        m_uploadedBytes += static_cast<std::uint64_t>(m_bufferSize);
    } else {
        // Only the marked rectangle: its rows lie a texture row apart in the buffer.
        const TextureFormatInfo* info = textureFormatInfo(m_pixelFormat);
        const std::uint32_t pixelBytes = m_bitsPerPixel / 8u;
        // For a 128-wide 32-bit texture the pitch is 512, so a rectangle at left 10, top 2 starts
        // at byte 2 * 512 + 10 * 4 = 1064.
        const std::uint8_t* first = m_pixels + std::size_t(rect.top) * std::size_t(m_rowPitch) +
                                    std::size_t(rect.left) * pixelBytes;
        // Rows in the buffer have no padding. Five 24-bit pixels take 15 bytes, and an alignment
        // of 4 would make GL step 16 and skew the picture.
        glPixelStorei(GL_UNPACK_ALIGNMENT, info ? info->unpackAlignment : 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, m_textureWidth);
        glTexSubImage2D(GL_TEXTURE_2D, 0, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, m_transferFormat, m_glType, first);
        // The row length is context state, not texture state, so leaving it set would distort
        // later uploads of other textures.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        m_uploadedBytes += std::uint64_t(rect.right - rect.left) *
                           std::uint64_t(rect.bottom - rect.top) * pixelBytes;
    }
    m_lastUpload[0] = static_cast<std::uint16_t>(rect.left);
    m_lastUpload[1] = static_cast<std::uint16_t>(rect.top);
    m_lastUpload[2] = static_cast<std::uint16_t>(rect.right);
    m_lastUpload[3] = static_cast<std::uint16_t>(rect.bottom);
    m_uploadPending = UPLOAD_NONE;
    return true;
}

// Clips the rectangle to the texture and merges it with what is already pending. An empty or fully
// outside rectangle changes nothing.
void RTexture::markUploadRect(std::int32_t x, std::int32_t y, std::int32_t width,
                              std::int32_t height) {
    Lock guard(textureLock());
    const std::int64_t left = std::max<std::int64_t>(x, 0);
    const std::int64_t top = std::max<std::int64_t>(y, 0);
    // Added in 64 bits so that a large x plus width cannot overflow. With x = -5 and width 20 the
    // marked columns are 0 up to, not including, 15.
    const std::int64_t right = std::min<std::int64_t>(std::int64_t(x) + width, m_textureWidth);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t(y) + height, m_textureHeight);
    if (width <= 0 || height <= 0 || left >= right || top >= bottom)
        return;
    if (m_uploadPending == UPLOAD_WHOLE)
        return;
    // Compressed data is stored in blocks rather than single pixels, and upload always sends such
    // textures whole.
    if (m_compressed) {
        m_uploadPending = UPLOAD_WHOLE;
        return;
    }
    if (m_uploadPending == UPLOAD_NONE) {
        m_dirtyLeft = static_cast<std::uint16_t>(left);
        m_dirtyTop = static_cast<std::uint16_t>(top);
        m_dirtyRight = static_cast<std::uint16_t>(right);
        m_dirtyBottom = static_cast<std::uint16_t>(bottom);
    } else {
        // Keeps one bounding box, not a list: columns 0 to 10 and 50 to 60 merge into 0 to 60,
        // including the untouched ones between.
        m_dirtyLeft = std::min(m_dirtyLeft, static_cast<std::uint16_t>(left));
        m_dirtyTop = std::min(m_dirtyTop, static_cast<std::uint16_t>(top));
        m_dirtyRight = std::max(m_dirtyRight, static_cast<std::uint16_t>(right));
        m_dirtyBottom = std::max(m_dirtyBottom, static_cast<std::uint16_t>(bottom));
    }
    m_uploadPending = UPLOAD_RECT;
}

// Right and bottom are exclusive, so right minus left is the width. With nothing pending the
// result is a default ImageRect.
ImageRect RTexture::pendingUploadRect() const {
    switch (m_uploadPending) {
    case UPLOAD_WHOLE:
        return ImageRect{0, 0, m_textureWidth, m_textureHeight};
    case UPLOAD_RECT:
        return ImageRect{m_dirtyLeft, m_dirtyTop, m_dirtyRight, m_dirtyBottom};
    default:
        return ImageRect{};
    }
}

ImageRect RTexture::lastUploadRect() const {
    return ImageRect{m_lastUpload[0], m_lastUpload[1], m_lastUpload[2], m_lastUpload[3]};
}

// A texture that was never created has name 0, which in GL selects the default texture.
void RTexture::bind() const {
    glBindTexture(GL_TEXTURE_2D, m_glName);
}

// glTexParameter acts on the bound texture, so the bind must come first, and the texture stays
// bound afterwards.
void RTexture::applySamplerState() const {
    bind();
    const GLint filter = glFilter(m_filter);
    // Only level 0 is ever supplied. GL's default minification filter expects mipmaps and would
    // leave the texture incomplete, so this must be set before drawing.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Starts at 0 because glGetFloatv writes nothing for an unknown name; without the extension
    // the check below then skips the setting.
    GLfloat anisotropy = 0.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    if (anisotropy >= 1.0f)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glWrap(m_wrap));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glWrap(m_wrap));
}

void RTexture::setFilter(std::uint8_t mode) {
    Lock guard(textureLock());
    m_filter = mode;
}

void RTexture::setWrap(std::uint8_t mode) {
    Lock guard(textureLock());
    m_wrap = mode;
}

// Covers the whole grid, margins outside the image included. Without a buffer the mark does no
// harm, since upload checks m_pixels first.
void RTexture::clearPixels() {
    Lock guard(textureLock());
    if (m_pixels)
        std::memset(m_pixels, 0, static_cast<std::size_t>(m_bufferSize));
    m_uploadPending = UPLOAD_WHOLE;
}

// Hands out a borrowed pointer into the buffer, valid until the next create or release. It takes
// no lock itself; the callers in this class already hold it.
bool RTexture::describePixels(ImageBuffer& out) const {
    if (!m_pixels)
        return false;
    out = ImageBuffer{};
    out.pixels = m_pixels;
    out.format = m_pixelFormat;
    out.width = m_textureWidth;
    out.height = m_textureHeight;
    out.bitsPerPixel = m_bitsPerPixel;
    out.pitch = m_rowPitch;
    return true;
}

// The rectangle in out gives the copied size from 0, 0 and not the place written: 32 by 16 pixels
// copied to 100, 50 report 0, 0, 32, 16. If the texture has no buffer, out is left untouched.
bool RTexture::updateFromPixels(std::int32_t dstX, std::int32_t dstY, const ImageBuffer& source,
                                std::int32_t srcX, std::int32_t srcY, std::int32_t width,
                                std::int32_t height, ImageRect* out) {
    Lock guard(textureLock());
    ImageBuffer target;
    if (!describePixels(target))
        return false;
    m_updating = 1;
    ConvertOptions options;
    const bool ok = convertImage(target, dstX, dstY, source, srcX, srcY, width, height, &options);
    m_updating = 0;
    // Marked whatever convertImage returned, so even a failed conversion leads to a full upload.
    m_uploadPending = UPLOAD_WHOLE;
    if (out)
        *out = ImageRect{0, 0, static_cast<std::int32_t>(options.copiedWidth),
                         static_cast<std::int32_t>(options.copiedHeight)};
    return ok;
}

// Reads from the texture's top-left corner; only the position in the destination can be chosen.
// The copied size is not reported back, as no options are passed.
bool RTexture::copyToImage(const ImageBuffer& destination, std::int32_t dstX, std::int32_t dstY,
                           std::int32_t width, std::int32_t height) {
    Lock guard(textureLock());
    ImageBuffer source;
    if (!describePixels(source))
        return false;
    m_updating = 1;
    const bool ok = convertImage(destination, dstX, dstY, source, 0, 0, width, height, nullptr);
    m_updating = 0;
    m_uploadPending = UPLOAD_WHOLE;
    return ok;
}

bool RTexture::hasAlpha() const {
    return textureFormatHasAlpha(m_pixelFormat);
}

bool textureFormatHasAlpha(std::uint32_t code) {
    // The flags outrank the low bits: 0x1000003 ends in 3 but has no alpha, in line with its remap
    // to the 24-bit format 21.
    if (code & (0x1000000 | 0x4000000))
        return false;
    const std::uint32_t low = code & 0xFFF;
    return (low >= 1 && low <= 4) || (low >= 10 && low <= 13) || (low >= 50 && low <= 53) ||
           low == 60 || low == 61 || low == 100 || low == 101 || low == 110 || low == 111 ||
           low == 120 || low == 121;
}

// Changes only the visible part, cut to the texture's sides; the buffer and the GL storage stay as
// they are.
void RTexture::setImageSize(std::uint16_t width, std::uint16_t height) {
    Lock guard(textureLock());
    m_imageWidth = std::min(width, m_textureWidth);
    m_imageHeight = std::min(height, m_textureHeight);
    updateFloatSizes();
}

void RTexture::setScale(float x, float y) {
    Lock guard(textureLock());
    m_scaleX = x;
    m_scaleY = y;
    updateFloatSizes();
}

// Has to run after every change to a size or the scale, or the float copies go stale. An image 256
// wide at scale 2 gives 128.0, so a scale must not be 0.
void RTexture::updateFloatSizes() {
    m_imageWidthF = static_cast<float>(m_imageWidth) / m_scaleX;
    m_imageHeightF = static_cast<float>(m_imageHeight) / m_scaleY;
    m_textureWidthF = static_cast<float>(m_textureWidth) / m_scaleX;
    m_textureHeightF = static_cast<float>(m_textureHeight) / m_scaleY;
}

// The lock is held for the whole sweep. A texture destroyed during it locks again in its
// destructor and unlinks itself from this same list, which works only because the lock is
// recursive.
void releaseUnusedTextures() {
    Lock guard(textureLock());
    releaseUnusedBuffers(theTextures);
}

void releaseAllUnusedTextures() {
    Lock guard(textureLock());
    purgeUnusedBuffers(theTextures);
}

// Includes textures that only their own reference keeps alive, and those whose load failed.
std::size_t textureCount() {
    Lock guard(textureLock());
    return theTextures.size();
}
