// The character animation data of one .rani file and its asynchronous loader: header, body and
// (for a file that is one "RZ" block) the expansion on a background thread; then the cell,
// palette and anime look-ups, and the cell uploads and meshes of the frame-data player.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/file.h"
#include "engine/core/future.h"
#include "engine/core/mem_block.h"
#include "engine/core/thread.h"
#include "engine/render/image_buffer.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "game/battle/rani_format.h"
#include "game/battle/rani_page_cache.h"
#include "game/battle/rani_slot_picture.h"
#include "game/battle/rani_source.h"

// The world size of one pixel for files whose header gives 0. The character asset cache
// computes it from the first viewport's width; until it does, 0.0045.
extern float raniDefaultPixelScale;

// Main thread only, apart from the file thread's reads and the expand thread's inflation. The
// loaded bytes are checked once, when they arrive; page, part and cell numbers, which the tables
// do not count, are checked where they are used, and a number beyond the loaded size makes its
// cell empty. The cell operations are virtual so that tests can watch the player's calls.
class VOXA_RRaniLoader8888 : public RaniAnimeSource {
public:
    static constexpr int CHARACTER_HEAP = 5; // "RANI Anime Data"
    static constexpr int SHARED_EFFECT_HEAP = 1;
    static constexpr std::uint32_t OPEN_MODE = 0x40040001; // read, data root
    static constexpr std::int32_t ERROR_NOT_FOUND = 2;
    // Unreadable, truncated or inconsistent data, and every allocation that fails.
    static constexpr std::int32_t ERROR_BAD_DATA = 7;
    static constexpr std::int32_t STATE_IDLE = 0;
    static constexpr std::int32_t STATE_HEADER = 1;
    static constexpr std::int32_t STATE_BODY = 2;
    static constexpr std::int32_t STATE_EXPAND = 3;

    VOXA_RRaniLoader8888() = default;
    // Unloads (and so joins a running expand thread).
    ~VOXA_RRaniLoader8888() override;
    VOXA_RRaniLoader8888(const VOXA_RRaniLoader8888&) = delete;
    VOXA_RRaniLoader8888& operator=(const VOXA_RRaniLoader8888&) = delete;

    // Unloads, then opens the file and queues the read of its 128-byte header into the header
    // copy; state 1. The data will come from heapId (5 for characters, 1 for the shared effect
    // set). False, idle, with the file's error code (2 not found, 7 other), when the file
    // cannot be opened or the read cannot be queued.
    bool open(std::u16string_view path, int heapId);
    // Advances the load without blocking; true once idle (loaded or failed), false while
    // loading. error (when given) receives the last error code, 0 for none.
    bool poll(std::int32_t* error = nullptr);
    // Closes the file, waits for a running expand thread and drops its result, the data and the
    // table pointers; idle, error 0.
    void unload();

    // The data step of a load over bytes already in memory (a whole uncompressed file, which
    // the loader then writes into as a load does): unloads, then validates and adopts them.
    // False, error 7, when they are refused. For tools and the fuzz target.
    bool adoptLoadedData(RRef<RMemBlock> block);

    bool isLoaded() const override { return m_data != nullptr; }
    std::uint16_t animeFrameCount(std::uint16_t animeId) const override;
    bool animeLoops(std::uint16_t animeId) const override;

