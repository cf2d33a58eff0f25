/*
 * Runs the single movie player from opening to closing, with thePlayer as the state that every
 * function shares. After an open, startMovieAudio() sets the clock and the caller raises playing;
 * tickMoviePlayer() then has presentMovieFrame() pick the frame due and decode up to it. When
 * playback ends or is stopped, the tick counts down a short delay and closeMovie() deletes the
 * player. A pointer from moviePlayer() is therefore stale after a close or another open.
 */
#include "engine/media/movie_player.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "engine/core/call_log.h"
#include "engine/core/file_loader.h"
#include "engine/core/file_system.h"
#include "engine/media/audio_engine.h"
#include "engine/media/input.h"
#include "engine/media/input_manager.h"
#include "engine/media/sound_channel.h"
#include "engine/media/sound_manager.h"

namespace {
// Null when no movie is open. Set by createMoviePlayer() and deleted by destroyMoviePlayer().
RMoviePlayer* thePlayer = nullptr;

// Input slots whose presses can skip a movie.
constexpr int SKIP_SLOT_COUNT = 4;
// The channels a movie's sound track may take: the first free one of 0 to 7.
constexpr int MOVIE_FIRST_CHANNEL = 0;
constexpr int MOVIE_CHANNEL_COUNT = 8;

// The frame an IVF movie shows after seconds: frame rate x seconds, truncated.
std::int64_t ivfFrameAt(const MovieDecoder& decoder, double seconds) {
    const double frame = std::floor(decoder.frameRate * seconds);
    // Written as a negation so that a NaN also gives frame 0. At 30 frames per second, 1.05
    // seconds gives 31.5 and so frame 31; the cap below keeps the result within the 32-bit
    // lastFrame.
    if (!(frame >= 0.0))
        return 0;
    return frame >= 2147483647.0 ? 2147483647 : static_cast<std::int64_t>(frame);
}

// The last WebM frame whose timestamp is at or before seconds (-1 when the first is still to
// come). Walks on from the frame shown last, so a rare timestamp out of order only waits.
std::int64_t webmFrameAt(const MovieDecoder& decoder, double seconds) {
    const double clockNs = seconds * 1e9;
    std::int64_t frame = decoder.lastFrame;
    const auto count = static_cast<std::int64_t>(decoder.frames.size());
    // With frames at 0, 33 and 66 ms and the clock at 50 ms, the walk stops on frame 1. The count
    // test ends it on the last frame.
    while (frame + 1 < count && double(decoder.frames[frame + 1].timeNs) <= clockNs)
        ++frame;
    return frame;
}

std::int64_t movieFrameAt(const MovieDecoder& decoder, double seconds) {
    return decoder.container == MOVIE_CONTAINER_WEBM ? webmFrameAt(decoder, seconds)
                                                     : ivfFrameAt(decoder, seconds);
}

// The channel still playing the movie's sound track, null once it ended (or the channel was
// given to another sound).
RSoundChannel* movieSoundChannel(const MovieDecoder& decoder) {
    RSoundManager* manager = soundManager();
    RSoundChannel* channel = manager ? manager->channel(decoder.audioChannel) : nullptr;
    return channel && channel->sound() == decoder.sound.get() ? channel : nullptr;
}

// Decodes the frames after the last one shown up to target, errors ignored so none is left
// out, then converts the one image the decoder gives.
void decodeMovieFramesUpTo(RMoviePlayer& player, MovieDecoder& decoder, std::int64_t target) {
    // Later frames can be predicted from earlier ones, so late frames are still decoded: from last
    // frame 4 to target 7, frames 5, 6 and 7 are decoded and only one picture is converted.
    for (std::int64_t frame = decoder.lastFrame + 1; frame <= target; ++frame) {
        const MovieFrameEntry& entry = decoder.frames[static_cast<std::size_t>(frame)];
        if (entry.size > 0 && decoder.codecReady)
            vpx_codec_decode(&decoder.codec, decoder.file->data() + entry.offset, entry.size,
                             nullptr, 0);
    }
    // Advanced even without a codec or after errors, so the same frames are not tried again on the
    // next tick.
    decoder.lastFrame = static_cast<std::int32_t>(target);
    if (!decoder.codecReady)
        return;
    vpx_codec_iter_t iter = nullptr;
    // The decoder may give no image, and then the texture keeps the previous picture.
    const vpx_image_t* image = vpx_codec_get_frame(&decoder.codec, &iter);
    if (image && player.texture)
        convertMovieImage(*image, *player.texture, decoder.converter);
}

bool skipPressed(std::uint32_t mask) {
    const RInputManager* manager = inputManager();
    if (!manager)
        return false;
    for (int slot = 0; slot < SKIP_SLOT_COUNT; ++slot) {
        const RInput* input = manager->querySlot(slot);
        if (input && (input->pressed & mask) != 0)
            return true;
    }
    return false;
}
} // namespace

