/*
 * Turns a movie into numbered PNG files, after printing a line on its container, size, frame rate
 * and sound. The arguments are checked first, then both paths, and only then is the movie opened;
 * the later steps read the one player that moviePlayer() gives. For each frame showMovieFrame
 * updates the player's texture, textureRgba reorders its bytes and encodePngRgba packs them for
 * writing.
 */
#include "tools/kqtool/movie_command.h"

#include <cstdio>
#include <filesystem>
#include <ostream>

#include "engine/core/utf.h"
#include "engine/media/movie_player.h"
#include "engine/render/pixel_format.h"
#include "engine/render/png_writer.h"
#include "engine/render/texture.h"
#include "platform/native_file.h"
#include "tools/kqtool/kqtool.h"

namespace {

namespace fs = std::filesystem;

// Closes the player and frees its texture when the command ends, however it ends.
struct OpenMovieGuard {
    // Also runs when the movie fails to open, since the guard is made before that call. Closing
    // comes first, so that the player has let go of its texture when the unused ones are released.
    ~OpenMovieGuard() {
        closeMovie();
        releaseAllUnusedTextures();
    }
};

// The texture's picture as R, G, B, A rows, whatever its byte order.
std::vector<std::uint8_t> textureRgba(const RTexture& texture, int width, int height) {
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    const ChannelPositions at = channelPositions(pixelBase(texture.pixelFormat()));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Source rows lie rowPitch bytes apart, which may be more than width * 4, while the
            // output rows are packed tight.
            const std::uint8_t* p =
                texture.pixelBuffer() + std::size_t(y) * texture.rowPitch() + std::size_t(x) * 4;
            std::uint8_t* o = rgba.data() + (std::size_t(y) * width + x) * 4;
            o[0] = p[at.r];
            o[1] = p[at.g];
            o[2] = p[at.b];
            // Alpha is set to opaque, so the texture's own fourth channel never reaches the PNG.
            o[3] = 255;
        }
    return rgba;
}

void describeMovie(const std::string& input, const RMoviePlayer& player, std::ostream& out) {
    const MovieDecoder& decoder = *player.decoder;
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.3f", decoder.frameRate);
    out << input << ": " << (decoder.container == MOVIE_CONTAINER_IVF ? "IVF" : "WebM") << ", "
        << player.width << " x " << player.height << ", " << rate << " frames per second, "
        << decoder.frameCount << " frames, sound: ";
    if (!decoder.sound) {
        out << "none\n";
        return;
    }
    const SoundSourceInfo source = decoder.sound->source();
    // Samples count as two bytes each: 192000 bytes in 2 channels are 48000 frames, or 1.00 s at
    // 48000 Hz. Missing data or zero channels give 0 frames instead of a division by zero.
    const double frames = source.data && source.channels
                              ? double(source.data->size()) / (2.0 * source.channels)
                              : 0.0;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f",
                  source.sampleRate ? frames / source.sampleRate : 0.0);
    out << "Vorbis, " << int(source.channels) << " channels at " << source.sampleRate << " Hz, "
        << seconds << " s\n";
}

} // namespace

int runMovieCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err) {
    const std::string& input = arguments[1];
    const fs::path folder = arguments[2];
    long long limit = -1;
    if (arguments.size() == 5 && arguments[3] == "--frames") {
        char* end = nullptr;
        limit = std::strtoll(arguments[4].c_str(), &end, 10);
        // An empty argument leaves end at the terminator just as a good number does, so it needs
        // its own test; "12x" stops at the x and is refused.
        if (arguments[4].empty() || *end != '\0' || limit < 0) {
            err << "kqtool movie: --frames wants a count of 0 or more, not " << arguments[4]
                << "\n";
            return 2;
        }
    } else if (arguments.size() != 3) {
        err << "kqtool movie: IN OUT_FOLDER [--frames N]\n";
        return 2;
    }

    // The player opens the file by name; what is not a readable file is named first, and the
    // frames go into a folder or where one is made.
    std::string problem =
        kq::platform::nativeInputProblem(input, kq::platform::NativePathKind::regular);
    if (problem.empty())
        problem = outputFolderProblem(folder);
    if (!problem.empty()) {
        err << "kqtool movie: " << problem << "\n";
        return 1;
    }
    OpenMovieGuard guard;
    std::u16string message;
    if (!openMovieAtNativePath(utf8ToUtf16(fs::absolute(input).string()), false, &message)) {
        err << "kqtool movie: " << input << ": " << utf16ToUtf8(message) << "\n";
        return 1;
    }
    const RMoviePlayer& player = *moviePlayer();
    describeMovie(input, player, out);

    std::error_code error;
    fs::create_directories(folder, error);
    const long long count = player.decoder->frameCount;
    // A limit beyond the movie's length is cut to it: --frames 500 on a movie of 120 frames writes
    // 120.
    const long long frames = limit < 0 ? count : std::min(limit, count);
    const RTexture& texture = *player.texture;
    // The smaller of movie and texture size is used, so that the copy stays inside the texture's
    // rows.
    const int width = std::min<int>(player.width, texture.textureWidth());
    const int height = std::min<int>(player.height, texture.textureHeight());
    for (long long frame = 0; frame < frames; ++frame) {
        showMovieFrame(static_cast<std::int32_t>(frame));
        std::vector<std::uint8_t> png;
        char name[32];
        std::snprintf(name, sizeof name, "frame_%04lld.png", frame);
        // The first failure ends the command; the PNG files of earlier frames stay in the folder.
        if (!encodePngRgba(width, height, textureRgba(texture, width, height), png) ||
            !writeHostFile(folder / name, png.data(), png.size())) {
            err << "kqtool movie: cannot write " << (folder / name).string() << "\n";
            return 1;
        }
    }
    out << frames << " frames written to " << folder.string() << "\n";
    return 0;
}
