// Decoding and converting a 720p VP8 movie: through the movie player (its file block, frame
// index, codec and libyuv conversion into the movie texture) against a plain loop of libvpx's
// vpx_codec_decode and libyuv's I420ToARGB over the same frames. Items are frames, so the
// items-per-second column is frames per second; the player should stay close to the plain loop
// and far above the 30 a movie needs beside the software renderer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include <libyuv/convert_argb.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>

#include "bench/bench_documents.h"
#include "engine/core/file_system.h"
#include "engine/core/platform_state.h"
#include "engine/core/utf.h"
#include "engine/media/movie_container.h"
#include "engine/media/movie_player.h"
#include "engine/render/gl_capabilities.h"
#include "engine/render/texture.h"
#include "tools/writers/movie_writer.h"

namespace {

constexpr int BENCH_MOVIE_WIDTH = 1280;
constexpr int BENCH_MOVIE_HEIGHT = 720;
constexpr int BENCH_MOVIE_FRAMES = 60;

// A moving gradient, so every frame carries real motion and detail.
void paintBenchFrame(int frame, MoviePicture& picture) {
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.y[y * picture.yStride + x] =
                static_cast<std::uint8_t>(16 + ((x + frame * 7) ^ (y + frame * 3)) % 220);
    for (int y = 0; y < (picture.height + 1) / 2; ++y)
        for (int x = 0; x < (picture.width + 1) / 2; ++x) {
            picture.u[y * picture.uvStride + x] = static_cast<std::uint8_t>(64 + (x + frame) % 128);
            picture.v[y * picture.uvStride + x] = static_cast<std::uint8_t>(64 + (y + frame) % 128);
        }
}

// The benchmark movie, written once as an IVF file in the temporary folder.
const std::filesystem::path& benchMovieFile() {
    static const std::filesystem::path path = [] {
        MovieRecipe recipe;
        recipe.width = BENCH_MOVIE_WIDTH;
        recipe.height = BENCH_MOVIE_HEIGHT;
        recipe.frames = BENCH_MOVIE_FRAMES;
        recipe.minQuantizer = 4;
        recipe.maxQuantizer = 40;
        recipe.painter = paintBenchFrame;
        const MovieBytes bytes = writeIvfMovie(recipe);
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / "morvane_bench_movie_720p.ivf";
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return file;
    }();
    return path;
}

// The platform and a started file system, whose thread reads the movie file; a platform another
// benchmark started is left as it is.
class MovieFileEnvironment {
public:
    MovieFileEnvironment() {
        if (!platformState().initialised) {
            const PlatformFacts facts{{"Linux", 6, 1, true}, {13, true, true}};
            if (!startPlatformWith(facts))
                return;
            m_ownsPlatform = true;
        }
        publishFileSystem(&m_files);
        m_ready = m_files.start(utf8ToUtf16(std::filesystem::temp_directory_path().string()));
    }
    ~MovieFileEnvironment() {
        m_files.stop();
        publishFileSystem(nullptr);
        if (m_ownsPlatform)
            shutdownPlatform();
    }
    MovieFileEnvironment(const MovieFileEnvironment&) = delete;
    MovieFileEnvironment& operator=(const MovieFileEnvironment&) = delete;
    bool ready() const { return m_ready; }

private:
    bool m_ownsPlatform = false;
    bool m_ready = false;
    RFileSystem m_files;
};

void BM_Movie_PlayerDecodeAndConvert720p(benchmark::State& state) {
    ensureBenchHeaps();
    MovieFileEnvironment environment;
    if (!environment.ready()) {
        state.SkipWithError("the file system does not start");
        return;
    }
    recordGlCapabilities(makeGlCapabilities("2.1", "1.20", 4096, true));
    const std::u16string path = utf8ToUtf16(benchMovieFile().string());
    for (auto _ : state) {
        state.PauseTiming();
        std::u16string message;
        if (!openMovieAtNativePath(path, false, &message)) {
            state.SkipWithError(("the movie does not open: " + utf16ToUtf8(message)).c_str());
            break;
        }
        state.ResumeTiming();
        for (int frame = 0; frame < BENCH_MOVIE_FRAMES; ++frame)
            showMovieFrame(frame);
        benchmark::DoNotOptimize(getMovieTexture()->pixelBuffer());
        state.PauseTiming();
        closeMovie();
        releaseAllUnusedTextures();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * BENCH_MOVIE_FRAMES);
}

void BM_Movie_PlainVpxDecodeAndI420ToArgb720p(benchmark::State& state) {
    std::ifstream in(benchMovieFile(), std::ios::binary);
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    MovieContainerInfo info;
    if (!readIvfContainer(file.data(), file.size(), info)) {
        state.SkipWithError("the movie does not open");
        return;
    }
    std::vector<std::uint8_t> argb(std::size_t(BENCH_MOVIE_WIDTH) * BENCH_MOVIE_HEIGHT * 4);
    for (auto _ : state) {
        // The decoder starts outside the timing, as the player's does when the movie opens.
        state.PauseTiming();
        vpx_codec_ctx_t codec;
        if (vpx_codec_dec_init(&codec, vpx_codec_vp8_dx(), nullptr, 0) != VPX_CODEC_OK) {
            state.SkipWithError("the decoder does not start");
            break;
        }
        state.ResumeTiming();
        for (const MovieFrameEntry& frame : info.frames) {
            vpx_codec_decode(&codec, file.data() + frame.offset, frame.size, nullptr, 0);
            vpx_codec_iter_t iter = nullptr;
            if (const vpx_image_t* image = vpx_codec_get_frame(&codec, &iter))
                libyuv::I420ToARGB(image->planes[0], image->stride[0], image->planes[1],
                                   image->stride[1], image->planes[2], image->stride[2],
                                   argb.data(), BENCH_MOVIE_WIDTH * 4, int(image->d_w),
                                   int(image->d_h));
        }
        benchmark::DoNotOptimize(argb.data());
        state.PauseTiming();
        vpx_codec_destroy(&codec);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(info.frames.size()));
}

} // namespace

BENCHMARK(BM_Movie_PlayerDecodeAndConvert720p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Movie_PlainVpxDecodeAndI420ToArgb720p)->Unit(benchmark::kMillisecond);
