// Movie test helpers: a data root in a fresh temporary folder with a started file system, the
// sound side over a recording backend with a clock the test moves, movies written there by the
// project's movie writer, and fakes of the screen layers' movie-texture behaviours.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/file_system.h"
#include "engine/core/platform_state.h"
#include "engine/core/task.h"
#include "engine/core/utf.h"
#include "engine/media/full_screen_movie.h"
#include "engine/media/game_sound.h"
#include "engine/media/movie_playback.h"
#include "engine/media/movie_player.h"
#include "engine/render/gl_capabilities.h"
#include "engine/render/pixel_format.h"
#include "engine/render/texture.h"
#include "platform/recording_audio_backend.h"
#include "tests/support/sound_channel_fixtures.h"
#include "tools/writers/movie_writer.h"

namespace movie_fixtures {

namespace fs = std::filesystem;

// A layer or node the fake behaviours are put on; records the full-screen layer's scale.
class FakeTarget : public RObject {
public:
    float scaleX = 0.0f;
    float scaleY = 0.0f;
};

// A movie-texture behaviour: shows the movie texture while the player plays, then finishes;
// its destruction lowers the full-screen-movie flag, as the screen layers' behaviours do.
struct FakeMovieBehaviour {
    RRef<RObject> target;
    bool onNode = false;
    RRef<RTexture> shown;
    ~FakeMovieBehaviour() { setFullScreenMoviePlaying(false); }
};

inline std::vector<std::unique_ptr<FakeMovieBehaviour>> fakeBehaviours;
inline int fullScreenLayersMade = 0;

inline void attachFakeBehaviour(RObject& target, bool onNode) {
    auto behaviour = std::make_unique<FakeMovieBehaviour>();
    behaviour->target = RRef<RObject>(&target);
    behaviour->onNode = onNode;
    fakeBehaviours.push_back(std::move(behaviour));
}

// One frame of the behaviours: each shows the texture, and those whose movie stopped go.
inline void updateFakeBehaviours() {
    for (auto it = fakeBehaviours.begin(); it != fakeBehaviours.end();) {
        const RMoviePlayer* player = moviePlayer();
        if (!player || !player->playing) {
            it = fakeBehaviours.erase(it);
            continue;
        }
        (*it)->shown = getMovieTexture();
        ++it;
    }
}

inline MoviePlaybackHooks fakePlaybackHooks() {
    MoviePlaybackHooks hooks;
    hooks.attachToLayer = [](RObject& layer) { attachFakeBehaviour(layer, false); };
    hooks.attachToNode = [](RObject& node) { attachFakeBehaviour(node, true); };
    hooks.createFullScreenLayer = [](float scaleX, float scaleY) {
        ++fullScreenLayersMade;
        RRef<FakeTarget> layer(new FakeTarget);
        layer->scaleX = scaleX;
        layer->scaleY = scaleY;
        return RRef<RObject>(layer);
    };
    return hooks;
}

// A 64 x 48 VP8 movie of frames solid grey frames at rate / scale frames per second.
inline MovieRecipe tinyMovie(int frames = 8, int rate = 30, int scale = 1) {
    MovieRecipe recipe;
    recipe.frames = frames;
    recipe.frameRateNumerator = rate;
    recipe.frameRateDenominator = scale;
    return recipe;
}

// The pixel at (x, y) of a 32-bit texture as R, G, B.
struct Rgb {
    int r, g, b;
};
inline Rgb texturePixel(const RTexture& texture, int x, int y) {
    const std::uint8_t* p = texture.pixelBuffer() + y * texture.rowPitch() + x * 4;
    const ChannelPositions at = channelPositions(pixelBase(texture.pixelFormat()));
    return {p[at.r], p[at.g], p[at.b]};
}

// BT.601 studio-range colour of Y, U, V, each channel rounded and clamped.
inline Rgb bt601(int y, int u, int v) {
    const double c = 1.164 * (y - 16);
    auto clamp = [](double value) { return std::max(0, std::min(255, int(std::lround(value)))); };
    return {clamp(c + 1.596 * (v - 128)), clamp(c - 0.391 * (u - 128) - 0.813 * (v - 128)),
            clamp(c + 2.018 * (u - 128))};
}

// Which of the default painter's frames (0 to 8) a grey pixel shows.
inline int greyFrameShown(const RTexture& texture) {
    const Rgb pixel = texturePixel(texture, 10, 10);
    int best = -1;
    int bestDistance = 1000;
    for (int frame = 0; frame < 9; ++frame) {
        const int distance = std::abs(bt601(solidFrameLuma(frame), 128, 128).g - pixel.g);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = frame;
        }
    }
    return best;
}

// The platform, heaps, sound side, clock and file system a movie plays on. Movies are written
// under the data root at "/movie/<name>".
class MovieTest : public ::testing::Test {
protected:
    static constexpr std::size_t OTHER_HEAP_BYTES = std::size_t{8} << 20;

    void SetUp() override {
        PlatformFacts facts{{"Linux", 6, 1, true}, {13, true, true}};
        ASSERT_TRUE(startPlatformWith(facts));
        std::random_device random;
        folder = fs::temp_directory_path() /
                 ("movie_test." + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(folder / "fsroot" / "movie");
        sound = std::make_unique<sound_fixtures::ProgramSound>(backend, OTHER_HEAP_BYTES);
        mainQueue =
            std::make_unique<RTaskQueue>(platformState().mainThreadId, u"MainThread's taskQueue");
        files = std::make_unique<RFileSystem>();
        publishFileSystem(files.get());
        ASSERT_TRUE(files->start(utf8ToUtf16(folder.string())));
        savedCapabilities = glCapabilities();
        recordGlCapabilities(makeGlCapabilities("2.1", "1.20", 4096, true));
        hooks = fakePlaybackHooks();
        setMoviePlaybackHooks(&hooks);
        fullScreenLayersMade = 0;
        setFullScreenMoviePlaying(false);
        setMovieVolume(0.8f);
        setSoundVolume(SOUND_VOLUME_MASTER, 0.625f); // together 0.5
    }
    void TearDown() override {
        fakeBehaviours.clear();
        closeMovie();
        setMoviePlaybackHooks(nullptr);
        setMovieVolume(1.0f);
        setSoundVolume(SOUND_VOLUME_MASTER, 1.0f);
        releaseAllUnusedTextures();
        recordGlCapabilities(savedCapabilities);
        files.reset();
        mainQueue.reset();
        sound.reset();
        shutdownPlatform();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // Writes bytes as "/movie/<name>" and answers that virtual path.
    std::u16string putMovie(const std::string& name, const MovieBytes& bytes) {
        std::ofstream(folder / "fsroot" / "movie" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return utf8ToUtf16("/movie/" + name);
    }

    // One rendered frame: the player's tick, then the behaviours.
    void renderFrame() {
        tickMoviePlayer();
        updateFakeBehaviours();
    }

    MovieDecoder& decoder() { return *moviePlayer()->decoder; }

    kq::platform::RecordingAudioBackend backend;
    std::unique_ptr<sound_fixtures::ProgramSound> sound;
    sound_fixtures::TestSoundClock clock;
    fs::path folder;
    std::unique_ptr<RTaskQueue> mainQueue;
    std::unique_ptr<RFileSystem> files;
    GlCapabilities savedCapabilities;
    MoviePlaybackHooks hooks;
};

} // namespace movie_fixtures
