// kqtool movie: generated VP8 and VP9 movies (IVF and WebM) opened through the movie player,
// their frames compared with what FFmpeg's libavcodec decodes from the same VP8 / VP9 frames,
// and the files the player refuses.
#include <gtest/gtest.h>

#include <png.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "tools/kqtool/kqtool.h"
#include "tools/writers/movie_writer.h"

namespace {

namespace fs = std::filesystem;

// Both readPng and bt601Image fill this with rows from top to bottom and no padding between them,
// so the test can compare two images byte by byte and take index modulo 3 as the colour channel.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // 3 bytes a pixel
};

// Uses libpng's simplified reader, which works in two steps: the first call reads the header, the
// second the pixels. On false the image may already have its size set, so its contents must not be
// used.
bool readPng(const fs::path& path, RgbImage& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.string().c_str()))
        return false;
    // The format has to be set between the two calls, because PNG_IMAGE_SIZE is computed from it
    // and the second call converts to it. A 66 x 50 picture needs 66 * 3 * 50 = 9900 bytes.
    png.format = PNG_FORMAT_RGB;
    image.width = int(png.width);
    image.height = int(png.height);
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means tightly packed rows. This call also releases what libpng allocated
    // for the read, so no separate free follows.
    return png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) != 0;
}

// Rounds to the nearest step and clamps before the cast, since converting an out-of-range double
// to a byte is undefined. White luma 235 gives 1.164 * 219 = 254.9 and so 255; a sum of 414.5 also
// ends at 255.
std::uint8_t clampByte(double value) {
    return static_cast<std::uint8_t>(std::max(0.0, std::min(255.0, std::round(value))));
}

// BT.601 studio-range colour of a YUV 4:2:0 frame, computed here from the formula.
RgbImage bt601Image(const AVFrame& frame) {
    RgbImage image{frame.width, frame.height, {}};
    image.rgb.resize(std::size_t(frame.width) * frame.height * 3);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            // Rows are addressed through linesize, which may be larger than the visible width.
            // Studio-range black, 16, becomes 0 here.
            const double c = 1.164 * (frame.data[0][y * frame.linesize[0] + x] - 16);
            // One chroma sample serves a block of 2 x 2 pixels, without interpolation. In a
            // 66-pixel row, x = 64 and x = 65 both read column 32, the last of 33.
            const int u = frame.data[1][(y / 2) * frame.linesize[1] + x / 2] - 128;
            const int v = frame.data[2][(y / 2) * frame.linesize[2] + x / 2] - 128;
            std::uint8_t* out = &image.rgb[(std::size_t(y) * frame.width + x) * 3];
            out[0] = clampByte(c + 1.596 * v);
            out[1] = clampByte(c - 0.391 * u - 0.813 * v);
            out[2] = clampByte(c + 2.018 * u);
        }
    return image;
}

