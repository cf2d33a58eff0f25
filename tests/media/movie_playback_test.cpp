// The movie player on real files made by the movie writer: the IVF and WebM readers and their
// refusals, pacing by the frame rate, by block timestamps and by the sound track, a stalled
// renderer, the picture targets, the table, skipping and closing, and the two converters.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/media/default_input.h"
#include "engine/media/default_inputs.h"
#include "engine/media/input_device.h"
#include "engine/media/input_manager.h"
#include "engine/media/movie_container.h"
#include "engine/media/sound_channel.h"
#include "tests/media/movie_fixtures.h"

namespace {

using namespace movie_fixtures;

// Copies the bytes into a heap block, the form in which the WebM reader takes a file. The copy is
// skipped for empty input, whose data pointer may be null, and for a block that could not be
// created, which is returned as a null reference.
RRef<RMemBlock> blockOf(const MovieBytes& bytes) {
    RRef<RMemBlock> block = RMemBlock_heap::create(static_cast<std::uint32_t>(bytes.size()), 4, 0);
    if (block && !bytes.empty())
        std::memcpy(block->data(), bytes.data(), bytes.size());
    return block;
}

// With the defaults the sound outlasts the picture: 8 frames at 30 per second take about 0.27 s
// against 0.5 s of sound.
MovieRecipe webmWithSound(int frames = 8, float seconds = 0.5f) {
    MovieRecipe recipe = tinyMovie(frames);
    recipe.audioSeconds = seconds;
    recipe.audioSampleRate = 8000;
    return recipe;
}

// The offset of the first occurrence of pattern in bytes; npos when absent.
std::size_t findBytes(const MovieBytes& bytes, const std::string& pattern) {
    // Callers have to check for npos before they use the result as an index, because it would lie
    // far outside the bytes.
    const auto it = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    return it == bytes.end() ? std::string::npos : std::size_t(it - bytes.begin());
}

TEST_F(MovieTest, TheReadersIndexEveryWholeFrameAndStateTheMovie) {
    const MovieBytes ivf = writeIvfMovie(tinyMovie());
    ASSERT_FALSE(ivf.empty());
    MovieContainerInfo info;
    ASSERT_TRUE(readIvfContainer(ivf.data(), ivf.size(), info));
    EXPECT_EQ(info.container, MOVIE_CONTAINER_IVF);
    EXPECT_EQ(info.codec, 8);
    EXPECT_EQ(info.width, 64u);
    EXPECT_EQ(info.height, 48u);
    EXPECT_DOUBLE_EQ(info.frameRate, 30.0);
    ASSERT_EQ(info.frames.size(), 8u);
    const MovieFrameEntry last = info.frames.back();
    // The last frame has to end exactly at the end of the file. An offset that pointed at the
    // frame header instead of its data would miss this sum.
    EXPECT_EQ(std::size_t(last.offset) + last.size, ivf.size());

    // A cut inside the last frame's bytes ends the index before it.
    MovieContainerInfo cut;
    // One missing byte costs the last frame and no more: the file is still accepted, with 7 of its
    // 8 frames.
    ASSERT_TRUE(readIvfContainer(ivf.data(), ivf.size() - 1, cut));
    EXPECT_EQ(cut.frames.size(), 7u);
    // An entry's offset points at the frame's data, just behind its 12-byte IVF header, so 5 bytes
    // earlier is inside that header. `cut` already holds 7 entries, so the reader has to start the
    // index anew to answer 7 again.
    ASSERT_TRUE(readIvfContainer(ivf.data(), last.offset - 5, cut)); // inside its header
    EXPECT_EQ(cut.frames.size(), 7u);

    const MovieBytes webm = writeWebmMovie(webmWithSound());
    ASSERT_FALSE(webm.empty());
    MovieContainerInfo movie;
    ASSERT_TRUE(readWebmContainer(blockOf(webm), movie));
    EXPECT_EQ(movie.container, MOVIE_CONTAINER_WEBM);
    EXPECT_EQ(movie.codec, 8);
    EXPECT_EQ(movie.width, 64u);
    EXPECT_EQ(movie.height, 48u);
    // Near, not equal, unlike the IVF rate above, which the file header states as a fraction.
    EXPECT_NEAR(movie.frameRate, 30.0, 0.01);
    ASSERT_EQ(movie.frames.size(), 8u);
    // The tolerance of 1e6 ns is 1 ms, which leaves room for times stored in whole milliseconds:
    // frame 1 belongs at 33.33 ms and may be stored as 33.
    for (std::size_t i = 0; i < movie.frames.size(); ++i)
        EXPECT_NEAR(double(movie.frames[i].timeNs), double(i) * 1e9 / 30.0, 1e6) << i;
    EXPECT_TRUE(movie.hasVorbisTrack);
    EXPECT_FALSE(movie.soundPackets.empty());
    // The sound packets are spans into the same file, so each has to end within it.
    for (const MovieFrameEntry& packet : movie.soundPackets)
        EXPECT_LE(std::size_t(packet.offset) + packet.size, webm.size());
    // The track's private data has to hold all three Vorbis headers in the laced form that the
    // splitter takes.
    VorbisHeaderSpans headers;
    EXPECT_TRUE(
        splitXiphVorbisHeaders(movie.vorbisPrivate.data(), movie.vorbisPrivate.size(), headers));
}

TEST_F(MovieTest, RefusedFilesSayWhy) {
    const MovieBytes ivf = writeIvfMovie(tinyMovie(2));
    const MovieBytes webm = writeWebmMovie(tinyMovie(2));
    // Takes the bytes by value, so a case changes its own copy and the good file stays whole for
    // the next one.
    auto changed = [](MovieBytes bytes, std::size_t at, std::uint8_t value) {
        bytes[at] = value;
        return bytes;
    };
    MovieBytes notEbml = webm;
    notEbml[0] = 0x1B; // another element first: no EBML header
    // The place of the codec name serves two cases: 4 bytes on is the digit 8 of V_VP8, and 1 byte
    // back is the size of that element.
    const std::size_t codec = findBytes(webm, "V_VP8");
    ASSERT_NE(codec, std::string::npos);

    // In an IVF header the FourCC starts at byte 8, so byte 10 is its digit. The width is the
    // 16-bit value at byte 12 and the rate starts at byte 16. Clearing two bytes is enough because
    // the values, 64 and 30, are small. The 40 bytes of x are longer than the 32-byte IVF header,
    // so that file is not refused for its length alone.
    struct Case {
        const char* name;
        MovieBytes bytes;
        const char16_t* message;
    } cases[] = {
        {"an IVF FourCC of VP7", changed(ivf, 10, '7'), u"the IVF codec is neither VP8 nor VP9"},
        {"an IVF frame rate of 0", changed(changed(ivf, 16, 0), 17, 0), u"the IVF frame rate is 0"},
        {"an IVF width of 0", changed(changed(ivf, 12, 0), 13, 0), u"the IVF picture size is 0"},
        {"a file that is neither", MovieBytes(40, 'x'), u"not a WebM file: no valid EBML header"},
        {"a WebM file of another codec", changed(webm, codec + 4, '7'),
         u"the WebM video codec is neither V_VP8 nor V_VP9"},
        {"no EBML header first", notEbml, u"not a WebM file: no valid EBML header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one file name, and each write replaces the file of the case before.
        const std::u16string path = putMovie("refused.bin", c.bytes);
        std::u16string message;
        EXPECT_FALSE(openMovie(path, false, &message));
        EXPECT_EQ(message, c.message);
        // A refused file must leave no half-opened player behind.
        EXPECT_EQ(moviePlayer(), nullptr);
    }

    // A broken size inside the segment is a parse error, with the demultiplexer's message.
    MovieBytes broken = webm;
    broken[codec - 1] = 0x00; // the codec id's size: a length marker of no bytes
    std::u16string message;
    EXPECT_FALSE(openMovie(putMovie("broken.webm", broken), false, &message));
    // rfind with position 0 tests for a prefix. The text after it is left unchecked.
    EXPECT_EQ(message.rfind(u"WebM Segment::Load() failed", 0), 0u);
    EXPECT_FALSE(playMovieFile(u"/movie/missing.webm", 0, nullptr, nullptr, 1.0f, false));
    EXPECT_EQ(moviePlayer(), nullptr);
}

TEST_F(MovieTest, XiphLacingIsCheckedBeforeAnyHeaderIsTaken) {
    // The three sizes differ, so a header assigned to the wrong span is noticed. The first byte is
    // the Vorbis packet type, 1, 3 or 5, and the name "vorbis" follows it.
    MovieBytes id(30, 0), comments(12, 0), setup(40, 0);
    id[0] = 1;
    comments[0] = 3;
    setup[0] = 5;
    for (MovieBytes* header : {&id, &comments, &setup})
        std::memcpy(header->data() + 1, "vorbis", 6);
    // The laced form starts with the packet count less one, here 2, then the sizes 30 and 12, then
    // the packets. The size of the last one is not stored: it is what remains, 85 - 3 - 30 - 12 =
    // 40.
    const MovieBytes good = xiphLaceVorbisHeaders(id, comments, setup);
    VorbisHeaderSpans spans;
    ASSERT_TRUE(splitXiphVorbisHeaders(good.data(), good.size(), spans));
    EXPECT_EQ(spans.size[0], 30u);
    EXPECT_EQ(spans.size[1], 12u);
    EXPECT_EQ(spans.size[2], 40u);

    // A size of 255 or more takes several lacing bytes: 600 is written as 255, 255, 90. This
    // covers the path that the short headers do not reach.
    MovieBytes longComment(600, 0);
    longComment[0] = 3;
    std::memcpy(longComment.data() + 1, "vorbis", 6);
    const MovieBytes laced = xiphLaceVorbisHeaders(id, longComment, setup);
    ASSERT_TRUE(splitXiphVorbisHeaders(laced.data(), laced.size(), spans));
    EXPECT_EQ(spans.size[1], 600u);

    // Returns a copy of the good data with one byte replaced, so a case fails for that byte alone.
    auto with = [&](std::size_t at, std::uint8_t value) {
        MovieBytes bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // The positions follow the layout of the good data: 0 is the count, 1 and 2 are the sizes, 3
    // is the first header's type and 4 its letter v. The setup header starts at 3 + 30 + 12 = 45.
    // A lacing byte of 255 asks for another one, so data that ends on 255 never completes a size.
    struct Case {
        const char* name;
        MovieBytes bytes;
    } cases[] = {
        {"two packets", with(0, 1)},
        {"an identification header of 31 bytes", with(1, 31)},
        {"a comment size past the data", with(2, 254)},
        {"lacing that never ends", MovieBytes{2, 30, 255, 255}},
        {"no setup header", MovieBytes(good.begin(), good.begin() + 3 + 30 + 12)},
        {"a setup header not marked 5", with(3 + 30 + 12, 4)},
        {"an identification header not named vorbis", with(4, 'V')},
        {"nothing at all", MovieBytes{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(splitXiphVorbisHeaders(c.bytes.data(), c.bytes.size(), spans));
    }
}

TEST_F(MovieTest, TheFileReaderNeverReadsPastTheBlock) {
    const movieWin32_libvpx::BufferReaderForVpxDecoder reader(blockOf(MovieBytes{1, 2, 3, 4, 5}));
    std::int64_t total = 0;
    std::int64_t available = 0;
    EXPECT_EQ(reader.Length(&total, &available), 0);
    EXPECT_EQ(total, 5);
    EXPECT_EQ(available, 5);
    // A read past the end copies what is there and still fails: 4 bytes from position 3 deliver
    // the value 4 first and answer -1. A negative position, a position at the end and a length of
    // 0 or less copy nothing.
    struct Case {
        std::int64_t position;
        long length;
        int result;
        std::uint8_t first; // 0xEE: nothing copied
    } cases[] = {
        {0, 5, 0, 1},     {3, 2, 0, 4},     {3, 4, -1, 4},     {-1, 1, -1, 0xEE},
        {5, 1, -1, 0xEE}, {0, 0, -1, 0xEE}, {2, -3, -1, 0xEE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        std::uint8_t buffer[8];
        // 0xEE does not occur in the block, so a byte that still holds it was not written.
        std::memset(buffer, 0xEE, sizeof buffer);
        EXPECT_EQ(reader.Read(c.position, c.length, buffer), c.result);
        EXPECT_EQ(buffer[0], c.first);
        // Looks at the byte just behind the requested length, for example index 5 for a read of 5.
        // The clamp to 0 to 7 keeps the index inside the buffer for negative lengths.
        EXPECT_EQ(buffer[std::min<long>(std::max<long>(c.length, 0), 7)], 0xEE);
    }
}

TEST_F(MovieTest, ASilentIvfShowsTheFrameOfThirtyTimesTheSecondsAndEndsAfterItsLast) {
    ASSERT_TRUE(playMovieFile(putMovie("silent.ivf", writeIvfMovie(tinyMovie())), 0, nullptr,
                              nullptr, 1.0f, false));
    RMoviePlayer* player = moviePlayer();
    // Without a sound track there is no voice to follow, so the test's clock alone moves the movie
    // on.
    EXPECT_EQ(decoder().sound.get(), nullptr);
    EXPECT_EQ(backend.latestVoice(), 0);
    // The frame is 30 times the elapsed seconds, rounded down: 34 ms gives 1.02 and so frame 1,
    // 140 ms gives 4.2 and so 4, and 266 ms gives 7.98 and so still 7.
    struct Step {
        std::uint32_t atMs;
        int frame;
    } steps[] = {{0, 0}, {20, 0}, {34, 1}, {100, 3}, {140, 4}, {266, 7}};
    std::uint32_t now = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.atMs);
        // The table holds absolute times while the clock moves by differences, so `now` carries
        // the time already passed.
        clock.advance(step.atMs - now);
        now = step.atMs;
        renderFrame();
        ASSERT_TRUE(player->playing);
        EXPECT_EQ(decoder().lastFrame, step.frame);
        // The frame number and the pixels are checked separately, since a right number could go
        // with a picture that was never converted.
        EXPECT_EQ(greyFrameShown(*getMovieTexture()), step.frame);
    }
    // 267 ms gives 8.01, one past the last index, 7. The movie stops in this frame, but the player
    // object stays until the close delay is over, so the pointer can still be read.
    clock.advance(267 - now); // frame 8 is past the index
    renderFrame();
    EXPECT_FALSE(player->playing);
    EXPECT_TRUE(player->closing);
}

TEST_F(MovieTest, AfterARenderStallEveryFrameInBetweenIsDecoded) {
    ASSERT_TRUE(playMovieFile(putMovie("stall.ivf", writeIvfMovie(tinyMovie())), 0, nullptr,
                              nullptr, 1.0f, false));
    renderFrame();
    EXPECT_EQ(greyFrameShown(*getMovieTexture()), 0);
    // The flag is lowered by hand, as an upload would do it, so that the check at the end shows
    // the second picture raising it again.
    getMovieTexture()->setUploadPending(false);
    // 0.2 s at 30 frames per second is 6 frames, all of them due in a single rendered frame.
    clock.advance(200); // six frames later: the inter frames only decode on their predecessors
    renderFrame();
    EXPECT_EQ(decoder().lastFrame, 6);
    EXPECT_EQ(greyFrameShown(*getMovieTexture()), 6);
    // A second point, away from the one greyFrameShown() samples, with a tolerance of 2 for coding
    // loss.
    const Rgb pixel = texturePixel(*getMovieTexture(), 40, 30);
    EXPECT_NEAR(pixel.g, bt601(solidFrameLuma(6), 128, 128).g, 2);
    EXPECT_TRUE(getMovieTexture()->uploadPending());
}

TEST_F(MovieTest, AMovieWhoseSoundEndsFirstEndsWithItAndIsReleasedThreeFramesLater) {
    // The sound lasts 0.1 s and the picture about 0.27 s, so the track has to be what ends the
    // movie.
    const std::u16string path = putMovie("sound.webm", writeWebmMovie(webmWithSound(8, 0.1f)));
    ASSERT_TRUE(playMovieFile(path, 0, nullptr, nullptr, 1.0f, false));
    RMoviePlayer* player = moviePlayer();
    ASSERT_NE(decoder().sound.get(), nullptr);
    EXPECT_EQ(decoder().audioChannel, 0);
    RSoundChannel& channel = sound->channels[0];
    EXPECT_EQ(channel.sound(), decoder().sound.get());
    // The fixture sets a movie volume of 0.8 and a master volume of 0.625, whose product is 0.5.
    EXPECT_NEAR(channel.baseVolume(), 0.5f, 1e-6f); // movie x master volume x 1
    // 70 ms at 30 frames per second is 2.1, so frame 2 is due.
    clock.advance(70);
    renderFrame();
    EXPECT_EQ(decoder().lastFrame, 2); // the track's play time paces the picture

    // The recording backend finishes a buffer only when told to. The manager's update then takes
    // the sound off the channel, and the next rendered frame finds the track gone and stops the
    // movie. The order of these three steps matters.
    ASSERT_TRUE(backend.endBuffer(backend.latestVoice())); // the track plays out
    sound->manager->update();
    ASSERT_EQ(channel.sound(), nullptr);
    renderFrame();
    EXPECT_FALSE(player->playing);
    EXPECT_EQ(decoder().lastFrame, 2); // frames 3 to 7 never show
    // The player and its texture have to last through the whole close delay. The player is fetched
    // again in each round, because a kept pointer would dangle after the release.
    for (int frame = 0; frame < RMoviePlayer::CLOSE_DELAY_FRAMES; ++frame) {
        renderFrame();
        ASSERT_NE(moviePlayer(), nullptr) << frame;
        EXPECT_NE(getMovieTexture().get(), nullptr);
    }
    renderFrame();
    EXPECT_EQ(moviePlayer(), nullptr);
    EXPECT_EQ(getMovieTexture().get(), nullptr);
}

TEST_F(MovieTest, AnNtscWebmStaysWithinOneFrameOfItsSoundAfterAMinute) {
    // 61 * 30000 / 1001 is worked out in whole numbers and gives 1828 frames, about 61 s, so the
    // picture does not run out within the 60 s played.
    MovieRecipe recipe = webmWithSound(61 * 30000 / 1001, 0.2f);
    recipe.frameRateNumerator = 30000;
    recipe.frameRateDenominator = 1001;
    ASSERT_TRUE(playMovieFile(putMovie("ntsc.webm", writeWebmMovie(recipe)), 0, nullptr, nullptr,
                              1.0f, false));
    ASSERT_NE(decoder().sound.get(), nullptr);
    // The channel plays on until its buffer is reported ended; its clock is the test's.
    for (int second = 1; second <= 60; ++second) {
        // With one rendered frame a second, about 30 movie frames are due each time, so this also
        // exercises catching up over a long run.
        clock.advance(1000);
        renderFrame();
    }
    const double expected = 60.0 * 30000.0 / 1001.0; // 1798.2; a rate cut to 29 would give 1740
    // One frame of tolerance covers the rounding down of 1798.2, but not a rate that drifts over
    // the minute.
    EXPECT_NEAR(decoder().lastFrame, expected, 1.0);
    EXPECT_TRUE(moviePlayer()->playing);
}

TEST_F(MovieTest, AWebmWithBrokenVorbisHeadersPlaysSilentOnTheClock) {
    MovieBytes bytes = writeWebmMovie(webmWithSound());
    // The setup header begins with its type byte 5 followed by the name. The escape ends at the v,
    // which is not a hex digit, so the pattern is 7 bytes long.
    const std::size_t setup = findBytes(bytes, "\x05vorbis");
    ASSERT_NE(setup, std::string::npos);
    // Spoils the first letter of the name, so the setup header is refused while the container
    // around it remains readable.
    bytes[setup + 1] = 'V';
    ASSERT_TRUE(playMovieFile(putMovie("mute.webm", bytes), 0, nullptr, nullptr, 1.0f, false));
    EXPECT_EQ(decoder().sound.get(), nullptr);
    // A channel of -1 means that the movie plays on none, and the clock takes over the pacing.
    EXPECT_EQ(decoder().audioChannel, -1);
    clock.advance(100);
    renderFrame();
    EXPECT_EQ(decoder().lastFrame, 3);
    // 300 ms in all: frame 7 starts at about 233 ms and would last until about 267 ms.
    clock.advance(200); // past the last frame's time and its duration
    renderFrame();
    EXPECT_FALSE(moviePlayer()->playing);
}

TEST_F(MovieTest, ASoundTrackWithoutAChannelLeavesTheClockToPaceThePicture) {
    const std::u16string path = putMovie("busy.webm", writeWebmMovie(webmWithSound()));
    // Holds a reference to each sound for as long as the channels play them.
    std::vector<RRef<RSoundData>> others;
    // Fills channels 0 to 7, all that a movie may use, and leaves channel 8 free to show that it
    // is not taken instead.
    for (int channel = 0; channel < 8; ++channel) {
        others.push_back(sound_fixtures::pcmSound());
        ASSERT_TRUE(sound->channels[channel].start(others.back(), true, 1.0f));
    }
    ASSERT_TRUE(playMovieFile(path, 0, nullptr, nullptr, 1.0f, false));
    // The track was read and kept even though no channel could play it. The missing channel alone
    // sends the pacing to the clock.
    EXPECT_NE(decoder().sound.get(), nullptr);
    EXPECT_EQ(decoder().audioChannel, -1); // 8 and above are not the movie's
    EXPECT_EQ(sound->channels[8].sound(), nullptr);
    clock.advance(100);
    renderFrame();
    EXPECT_EQ(decoder().lastFrame, 3);
    EXPECT_TRUE(moviePlayer()->playing);
    closeMovie();
    // Stops at once, without a fade, so that channel 0 is free for the next movie. The references
    // are dropped only after this.
    for (int channel = 0; channel < 8; ++channel)
        sound->channels[channel].stopNow();
    others.clear();

    // A track whose start fails on the channel found ends the movie at its first frame.
    backend.refuseVoices(true);
    ASSERT_TRUE(playMovieFile(path, 0, nullptr, nullptr, 1.0f, false));
    // The channel number is kept although no voice could be started, so the movie is still tied to
    // its track and does not fall back to the clock.
    EXPECT_EQ(decoder().audioChannel, 0);
    renderFrame();
    EXPECT_FALSE(moviePlayer()->playing);
    backend.refuseVoices(false);
}

TEST_F(MovieTest, APictureGoesToTheLayerTheNodeOrAFullScreenLayer) {
    const std::u16string path = putMovie("targets.ivf", writeIvfMovie(tinyMovie(4)));
    RRef<FakeTarget> layer(new FakeTarget);
    RRef<FakeTarget> node(new FakeTarget);
    // A target that is given gets its own behaviour, so both together make two. The full-screen
    // layer is the fallback when neither is given.
    struct Case {
        const char* name;
        RObject* layer;
        RObject* node;
        std::size_t behaviours;
        bool fullScreen;
    } cases[] = {
        {"a layer and a node", layer.get(), node.get(), 2, false},
        {"a layer", layer.get(), nullptr, 1, false},
        {"a node", nullptr, node.get(), 1, false},
        {"neither", nullptr, nullptr, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter is a global that the cases share, so it starts again from 0 for each of
        // them.
        fullScreenLayersMade = 0;
        ASSERT_TRUE(playMovieFile(path, 0, c.layer, c.node, 1.0f, false));
        ASSERT_EQ(fakeBehaviours.size(), c.behaviours);
        EXPECT_EQ(fullScreenMoviePlaying(), c.fullScreen);
        EXPECT_EQ(fullScreenLayersMade, c.fullScreen ? 1 : 0);
        if (c.fullScreen) {
            // The cast holds because the fixture's hook makes the full-screen layer as a
            // FakeTarget.
            auto* screen = static_cast<FakeTarget*>(fakeBehaviours[0]->target.get());
            // The layer is stretched to 1280 x 720 on each axis by itself: 20 across and 15 down
            // for a 64 x 48 movie, so the picture's shape is not kept.
            EXPECT_FLOAT_EQ(screen->scaleX, 1280.0f / 64.0f);
            EXPECT_FLOAT_EQ(screen->scaleY, 720.0f / 48.0f);
        } else {
            // With both targets given, the layer's behaviour is attached first.
            EXPECT_EQ(fakeBehaviours[0]->target.get(), c.layer ? c.layer : c.node);
        }
        renderFrame();
        EXPECT_EQ(fakeBehaviours[0]->shown.get(), getMovieTexture().get());
        stopMovie();
        // updateFakeBehaviours() drops the behaviours of a stopped movie, and their destructor
        // lowers the full-screen flag checked below.
        renderFrame(); // the behaviours finish once the movie stops
        EXPECT_TRUE(fakeBehaviours.empty());
        EXPECT_FALSE(fullScreenMoviePlaying());
        // Closes without waiting for the close delay, so that the next case starts with no player.
        closeMovie();
    }
}

TEST_F(MovieTest, TheTableRowsPlayTheirFilesAndRowZeroPlaysNothing) {
    // Covers both ends of the table: row 0 holds no movie, MOVIE_TABLE_ROWS is the first index
    // past the last row, and -1 lies before the first.
    EXPECT_FALSE(playMovieById(MOVIE_NONE, 0, nullptr, nullptr, false));
    EXPECT_FALSE(playMovieById(MOVIE_TABLE_ROWS, 0, nullptr, nullptr, false));
    EXPECT_FALSE(playMovieById(-1, 0, nullptr, nullptr, false));
    EXPECT_EQ(moviePlayer(), nullptr);
    EXPECT_FALSE(playMovieById(MOVIE_TEST, 0, nullptr, nullptr, false)); // not there yet

    // The table's path lies under spec_win, where putMovie() does not write, so the file is put
    // there by hand.
    fs::create_directories(folder / "fsroot" / "spec_win" / "movie");
    const MovieBytes bytes = writeWebmMovie(webmWithSound(4));
    std::ofstream(folder / "fsroot" / "spec_win" / "movie" / "test.webm", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_TRUE(playMovieById(MOVIE_TEST, INPUT_START, nullptr, nullptr, true));
    EXPECT_TRUE(moviePlayer()->playing);
    EXPECT_TRUE(moviePlayer()->confirmSkip);
    EXPECT_EQ(moviePlayer()->skipMask, INPUT_START);
    // Volume: movie x master volume (0.5 here) x 128 / 255.
    EXPECT_NEAR(sound->channels[0].baseVolume(), 0.5f * 128.0f / 255.0f, 1e-6f);
    // This row is only read, not played, since no file is written for it.
    EXPECT_EQ(movieTableRow(MOVIE_ED)->volume, 128);
    EXPECT_EQ(std::u16string(movieTableRow(MOVIE_ED)->path), u"/spec_win/movie/vxcs_endrool.webm");

    // Opening another movie closes the first one, whose sound fades out.
    ASSERT_TRUE(playMovieFile(putMovie("next.ivf", writeIvfMovie(tinyMovie(2))), 0, nullptr,
                              nullptr, 1.0f, false));
    // Stopping, not stopped: the old sound still holds its channel while it fades, although its
    // movie is already closed.
    EXPECT_TRUE(sound->channels[0].isStopping());
}

TEST_F(MovieTest, SkipAndCloseWorkOnARealMovie) {
    RInputManager manager;
    RDefaultInput inputs[4];
    RDefaultInput* slots[] = {&inputs[0], &inputs[1], &inputs[2], &inputs[3]};
    installDefaultInputs(manager, slots, 4);
    // updateMovieSkip() comes last because it works on the edges that latchInputs() has just made.
    // Called earlier, it would see the press one step late.
    auto logicStep = [&] {
        manager.pollDevices();
        manager.latchInputs();
        manager.releaseFrames();
        updateMovieSkip();
    };
    // Uses slot 1, so the skip is shown to work from an input other than the first. The step with
    // the button up is needed, since a button still held gives no new press edge for the second
    // press.
    auto press = [&](std::uint32_t buttons) { // a press, then a step with it released
        inputs[1].setDeviceButtons(buttons);
        logicStep();
        inputs[1].setDeviceButtons(0);
        logicStep();
    };

    const std::u16string path = putMovie("skip.webm", writeWebmMovie(webmWithSound()));
    ASSERT_TRUE(playMovieFile(path, INPUT_START, nullptr, nullptr, 1.0f, true));
    press(INPUT_START); // before the first rendered frame
    // A press before any picture was shown does not open the confirm window, so a button still
    // down from starting the movie can't count as the first of the two.
    EXPECT_EQ(moviePlayer()->confirmWindow, 0);
    renderFrame();
    press(INPUT_START);
    // The press opens the window at its full length, and the step with the button released has
    // already used up one step of it.
    EXPECT_EQ(moviePlayer()->confirmWindow, RMoviePlayer::CONFIRM_WINDOW_STEPS - 1);
    EXPECT_TRUE(moviePlayer()->playing);
    // The second press falls inside the window and stops the movie.
    press(INPUT_START);
    EXPECT_FALSE(moviePlayer()->playing);
    EXPECT_TRUE(sound->channels[0].isStopping()); // the 100 ms fade
    // This loop renders one frame more than the delay, because its bound is inclusive, and the
    // player is still there. The frame after it releases the player, which makes
    // CLOSE_DELAY_FRAMES + 2 rendered frames since the skip.
    for (int frame = 0; frame <= RMoviePlayer::CLOSE_DELAY_FRAMES; ++frame)
        renderFrame();
    EXPECT_NE(moviePlayer(), nullptr);
    renderFrame();
    EXPECT_EQ(moviePlayer(), nullptr);

    ASSERT_TRUE(playMovieFile(path, 0, nullptr, nullptr, 1.0f, false));
    // A direct close releases the player and the texture at once, with no delay frames, even while
    // the movie is playing.
    closeMovie();
    EXPECT_EQ(moviePlayer(), nullptr);
    EXPECT_EQ(getMovieTexture().get(), nullptr);
}

TEST_F(MovieTest, TheLibyuvPathGivesTheBt601ColourOfASolidFrame) {
    // libyuv names its formats by the little-endian word: ARGB lies in memory as B, G, R, A, and
    // ABGR as R, G, B, A. That is why the names look reversed against the byte orders.
    struct Case {
        const char* name;
        const char* glVersion;
        std::uint32_t pixelFormat;
        MovieConverter converter;
    } cases[] = {
        {"byte order 1 (B, G, R, A)", "2.1", 1, MovieConverter::I420_TO_ARGB},
        {"byte order 2 (R, G, B, A)", "1.1", 2, MovieConverter::I420_TO_ABGR},
    };
    MovieRecipe recipe = tinyMovie(2);
    // Low quantizers keep the coding loss small enough for the tolerance of 2 below.
    recipe.minQuantizer = 0;
    recipe.maxQuantizer = 2;
    // Chroma away from the neutral 128, so red, green and blue come out far apart and a swap of
    // two channels can't pass.
    recipe.painter = solidColourPainter(110, 80, 190);
    const std::u16string path = putMovie("colour.ivf", writeIvfMovie(recipe));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before the movie is opened: the texture's format and the converter are
        // already settled when playMovieFile() returns.
        recordGlCapabilities(makeGlCapabilities(c.glVersion, "1.20", 4096, true));
        ASSERT_TRUE(playMovieFile(path, 0, nullptr, nullptr, 1.0f, false));
        EXPECT_EQ(getMovieTexture()->pixelFormat(), c.pixelFormat);
        EXPECT_EQ(decoder().converter, c.converter);
        renderFrame();
        // Works out to about (208, 78, 13): the luma part is 1.164 * 94 = 109.4, and red adds
        // 1.596 * 62 = 99.0 to it.
        const Rgb expected = bt601(110, 80, 190);
        // The first and the last pixel show that the whole 64 x 48 area is covered, and the third
        // has an odd x, where two columns share one chroma sample.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{63, 47}, std::pair{31, 20}}) {
            const Rgb pixel = texturePixel(*getMovieTexture(), x, y);
            EXPECT_NEAR(pixel.r, expected.r, 2);
            EXPECT_NEAR(pixel.g, expected.g, 2);
            EXPECT_NEAR(pixel.b, expected.b, 2);
            EXPECT_EQ(
                getMovieTexture()->pixelBuffer()[y * getMovieTexture()->rowPitch() + x * 4 + 3],
                255);
        }
        // Closing gives the next case a new texture in its own format.
        closeMovie();
    }
}

TEST_F(MovieTest, PackedYuvBytesFollowTheTexturesByteOrder) {
    // A 4 x 2 image: luma 10 + column, chroma (100, 200) on the left pair, (101, 201) right.
    std::uint8_t y[8] = {10, 11, 12, 13, 20, 21, 22, 23};
    std::uint8_t u[2] = {100, 101};
    std::uint8_t v[2] = {200, 201};
    vpx_image_t image;
    // The wrap sets all three planes from the one buffer passed in, which holds luma only. The
    // chroma planes and the strides are therefore set by hand right after it, before anything
    // reads the image.
    ASSERT_NE(vpx_img_wrap(&image, VPX_IMG_FMT_I420, 4, 2, 1, y), nullptr);
    image.planes[VPX_PLANE_U] = u;
    image.planes[VPX_PLANE_V] = v;
    image.stride[VPX_PLANE_Y] = 4;
    image.stride[VPX_PLANE_U] = image.stride[VPX_PLANE_V] = 2;
    // Luma and V change places between the two byte orders, while U stays in byte 1 and the fill
    // value 255 in byte 3.
    struct Case {
        const char* name;
        std::uint32_t pixelFormat;
        int yByte, vByte;
    } cases[] = {
        {"byte order 2: Y, U, V, 255", 2, 0, 2},
        {"byte order 1: V, U, Y, 255", 1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RRef<RTexture> texture(new RTexture);
        ASSERT_TRUE(texture->create(4, 2, 4, 2, c.pixelFormat, true));
        // The converter is chosen from the texture and a flag. With the flag set, the answer is
        // packed YUV for both byte orders.
        EXPECT_EQ(chooseMovieConverter(*texture, true), MovieConverter::PACKED_YUV);
        ASSERT_TRUE(convertMovieImage(image, *texture, MovieConverter::PACKED_YUV));
        for (int row = 0; row < 2; ++row)
            for (int x = 0; x < 4; ++x) {
                // One chroma sample serves a block of 2 x 2 pixels, so both rows read the same two
                // values. The pixel at column 3 of row 1 gets luma 23, U 101 and V 201.
                const std::uint8_t* p = texture->pixelBuffer() + row * texture->rowPitch() + x * 4;
                EXPECT_EQ(p[c.yByte], y[row * 4 + x]);
                EXPECT_EQ(p[1], u[x / 2]);
                EXPECT_EQ(p[c.vByte], v[x / 2]);
                EXPECT_EQ(p[3], 255);
            }
        // A texture smaller than the image takes only what fits.
        RRef<RTexture> small(new RTexture);
        // The image is 4 x 2 and this texture 2 x 1. The conversion counts as a success although
        // part of the image is left out; the pixels themselves are not compared here.
        ASSERT_TRUE(small->create(2, 1, 2, 1, c.pixelFormat, true));
        EXPECT_TRUE(convertMovieImage(image, *small, MovieConverter::I420_TO_ARGB));
    }
}

} // namespace