    // The cell of a frame of an anime on layer 0 or 1; 65535 for an id beyond the anime table,
    // an anime of 0 frames, a frame beyond its count, or no cell. A one-layer anime gives its
    // frame's cell for either layer.
    virtual std::uint16_t cellOf(std::uint16_t animeId, std::uint16_t frame, int layer) const;
    // 1024 bytes of 256 colours, each alpha, blue, green, red: the palette the cell's palette
    // number names in the layer's table (palette 0 when the number is not below the count).
    // For format 120 the colours are widened (nibble x 17) into a buffer of the loader that is
    // valid until the next call. Without a table, with a count of 0 or without data: the
    // built-in grey ramp (every byte of entry i is i).
    virtual const std::uint8_t* paletteOf(std::uint16_t cell, int layer);
    // A page-sized texture: in the texture pixel format for block formats, else format index 0
    // (code 1). Null without data or when it cannot be created.
    virtual RRef<RTexture> createPageTexture() const;
    // A mesh of 4 vertices and 6 indices per part of the largest cell; null without data or when
    // it cannot be made.
    virtual RRef<RMesh> createCellMesh() const;
    // Writes the page rectangles the cell's quads sample (each part's source rectangle and the
    // texel around it, clipped to the page: raniSampledRect) into the texture through palette
    // (1024 bytes, alpha, blue, green, red) and marks the rectangle around them for upload;
    // the texture's other pixels are not touched. A paletted page is expanded
    // once per palette into the page cache and its rectangles copied from there; a compressed
    // page is inflated once. With held, the record of what the texture holds, rectangles it
    // holds already are not written again, and it learns what was written. Block formats and
    // formats the converter handles only whole write the whole page. False, the texture's
    // pixels untouched, for cell 65535, an empty cell, a page whose size is not the texture's,
    // page data outside the loaded size or shorter than its rectangle, or a format that cannot
    // be converted into the texture's.
    virtual bool uploadCell(RTexture* texture, std::uint16_t cell, const std::uint8_t* palette,
                            RaniSlotPicture* held = nullptr);
    // Writes the cell's quads into the mesh (positions in world units, y up, each quad widened
    // by 0.45 pixel and its texture window narrowed by 0.45 texel) and sets its index count.
    // False, the mesh untouched, for cell 65535 or an empty cell.
    virtual bool buildCellMesh(RMesh* mesh, std::uint16_t cell) const;

    // The expanded and inflated pages this loader keeps; freed with its data.
    const RaniPageCache& pageCache() const { return m_pageCache; }
    // Pixels expanded through a palette or inflated so far (into the cache or a texture).
    std::uint64_t expandedPixels() const { return m_expandedPixels; }
    // Palettes put into a texture's layout so far: once for each palette the last few cell
    // writes did not use already.
    std::uint64_t paletteTablesBuilt() const { return m_paletteTablesBuilt; }

    std::int32_t errorCode() const { return m_error; }
    std::int32_t loadState() const { return m_state; }
    // The loaded bytes (null while not loaded) and the loaded size (0 while not loaded).
    const std::uint8_t* data() const { return m_data; }
    std::uint32_t loadedSize() const { return m_loadedSize; }
    // Unique for each data the loader adopts (never 0 once data came): what was made from one
    // data is stale when the serial changed.
    std::uint64_t dataSerial() const { return m_dataSerial; }
    const RRef<RMemBlock>& dataBlock() const { return m_block; }
    // The normalised header format (bit 31 cleared) and the page description it gives.
    std::uint32_t pixelFormat() const { return m_pixelFormat; }
    const ImageBuffer& pageImage() const { return m_pageImage; }
    float pixelScale() const { return m_pixelScale; }
    const std::uint8_t* header() const { return m_header; }
    std::uint16_t pageWidth() const { return m_pageWidth; }
    std::uint16_t pageHeight() const { return m_pageHeight; }
    // The largest part count of the cell table; 0 without data.
    std::uint16_t largestPartCount() const;