// The frames libavcodec's own VP8 or VP9 decoder makes of the encoded frames.
std::vector<RgbImage> referenceDecode(int codec, const std::vector<MovieBytes>& frames) {
    std::vector<RgbImage> images;
    // Any codec number other than 8 selects VP9.
    const AVCodec* decoder = avcodec_find_decoder(codec == 8 ? AV_CODEC_ID_VP8 : AV_CODEC_ID_VP9);
    AVCodecContext* context = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    // Returns no images when the decoder or its context is unavailable; the caller's check of the
    // frame count turns that into a test failure.
    if (!context)
        return images;
    // Must be set before avcodec_open2. With a single thread the decoder does not hold frames back
    // for frame threading.
    context->thread_count = 1;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (avcodec_open2(context, decoder, nullptr) == 0 && packet && frame) {
        // Takes every frame the decoder has ready, which may be none after a packet. A frame in
        // another pixel format is dropped, so it shows up as a frame count that is too small.
        auto receive = [&] {
            while (avcodec_receive_frame(context, frame) == 0) {
                if (frame->format == AV_PIX_FMT_YUV420P)
                    images.push_back(bt601Image(*frame));
                av_frame_unref(frame);
            }
        };
        // libavcodec may read past the end of a packet, so each one is copied into a buffer with
        // the zeroed padding it requires, while the packet size counts only the real bytes. The
        // packet does not own that buffer; libavcodec makes its own copy on sending, so the buffer
        // may go at the end of the iteration.
        for (const MovieBytes& bytes : frames) {
            MovieBytes padded = bytes;
            padded.resize(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
            packet->data = padded.data();
            packet->size = static_cast<int>(bytes.size());
            if (avcodec_send_packet(context, packet) == 0)
                receive();
        }
        // A null packet tells the decoder that the stream has ended, and the last receive collects
        // the frames it still held.
        avcodec_send_packet(context, nullptr);
        receive();
    }
    // Reached whether or not the decoder opened. The free functions accept null, so a failed
    // allocation needs no special case.
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    return images;
}

// A picture that moves: luma ramps across and down and shifts each frame, chroma ramps too.
void paintGradient(int frame, MoviePicture& picture) {
    // Luma stays between 16 and 215 because of the modulo 200. Pixel (65, 49) of frame 3 gives 195
    // + 98 + 27 = 320, then 120, then 136.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.y[y * picture.yStride + x] =
                static_cast<std::uint8_t>(16 + (x * 3 + y * 2 + frame * 9) % 200);
    // The chroma size is rounded up so that an odd width or height still has its last column or
    // row painted. At 66 x 50 and 6 frames, u runs from 60 to 161 and v from 200 down to 128, so
    // neither wraps in a byte.
    for (int y = 0; y < (picture.height + 1) / 2; ++y)
        for (int x = 0; x < (picture.width + 1) / 2; ++x) {
            picture.u[y * picture.uvStride + x] = static_cast<std::uint8_t>(60 + x * 3 + frame);
            picture.v[y * picture.uvStride + x] = static_cast<std::uint8_t>(200 - y * 3);
        }
}

// GoogleTest builds a new fixture for each test, so each one gets an empty folder and fresh
// streams.
class KqtoolMovieTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        folder = fs::temp_directory_path() /
                 ("kqtool_movie." + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        // The overload taking an error code does not throw, so a folder that cannot be removed
        // does not fail the test.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    fs::path put(const std::string& name, const MovieBytes& bytes) {
        const fs::path path = folder / name;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // on disk before its path is handed to kqtool.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }

    // Both streams are emptied first, so a search of the text sees only the latest run. The result
    // is the tool's exit code.
    int run(const std::vector<std::string>& arguments) {
        out.str("");
        err.str("");
        return runKqtool(arguments, out, err);
    }

    fs::path folder;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(KqtoolMovieTest, FramesMatchWhatLibavcodecDecodes) {
    struct Case {
        const char* name;
        int codec;
        bool webm;
        // 0 makes a movie without a sound track, for which the tool has to print "sound: none".
        float soundSeconds;
    } cases[] = {
        {"VP8 in IVF", 8, false, 0.0f},
        {"VP9 in IVF", 9, false, 0.0f},
        {"VP8 in WebM with sound", 8, true, 0.4f},
        {"VP9 in WebM", 9, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovieRecipe recipe;
        recipe.codec = c.codec;
        recipe.width = 66; // odd chroma columns: 33
        recipe.height = 50;
        recipe.frames = 6;
        recipe.minQuantizer = 8;
        recipe.maxQuantizer = 30;
        recipe.painter = paintGradient;
        recipe.audioSeconds = c.soundSeconds;
        const MovieBytes bytes = c.webm ? writeWebmMovie(recipe) : writeIvfMovie(recipe);
        ASSERT_FALSE(bytes.empty());
        const fs::path input = put(c.webm ? "in.webm" : "in.ivf", bytes);
        // Gives each case a folder of its own, such as "frames_8i" or "frames_9w". With a shared
        // folder, PNG files left by one case could satisfy or break the checks of the next.
        const fs::path output =
            folder / (std::string("frames_") + char('0' + c.codec) + (c.webm ? "w" : "i"));
        // Four of the six frames are asked for, yet the printed summary still has to name all six.
        ASSERT_EQ(run({"movie", input.string(), output.string(), "--frames", "4"}), 0) << err.str();
        EXPECT_NE(out.str().find("66 x 50"), std::string::npos) << out.str();
        EXPECT_NE(out.str().find("6 frames"), std::string::npos) << out.str();
        EXPECT_NE(out.str().find(c.soundSeconds > 0 ? "sound: Vorbis, 1 channels at 22050 Hz"
                                                    : "sound: none"),
                  std::string::npos)
            << out.str();

        // The same recipe is encoded again as bare frames, so the reference never passes through
        // the IVF or WebM container.
        const std::vector<RgbImage> reference = referenceDecode(c.codec, encodeVpxFrames(recipe));
        // An assertion and not an expectation, because the loop below indexes the reference
        // images.
        ASSERT_EQ(reference.size(), 6u);
        for (int frame = 0; frame < 4; ++frame) {
            SCOPED_TRACE(frame);
            char name[32];
            std::snprintf(name, sizeof name, "frame_%04d.png", frame);
            RgbImage written;
            ASSERT_TRUE(readPng(output / name, written));
            ASSERT_EQ(written.width, 66);
            ASSERT_EQ(written.height, 50);
            // The error is summed separately for red, green and blue, so a fault in one channel is
            // not averaged away by the other two. The limit is a mean of 2 steps, a sum of 6600
            // over 3300 pixels, which leaves room for different rounding but not for a wrong
            // picture.
            double difference[3] = {};
            for (std::size_t i = 0; i < written.rgb.size(); ++i)
                difference[i % 3] += std::abs(int(written.rgb[i]) - int(reference[frame].rgb[i]));
            for (double& channel : difference)
                EXPECT_LE(channel / (66.0 * 50.0), 2.0);
        }
        // Numbering starts at 0, so this would be the fifth frame, one more than was requested.
        EXPECT_FALSE(fs::exists(output / "frame_0004.png"));
    }
}

TEST_F(KqtoolMovieTest, EveryFrameByDefaultAndRefusedFilesFailWithTheReadersMessage) {
    MovieRecipe recipe;
    recipe.frames = 3;
    const fs::path input = put("all.ivf", writeIvfMovie(recipe));
    // With no --frames option all three frames are written, numbered 0000 to 0002.
    ASSERT_EQ(run({"movie", input.string(), (folder / "all").string()}), 0) << err.str();
    EXPECT_TRUE(fs::exists(folder / "all" / "frame_0002.png"));
    EXPECT_FALSE(fs::exists(folder / "all" / "frame_0003.png"));

    MovieBytes zeroRate = writeIvfMovie(recipe);
    // The frame rate field of an IVF header starts at byte 16, low byte first, so clearing these
    // two bytes makes any rate below 65536 zero.
    zeroRate[16] = zeroRate[17] = 0;
    EXPECT_EQ(run({"movie", put("zero.ivf", zeroRate).string(), (folder / "z").string()}), 1);
    EXPECT_NE(err.str().find("the IVF frame rate is 0"), std::string::npos) << err.str();
    EXPECT_EQ(
        run({"movie", put("text.webm", MovieBytes(64, 'x')).string(), (folder / "t").string()}), 1);
    EXPECT_NE(err.str().find("no valid EBML header"), std::string::npos) << err.str();
    EXPECT_EQ(run({"movie", (folder / "missing.webm").string(), (folder / "m").string()}), 1);
    // A malformed option value exits with 2, unlike a refused file, which exits with 1. The input
    // itself is the one converted successfully above.
    EXPECT_EQ(run({"movie", input.string(), (folder / "n").string(), "--frames", "x"}), 2);
}

} // namespace
