// Textures: a CPU-side pixel buffer in a texture pixel format with the GL texture that mirrors
// it. Pixels reach GL lazily, on the first bind after a change; a texture that nothing but its
// own list holds any more is released only after the frames of its release delay, so a frame
// never draws from a freed texture.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/mem_block.h"
#include "engine/core/mem_pool.h"
#include "engine/core/object.h"
#include "engine/render/buffer_release.h"
#include "engine/render/image_buffer.h"
#include "engine/render/intrusive_list.h"
#include "platform/mutex.h"

struct ImageBuffer;
class RImageFileReader;

// The format index that loaders read as "the file's own format".
constexpr int TEXTURE_FORMAT_INDEX_OWN = 11;

// An encoded image to build a texture from.
struct ImageSource {
    RRef<RMemBlock> block;
    int formatIndex = 0;
    bool directDecode = true;
};

// The GL side of a texture pixel format.
struct TextureFormatInfo {
    std::uint32_t code;
    std::uint8_t bitsPerPixel;
    std::uint32_t transferFormat; // 0 for the block formats
    std::uint32_t internalFormat;
    std::uint32_t type; // 0 for the block formats
    std::uint8_t unpackAlignment;
    bool compressed;
};

// The entry of a texture format code, null for a code a texture cannot hold.
const TextureFormatInfo* textureFormatInfo(std::uint32_t code);

// A requested format mapped to the texture format it is stored in; forcesPowerOfTwo tells
// whether the request also asks for power-of-two sizes. Codes outside the table stay.
std::uint32_t remapTextureFormat(std::uint32_t requested, bool& forcesPowerOfTwo);
// The replacement on a context older than GL 1.2.
std::uint32_t oldGlTextureFormat(std::uint32_t code);

// The texture format a loader's format index names: 0 -> 1, 1 -> 10, 2 -> 21, 3 -> 30,
// 4 -> 40, 6 -> 50, 8 -> 60, 10 -> 100; anything else 0.
std::uint32_t pixelFormatFromIndex(int index);
// The format-index class of a code (12: none).
int pixelFormatLayout(std::uint32_t code);
// Whether a texture of that code carries alpha (never for the swizzled variants).
bool textureFormatHasAlpha(std::uint32_t code);

// The lock of every texture field and of the texture list (recursive).
kq::platform::RecursiveMutex& textureLock();

