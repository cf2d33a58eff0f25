// Image decoding through the readers against the libraries driven directly, on the same files
// in one run (target: within 10 %), and DXT5 decoding through libsquish into RGBA.
#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <png.h>
#include <squish.h>
#include <vector>

#include "bench/bench_documents.h"
#include "engine/render/image_heaps.h"
#include "engine/render/image_reader.h"
#include "engine/render/pixel_convert.h"
#include "engine/render/pixel_format.h"
#include "tests/support/image_fixtures.h"

namespace {

// Times six whole-picture decodes in three pairs, each pair sharing one input, so two figures in a
// pair differ only by the path taken. The picture function makes repeatable pixels, and pngFile,
// jpegFile and dxt5Blocks encode them once into function statics that the benchmarks fetch before
// their timed loops. The reader and convertImage cases point the image heaps at heap 0 first; the
// library cases do not touch those heaps. Throughput is counted in decoded bytes, not in file
// bytes, which makes the two members of a pair directly comparable.
constexpr int SIDE = 1024;

// The benchmark heaps keep a small device heap; image work goes to heap 0 here.
void ensureImageHeaps() {
    ensureBenchHeaps();
    imageHeapId = 0;
    defaultHeapId = 0;
}

// A photo-like picture: smooth gradients with some noise, so neither codec has it easy.
const image_fixtures::Bytes& picture(int channels) {
    // One slot per channel count, indexed directly, so channels must stay within 1 to 4. A slot is
    // filled on its first use and handed out by reference afterwards.
    static image_fixtures::Bytes pixels[5];
    image_fixtures::Bytes& out = pixels[channels];
    if (out.empty()) {
        out.resize(std::size_t(SIDE) * SIDE * channels);
        // The fixed seed gives the same pixels in every run, so figures from different runs are
        // for the same input.
        unsigned state = 1;
        for (int y = 0; y < SIDE; ++y)
            for (int x = 0; x < SIDE; ++x)
                for (int c = 0; c < channels; ++c) {
                    // Unsigned arithmetic wraps by definition here. The noise is taken from bits
                    // 16 to 18, because the lowest bits of such a generator repeat after very few
                    // steps.
                    state = state * 1103515245u + 12345u;
                    // The two weights add up to 4 for each channel, so base runs from 0 to 4 *
                    // 1023 / 8 = 511 and the byte cast below wraps it. For c = 1, x = 1023, y = 0
                    // it is 2046 / 8 = 255, and noise of 7 makes 262, stored as 6.
                    const int base = (x * (c + 1) + y * (3 - c)) / 8;
                    out[(std::size_t(y) * SIDE + x) * channels + c] =
                        static_cast<std::uint8_t>(base + ((state >> 16) & 7));
                }
    }
    return out;
}

const image_fixtures::Bytes& pngFile() {
    // The static is initialised on the first call only, so encoding is paid once and both PNG
    // benchmarks read the same bytes.
    static const image_fixtures::Bytes file = [] {
        image_fixtures::PngFixture fixture;
        fixture.width = SIDE;
        fixture.height = SIDE;
        fixture.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
        fixture.rows = picture(4);
        return image_fixtures::encodePng(fixture);
    }();
    return file;
}

const image_fixtures::Bytes& jpegFile() {
    static const image_fixtures::Bytes file = image_fixtures::encodeJpeg(SIDE, SIDE, 3, picture(3));
    return file;
}

void BM_PngDecode_Reader(benchmark::State& state) {
    ensureImageHeaps();
    // The file is put into a block before the loop, so this copying is not part of the figure.
    RRef<RMemBlock> block = image_fixtures::toBlock(pngFile());
    for (auto _ : state) {
        RRef<RImageFileReader> reader = createImageReader(block);
        if (!reader || !reader->decode(0))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(reader->pixels());
    }
    // Each iteration counts 1024 * 1024 * 4 = 4,194,304 bytes. The cast comes first so that the
    // product is formed in 64 bits.
    state.SetBytesProcessed(state.iterations() * std::int64_t(SIDE) * SIDE * 4);
}

// The unread part of a PNG in memory, from at up to but not including end. It owns nothing, so the
// file bytes must outlive the decode.
struct PngCursor {
    const std::uint8_t* at;
    const std::uint8_t* end;
};

void readCursor(png_structp png, png_bytep out, png_size_t length) {
    auto* cursor = static_cast<PngCursor*>(png_get_io_ptr(png));
    // Compares with the bytes left instead of forming at + length, which could point past the
    // buffer. png_error does not return: it jumps to the setjmp in decodePngDirectly, so the copy
    // below runs only when enough bytes remain.
    if (length > static_cast<png_size_t>(cursor->end - cursor->at))
        png_error(png, "short");
    std::memcpy(out, cursor->at, length);
    cursor->at += length;
}

// The same transformations as the reader (B, G, R, A out), with the library's own allocator.
bool decodePngDirectly(const image_fixtures::Bytes& file, std::vector<std::uint8_t>& out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    PngCursor cursor{file.data(), file.data() + file.size()};
    // Constructed before setjmp, so that an error jump does not leave the scope of an object built
    // after it without running its destructor.
    std::vector<png_bytep> rows;
    // setjmp returns 0 when first called and non-zero when libpng reports an error from a later
    // call; the branch then frees both structs and gives false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &cursor, readCursor);
    png_read_info(png, info);
    // Transformations have to be requested after the header is read and before
    // png_read_update_info, which works out the row layout they lead to.
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Asked for after the update, so it is the size of a transformed row: with four 8-bit channels
    // and a width of 1024 it is 4096 bytes, and out becomes 4 MiB.
    const png_size_t rowBytes = png_get_rowbytes(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    out.resize(rowBytes * height);
    // png_read_image wants one pointer per row. They are taken after out has its final size, since
    // a later resize could move the buffer and leave them dangling.
    rows.resize(height);
    for (png_uint_32 i = 0; i < height; ++i)
        rows[i] = out.data() + i * rowBytes;
    png_read_image(png, rows.data());
    // Reads on to the end of the file, so the chunks after the image data are part of the work;
    // the null info discards what they hold.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

void BM_PngDecode_Libpng(benchmark::State& state) {
    const image_fixtures::Bytes& file = pngFile();
    for (auto _ : state) {
        // A new vector in each iteration keeps the output allocation inside the timing, as the
        // reader case also makes its reader anew each time.
        std::vector<std::uint8_t> out;
        if (!decodePngDirectly(file, out))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(SIDE) * SIDE * 4);
}

void BM_JpegDecode_Reader(benchmark::State& state) {
    ensureImageHeaps();
    RRef<RMemBlock> block = image_fixtures::toBlock(jpegFile());
    for (auto _ : state) {
        RRef<RImageFileReader> reader = createImageReader(block);
        if (!reader || !reader->decode(0))
            state.SkipWithError("decode failed");
        ImageBuffer image;
        benchmark::DoNotOptimize(reader->getImage(image).get());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(SIDE) * SIDE * 3);
}

void BM_JpegDecode_Libjpeg(benchmark::State& state) {
    const image_fixtures::Bytes& file = jpegFile();
    for (auto _ : state) {
        jpeg_decompress_struct info{};
        jpeg_error_mgr error{};
        // The error manager must be in place before jpeg_create_decompress, which already reports
        // through it. The standard handler ends the process on a fatal error, hence no error
        // branch below.
        info.err = jpeg_std_error(&error);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        // The output size is final only once decompression has started. With three components a
        // row is 1024 * 3 = 3072 bytes.
        const std::size_t rowBytes = std::size_t(info.output_width) * info.output_components;
        std::vector<std::uint8_t> out(rowBytes * info.output_height);
        // jpeg_read_scanlines advances output_scanline itself, so the row address is worked out
        // afresh on each turn. All rows have to be read before jpeg_finish_decompress, which
        // treats an early call as an error.
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = out.data() + info.output_scanline * rowBytes;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(SIDE) * SIDE * 3);
}

const std::vector<std::uint8_t>& dxt5Blocks() {
    static const std::vector<std::uint8_t> blocks = [] {
        // DXT5 stores each 4 x 4 block in 16 bytes: 256 * 256 blocks make 1,048,576 bytes, a
        // quarter of the RGBA size.
        std::vector<std::uint8_t> out(squish::GetStorageRequirements(SIDE, SIDE, squish::kDxt5));
        squish::CompressImage(picture(4).data(), SIDE, SIDE, out.data(),
                              squish::kDxt5 | squish::kColourRangeFit);
        return out;
    }();
    return blocks;
}

// DXT5 to R, G, B, A bytes through convertImage (libsquish underneath, plus the copy out of
// the decoded temporary).
void BM_Dxt5Decode_ConvertImage(benchmark::State& state) {
    ensureImageHeaps();
    const std::vector<std::uint8_t>& blocks = dxt5Blocks();
    ImageBuffer source;
    source.init(PIXEL_KIND_DXT5 | 2, SIDE, SIDE);
    // The image only borrows the vector's memory. The blocks are shared with the Squish case
    // through a static, so the cast away from const holds only as long as the conversion does not
    // write to its source.
    source.pixels = const_cast<std::uint8_t*>(blocks.data());
    std::vector<std::uint8_t> out(std::size_t(SIDE) * SIDE * 4);
    ImageBuffer target;
    target.init(2, SIDE, SIDE);
    target.pixels = out.data();
    for (auto _ : state) {
        if (!convertImage(target, 0, 0, source, 0, 0, SIDE, SIDE, nullptr))
            state.SkipWithError("convert failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(SIDE) * SIDE * 4);
}

void BM_Dxt5Decode_Squish(benchmark::State& state) {
    const std::vector<std::uint8_t>& blocks = dxt5Blocks();
    // Allocated once outside the loop, as in the ConvertImage case, so neither DXT5 figure
    // includes making the output buffer.
    std::vector<std::uint8_t> out(std::size_t(SIDE) * SIDE * 4);
    for (auto _ : state) {
        squish::DecompressImage(out.data(), SIDE, SIDE, blocks.data(), squish::kDxt5);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(SIDE) * SIDE * 4);
}

} // namespace

// The two members of a pair are registered next to each other and so run one after the other by
// default, under similar machine conditions.
BENCHMARK(BM_PngDecode_Reader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecode_Libpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegDecode_Reader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegDecode_Libjpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dxt5Decode_ConvertImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dxt5Decode_Squish)->Unit(benchmark::kMillisecond);