RMoviePlayer* moviePlayer() {
    return thePlayer;
}

bool createMoviePlayer() {
    if (thePlayer)
        return true;
    auto* player = new (std::nothrow) RMoviePlayer;
    if (!player)
        return false;
    // The player is published only once it has its decoder, which lets the other functions use
    // player->decoder without a null check.
    player->decoder.reset(new (std::nothrow) MovieDecoder);
    if (!player->decoder) {
        delete player;
        return false;
    }
    thePlayer = player;
    return true;
}

void destroyMoviePlayer() {
    recordCall("destroyMoviePlayer");
    delete thePlayer;
    thePlayer = nullptr;
}

void tickMoviePlayer() {
    recordCall("tickMoviePlayer");
    RMoviePlayer* player = thePlayer;
    if (!player)
        return;
    // A countdown of 3 takes three ticks to reach 0 and the fourth closes. closeMovie() deletes
    // the player, so nothing may touch it afterwards.
    if (player->closing) {
        if (player->closeCountdown > 0)
            --player->closeCountdown;
        else
            closeMovie();
        return;
    }
    // Falls through when the movie has run out and also when playing is already false, as after
    // stopMovie(). A player that was opened but not yet marked as playing would thus start closing
    // on its first tick.
    if (player->playing) {
        ++player->frameCounter;
        if (presentMovieFrame())
            return;
    }
    player->stopRequested = true;
    player->playing = false;
    player->closing = true;
    player->closeCountdown = RMoviePlayer::CLOSE_DELAY_FRAMES;
}

void updateMovieSkip() {
    recordCall("updateMovieSkip");
    RMoviePlayer* player = thePlayer;
    if (!player || !player->playing)
        return;
    // Counted down before the press is tested, so a window of 30 accepts the second press in the
    // next 29 updates; on the 30th a press opens a new window.
    if (player->confirmSkip && player->confirmWindow > 0)
        --player->confirmWindow;
    if (player->skipMask == 0 || player->frameCounter <= 0 || !skipPressed(player->skipMask))
        return;
    // With confirmation on, the first press only opens the window, and a press while it is open
    // stops the movie. Without confirmation the first press stops it.
    if (player->confirmSkip && player->confirmWindow <= 0)
        player->confirmWindow = RMoviePlayer::CONFIRM_WINDOW_STEPS;
    else
        stopMovie();
}

void stopMovie() {
    recordCall("stopMovie");
    RMoviePlayer* player = thePlayer;
    // The stopRequested test keeps the fade from being started twice.
    if (!player || !player->playing || player->stopRequested)
        return;
    if (player->decoder->sound)
        player->decoder->sound->stop(RMoviePlayer::STOP_FADE_MILLISECONDS, false);
    // The player stays allocated: the next tick sees playing false and begins the closing delay.
    player->playing = false;
    player->stopRequested = true;
}

// Drops the codec and the player's hold on the texture, but keeps the file, index and sound.
// lastFrame goes back to -1 because the decoding state it described is gone.
void releaseMovieFrame() {
    recordCall("releaseMovieFrame");
    if (!thePlayer)
        return;
    thePlayer->decoder->destroyCodec();
    thePlayer->decoder->lastFrame = -1;
    thePlayer->texture.reset();
}

void closeMovie() {
    recordCall("closeMovie");
    RMoviePlayer* player = thePlayer;
    if (!player)
        return;
    // stopMovie() acts only while playing is set, so it has to run before the flags are cleared.
    if (player->playing)
        stopMovie();
    releaseMovieFrame();
    player->playing = false;
    player->closing = false;
    // Leaves player dangling, so this has to be the last step.
    destroyMoviePlayer();
}

// The current movie is torn down before the path is looked up, so a failed open leaves no player
// at all.
bool openMovie(std::u16string_view path, bool confirmSkip, std::u16string* message) {
    if (thePlayer) {
        if (thePlayer->playing)
            stopMovie();
        releaseMovieFrame();
        destroyMoviePlayer();
    }
    // The file may be in data root 2, which is searched first, or in root 1.
    std::u16string nativePath;
    if (fileExists(path, FILE_ROOT_DATA2 | FILE_ACCESS_READ))
        nativePath = mapVirtualPath(path, FILE_ROOT_DATA2 | FILE_ACCESS_READ);
    else if (fileExists(path, FILE_MODE_READ_DATA))
        nativePath = mapVirtualPath(path, FILE_MODE_READ_DATA);
    if (nativePath.empty()) {
        if (message)
            *message = u"the movie file does not exist";
        return false;
    }
    return openMovieAtNativePath(nativePath, confirmSkip, message);
}