class RTexture : public RObject,
                 public RIntrusiveListNode<RTexture, 1>,
                 public RDeferredRelease<RTexture> {
public:
    static constexpr std::uint8_t FILTER_NEAREST = 0;
    static constexpr std::uint8_t FILTER_LINEAR = 1;
    static constexpr std::uint8_t WRAP_REPEAT = 0;
    static constexpr std::uint8_t WRAP_CLAMP = 1;
    static constexpr std::uint8_t WRAP_MIRROR = 2;
    static constexpr std::size_t BUFFER_ALIGNMENT = 128;

    // Listed, holding itself, with the graphics state's release delay; no pixels yet.
    RTexture();
    // Constructs, then createFromImageData with the source.
    explicit RTexture(const ImageSource& source);
    ~RTexture() override;
    RTexture(const RTexture&) = delete;
    RTexture& operator=(const RTexture&) = delete;

    // Texture objects come from the "RTexture" pool while it is active, else from heap 0.
    static void* operator new(std::size_t size) noexcept { return pool().allocObject(size); }
    static void operator delete(void* block) noexcept { RMemPool::freeObject(block); }
    static RMemPool& pool();

    // (Re)creates the texture: sizes clamped to the maximum texture size, the format remapped
    // (and replaced on an old context), power-of-two sizes where asked or on an old context,
    // the pixel buffer from heap 1 and the GL texture defined without data. False for a code a
    // texture cannot hold or a buffer that cannot be had; the texture then has no pixels.
    bool create(std::uint16_t width, std::uint16_t height, std::uint16_t textureWidth,
                std::uint16_t textureHeight, std::uint32_t pixelFormat, bool directDecode);
    bool createWithFormatIndex(std::uint16_t width, std::uint16_t height, int formatIndex,
                               bool directDecode);
    bool createForSceneIndex(std::uint16_t width, std::uint16_t height, std::uint32_t pixelFormat,
                             bool directDecode);

    // Decodes an encoded image (RTEX, BMP, TGA, PNG or JPEG) and creates the texture to fit it.
    bool createFromImageData(const RRef<RMemBlock>& block, int formatIndex, bool directDecode);
    bool loadImageByKind(const RRef<RMemBlock>& block, bool createFlag, int formatIndex,
                         bool directDecode);
    bool loadRtexImage(const RRef<RMemBlock>& block, bool createFlag, int formatIndex,
                       bool directDecode);
    bool loadBmpImage(const RRef<RMemBlock>& block, bool createFlag, int formatIndex,
                      bool directDecode);
    bool loadTgaImage(const RRef<RMemBlock>& block, bool createFlag, int formatIndex,
                      bool directDecode);
    bool loadPngImage(const RRef<RMemBlock>& block, bool createFlag, int formatIndex,
                      bool directDecode);
    bool loadJpegImage(const RRef<RMemBlock>& block, bool createFlag, int formatIndex,
                       bool directDecode);
    // Fills the texture from an opened reader (created at the reader's grid size when asked);
    // the reader is held only for the call.
    bool createFromReader(RRef<RImageFileReader> reader, bool createFlag, std::uint32_t pixelFormat,
                          bool directDecode);

    // Sends what changed since the last upload to GL: the whole pixel buffer, or only the
    // rectangle marked with markUploadRect (rows of the texture's width apart).
    bool upload();
    // Binds the GL texture to the active unit.
    void bind() const;
    // Binds, then sets filter, maximum anisotropy and wrap in GL.
    void applySamplerState() const;
    void setFilter(std::uint8_t mode);
    void setWrap(std::uint8_t mode);
    // Zeroes the pixel buffer and marks it for upload.
    void clearPixels();
    // Converts (srcX, srcY, width, height) of source into the buffer at (dstX, dstY); out gets
    // the size actually written (left 0, 0). Marks the texture for upload.
    bool updateFromPixels(std::int32_t dstX, std::int32_t dstY, const ImageBuffer& source,
                          std::int32_t srcX, std::int32_t srcY, std::int32_t width,
                          std::int32_t height, ImageRect* out);
    // Converts (0, 0, width, height) of the buffer into destination at (dstX, dstY). Marks the
    // texture for upload too.
    bool copyToImage(const ImageBuffer& destination, std::int32_t dstX, std::int32_t dstY,
                     std::int32_t width, std::int32_t height);
    // The pixel buffer described as an image; false without one.
    bool describePixels(ImageBuffer& out) const;
    // Whether the texture format carries alpha.
    bool hasAlpha() const;
    // Deletes the GL texture and frees the pixel buffer.
    void releaseGpuResources();

    std::uint8_t* pixelBuffer() const { return m_pixels; }
    std::uint16_t textureWidth() const { return m_textureWidth; }
    std::uint16_t textureHeight() const { return m_textureHeight; }
    std::uint16_t imageWidth() const { return m_imageWidth; }
    std::uint16_t imageHeight() const { return m_imageHeight; }
    // Sets the picture's size inside the texture (at most the texture size).
    void setImageSize(std::uint16_t width, std::uint16_t height);
    std::int32_t bufferSize() const { return m_bufferSize; }
    std::int32_t rowPitch() const { return m_rowPitch; }
    std::uint32_t pixelFormat() const { return m_pixelFormat; }
    std::uint8_t bitsPerPixel() const { return m_bitsPerPixel; }
    bool directDecode() const { return m_directDecode != 0; }
    std::uint8_t filter() const { return m_filter; }
    std::uint8_t wrap() const { return m_wrap; }
    bool imageAlpha() const { return m_imageAlpha != 0; }
    bool isUpdating() const { return m_updating != 0; }
    bool uploadPending() const { return m_uploadPending != 0; }
    // On: the whole buffer goes with the next upload; off: nothing does.
    void setUploadPending(bool on) { m_uploadPending = on ? UPLOAD_WHOLE : UPLOAD_NONE; }
    // Marks the rectangle (clipped to the texture) for the next upload; the rectangles marked
    // before the upload add up to the one rectangle around them, and a texture already marked
    // whole stays whole. Block formats always go whole. An empty rectangle marks nothing.
    void markUploadRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    // What the next upload sends: the whole texture, the marked rectangle, or nothing (empty).
    ImageRect pendingUploadRect() const;
    // What the uploads sent so far: the bytes in all, and the last upload's rectangle.
    std::uint64_t uploadedBytes() const { return m_uploadedBytes; }
    ImageRect lastUploadRect() const;
    bool isCompressed() const { return m_compressed != 0; }
    std::uint32_t glName() const { return m_glName; }
    std::uint32_t glTransferFormat() const { return m_transferFormat; }
    std::uint32_t glInternalFormat() const { return m_internalFormat; }
    std::uint32_t glType() const { return m_glType; }

    // A font gives its page texture its own scale; the float sizes are divided by it.
    void setScale(float x, float y);
    float scaleX() const { return m_scaleX; }
    float scaleY() const { return m_scaleY; }
    float imageWidthF() const { return m_imageWidthF; }
    float imageHeightF() const { return m_imageHeightF; }
    float textureWidthF() const { return m_textureWidthF; }
    float textureHeightF() const { return m_textureHeightF; }

    // Set while the texture's frame buffer is the bound render target.
    bool boundAsRenderTarget() const { return m_boundAsRenderTarget; }
    void setBoundAsRenderTarget(bool on) { m_boundAsRenderTarget = on; }

private:
    void init();
    void updateFloatSizes();

    std::uint8_t* m_pixels = nullptr;
    std::uint16_t m_textureWidth = 0;
    std::uint16_t m_textureHeight = 0;
    std::uint16_t m_imageWidth = 0;
    std::uint16_t m_imageHeight = 0;
    std::int32_t m_bufferSize = 0;
    std::int32_t m_rowPitch = 0;
    std::uint32_t m_pixelFormat = 0;
    std::uint8_t m_bitsPerPixel = 0;
    std::uint8_t m_directDecode = 1;
    std::uint8_t m_filter = FILTER_LINEAR;
    std::uint8_t m_wrap = WRAP_CLAMP;
    std::uint8_t m_imageAlpha = 0;
    std::uint8_t m_updating = 0;
    static constexpr std::uint8_t UPLOAD_NONE = 0;
    static constexpr std::uint8_t UPLOAD_WHOLE = 1;
    static constexpr std::uint8_t UPLOAD_RECT = 2;
    std::uint8_t m_uploadPending = UPLOAD_NONE;
    // The marked rectangle while m_uploadPending is UPLOAD_RECT (right and bottom exclusive).
    std::uint16_t m_dirtyLeft = 0;
    std::uint16_t m_dirtyTop = 0;
    std::uint16_t m_dirtyRight = 0;
    std::uint16_t m_dirtyBottom = 0;
    std::uint16_t m_lastUpload[4] = {};
    std::uint64_t m_uploadedBytes = 0;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_imageWidthF = 0.0f;
    float m_imageHeightF = 0.0f;
    float m_textureWidthF = 0.0f;
    float m_textureHeightF = 0.0f;
    std::uint8_t m_compressed = 0;
    std::uint32_t m_glName = 0;
    std::uint32_t m_transferFormat = 0;
    std::uint32_t m_internalFormat = 0;
    std::uint32_t m_glType = 0;
    bool m_boundAsRenderTarget = false;
};

// Once per rendered frame, after the present: textures held only by themselves count down,
// or go once their countdown is 0.
void releaseUnusedTextures();
// At resource release: every texture held only by itself goes at once.
void releaseAllUnusedTextures();
// The number of listed textures (for tests and reports).
std::size_t textureCount();