    // The record of a cell whose record, page entry and every part it lists lie inside the
    // loaded size and whose page number is not 65535; null otherwise (an empty cell).
    const std::uint8_t* usableCell(std::uint16_t cell) const;
    // The 20-byte entry of a page, the 12-byte part: null when beyond the loaded size.
    const std::uint8_t* pageEntry(std::uint16_t page) const;
    const std::uint8_t* part(std::uint16_t partNumber) const;
    // The number of part numbers a cell record may list: the largest part count, limited by
    // the stride.
    std::uint32_t partSlots() const;

private:
    void stopLoad();
    void fail(std::int32_t error);
    bool startBody();
    bool startExpand();
    void finishLoad();
    void forgetTables();
    const std::uint8_t* animeEntry(std::uint16_t animeId) const;
    const std::uint8_t* cellRecord(std::uint16_t cell) const;
    void collectCellRects(const std::uint8_t* record, std::uint16_t width, std::uint16_t height);
    bool paletteUpload(RTexture& texture, std::uint16_t pageNumber, const std::uint8_t* page,
                       std::uint32_t size, std::uint16_t width, std::uint16_t height,
                       const std::uint8_t* palette, RaniSlotPicture* held);
    bool inflatedUpload(RTexture& texture, std::uint16_t pageNumber, const std::uint8_t* page,
                        std::uint32_t size, std::uint32_t pageFormat, RaniSlotPicture* held);
    bool convertedUpload(RTexture& texture, std::uint16_t pageNumber, const std::uint8_t* page,
                         std::uint32_t size, std::uint32_t pageFormat, std::uint16_t width,
                         std::uint16_t height, RaniSlotPicture* held);
    void copyRects(RTexture& texture, const std::uint8_t* source, std::uint64_t sourcePitch,
                   std::uint64_t sourceBytes, std::uint64_t picture, RaniSlotPicture* held);
    std::uint64_t directPicture(std::uint16_t pageNumber, std::uint32_t path) const;
    struct PaletteTable;
    const PaletteTable& paletteTable(const std::uint8_t* palette, std::uint32_t format);
    const std::uint8_t* stablePaletteKey(const std::uint8_t* palette) const;

    RFile m_file; // with its own lock
    RFuture m_future;
    bool m_expecting = false; // m_future holds the expansion's result
    RRef<RMemBlock> m_block;  // the body while reading, the data once loaded
    RRef<RThread> m_thread;
    std::uint8_t* m_data = nullptr;
    const std::uint8_t* m_pageTable = nullptr;
    const std::uint8_t* m_palette0 = nullptr;
    const std::uint8_t* m_palette1 = nullptr;
    const std::uint8_t* m_partTable = nullptr;
    const std::uint8_t* m_cellTable = nullptr;
    const std::uint8_t* m_animeTable = nullptr;
    std::uint32_t m_pixelFormat = 0;
    std::int32_t m_error = 0;
    std::int32_t m_state = STATE_IDLE;
    int m_heapId = CHARACTER_HEAP;
    float m_pixelScale = 0.0f;
    ImageBuffer m_pageImage;
    std::uint8_t m_header[RANI_HEADER_BYTES] = {};
    std::uint32_t m_loadedSize = 0;
    std::uint16_t m_pageWidth = 0;
    std::uint16_t m_pageHeight = 0;
    std::uint8_t m_widePalette[RANI_PALETTE_BYTES] = {};
    // The 16-bit colours m_widePalette was widened from (null: none since the data came).
    const std::uint8_t* m_widenedFrom = nullptr;
    // The last palettes a cell was written through, each with its table in a texture layout:
    // consecutive cells mostly share one, and building a table costs more than copying a cell.
    struct PaletteTable {
        std::uint32_t format = 0;
        std::uint32_t lastUse = 0; // 0: empty
        // Names these colours without comparing them: a palette of the loaded data (or the
        // built-in one) by its address, the widened buffer by the colours it was widened
        // from; null for colours of any other buffer, and forgotten with the data.
        const std::uint8_t* key = nullptr;
        bool widened = false;     // key names the 16-bit colours the widened buffer came from
        std::uint64_t serial = 0; // unique for each table built: equal serials, equal tables
        std::uint8_t colours[RANI_PALETTE_BYTES] = {};
        std::uint8_t table[RaniCachedPage::TABLE_BYTES] = {};
    };
    static constexpr int PALETTE_TABLES = 4;
    PaletteTable m_paletteTables[PALETTE_TABLES];
    std::uint32_t m_paletteUse = 0;
    // Unique for each data the loader adopts: names the pictures its pages give.
    std::uint64_t m_dataSerial = 0;
    std::uint64_t m_expandedPixels = 0;
    std::uint64_t m_paletteTablesBuilt = 0;
    RaniPageCache m_pageCache;
    // The clipped part rectangles of the cell being written.
    std::vector<RaniRect> m_cellRects;
};