bool openMovieAtNativePath(std::u16string_view nativePath, bool confirmSkip,
                           std::u16string* message) {
    // Needed for direct calls; coming from openMovie() the player is already null.
    if (thePlayer) {
        if (thePlayer->playing)
            stopMovie();
        releaseMovieFrame();
        destroyMoviePlayer();
    }
    if (!createMoviePlayer()) {
        if (message)
            *message = u"the movie player cannot be allocated";
        return false;
    }
    thePlayer->path = nativePath;
    thePlayer->width = thePlayer->height = 0;
    thePlayer->confirmSkip = confirmSkip;
    thePlayer->confirmWindow = 0;
    // Runs on thePlayer, so the path has to be stored first. On failure the half-opened player is
    // removed.
    if (!openMovieDecoder(message)) {
        destroyMoviePlayer();
        return false;
    }
    return true;
}

bool openMovieDecoder(std::u16string* message) {
    RMoviePlayer* player = thePlayer;
    if (!player)
        return false;
    MovieDecoder& decoder = *player->decoder;
    // A load that fails gives a null block, which openMovieDecoderFromFile() refuses with its own
    // message.
    RRef<RMemBlock> file = loadFileToMemBlock(player->path, MOVIE_HEAP_ID, MOVIE_FILE_ALIGNMENT,
                                              FILE_MODE_READ_NATIVE, nullptr, nullptr);
    // Kept locally because the caller may pass no message, while the text also decides whether the
    // console line is printed.
    std::u16string why;
    if (!openMovieDecoderFromFile(decoder, file, &why)) {
        // Parse errors are reported where a developer running the program sees them.
        if (file && why.rfind(u"WebM Segment::Load()", 0) == 0)
            std::fputs("\nWebM Segment::Load() failed.\n", stdout);
        if (message)
            *message = why;
        return false;
    }
    player->width = decoder.width;
    player->height = decoder.height;
    player->texture = createMovieTexture(player->width, player->height);
    if (!player->texture) {
        if (message)
            *message = u"the movie texture cannot be made";
        return false;
    }
    // Chosen after the texture is made, since the choice depends on its byte order.
    decoder.converter = chooseMovieConverter(*player->texture);
    return true;
}

void startMovieAudio(float volume) {
    RMoviePlayer* player = thePlayer;
    if (!player)
        return;
    MovieDecoder& decoder = *player->decoder;
    if (decoder.sound) {
        decoder.sound->stop(RMoviePlayer::STOP_FADE_MILLISECONDS, false);
        RSoundManager* manager = soundManager();
        // Without a manager or a free channel this is -1: the movie plays silently and is paced by
        // the clock from startMs.
        decoder.audioChannel =
            manager ? manager->findFreeChannel(MOVIE_FIRST_CHANNEL, MOVIE_CHANNEL_COUNT) : -1;
        if (decoder.audioChannel != -1)
            manager->play(decoder.audioChannel, decoder.sound, false, volume);
    }
    decoder.startMs = soundClockMilliseconds();
    // Makes frame 0 the next one to decode.
    decoder.lastFrame = -1;
}

// Paces by the sound channel when the track is playing on one, otherwise by the sound clock. False
// means the movie is over; true is also returned when no new frame is due.
bool presentMovieFrame() {
    RMoviePlayer* player = thePlayer;
    if (!player)
        return false;
    MovieDecoder& decoder = *player->decoder;
    const auto count = static_cast<std::int64_t>(decoder.frames.size());
    std::int64_t target = 0;
    if (decoder.sound && decoder.audioChannel != -1) {
        const RSoundChannel* channel = movieSoundChannel(decoder);
        if (!channel)
            return false; // the sound track has ended: so has the movie
        // If the sound outlasts the picture, the last frame stays up. With no frames the target is
        // -1 and nothing is decoded.
        target = std::min(movieFrameAt(decoder, channel->elapsedSeconds()), count - 1);
    } else {
        const double seconds = double(soundClockMilliseconds() - decoder.startMs) / 1000.0;
        // webmFrameAt() never passes the last frame, so WebM needs this time test to end and to
        // give that frame its full duration. IVF ends through the index test below: 60 frames at
        // 30 per second end at 2 seconds.
        if (decoder.container == MOVIE_CONTAINER_WEBM && seconds * 1e9 >= double(decoder.endTimeNs))
            return false;
        target = movieFrameAt(decoder, seconds);
        if (target >= count)
            return false;
    }
    // Decoding only moves forward, so a target at or before the last frame leaves the texture
    // alone.
    if (target > decoder.lastFrame)
        decodeMovieFramesUpTo(*player, decoder, target);
    return true;
}

bool showMovieFrame(std::int32_t frame) {
    RMoviePlayer* player = thePlayer;
    // lastFrame is at least -1, so this test also turns away negative frames.
    if (!player || frame <= player->decoder->lastFrame ||
        frame >= static_cast<std::int64_t>(player->decoder->frames.size()))
        return false;
    decodeMovieFramesUpTo(*player, *player->decoder, frame);
    return true;
}

// Returns a counted reference, so a holder can keep the texture beyond closeMovie().
RRef<RTexture> getMovieTexture() {
    return thePlayer ? thePlayer->texture : RRef<RTexture>();
}
