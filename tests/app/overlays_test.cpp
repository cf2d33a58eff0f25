// The application's overlays: the fade layers stepped on their own and inside the frame loop,
// the notice queue with its timing and frame sizes, the system message, the loading and saving
// animations and the battle message dialog. Text is laid out in a test font of fixed advances.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/render_object_2d.h"
#include "engine/render/screen_2d.h"
#include "game/app/game_mode_factory.h"
#include "game/app/message_dialog.h"
#include "game/app/ui_resource_tables.h"
#include "game/battle/battle_app_access.h"
#include "game/ui/behavior_passes.h"
#include "game/ui/layer_behaviors.h"
#include "tests/app/game_app_fixture.h"
#include "tests/app/ui_resource_fakes.h"
#include "tests/support/ui/test_font.h"
#include "tools/writers/ss_data_writer.h"

namespace {

// A game mode whose every update calls the test's step function with its update count.
class SteppedMode : public LGameMode {
public:
    static inline std::function<void(int)> onStep;
    bool update() override {
        ++m_updates;
        if (onStep)
            onStep(m_updates);
        return false;
    }

private:
    int m_updates = 0;
};

LGameMode* steppedModes(int operation, std::int32_t) {
    return operation == GAME_MODE_CREATE ? new SteppedMode : nullptr;
}

class OverlaysTest : public GameAppTest {
protected:
    void SetUp() override {
        GameAppTest::SetUp();
        // The message font: every glyph 16 wide and 20 high, the space 16, the line 20.
        TestFontShape message;
        message.withPage = false;
        metrics.add(makeTestFont(message));
        setTextFontSource(&metrics);
        CountingUiFiles::reset();
        CountingUiFiles::cells[uiAnimeTable()[0].path] = 18;
        // The loading animations' entries 0 to 2: one animation of 8 frames, one part.
        ss_writer::Animation spin;
        spin.parts = {{"dot", 0}};
        for (std::int16_t f = 0; f < 8; ++f) {
            ss_writer::DrawRecord record;
            record.cellWidth = 16;
            record.cellHeight = 16;
            record.x = f;
            spin.frames.push_back({{record}});
        }
        const RRef<RMemBlock> loading = ss_writer::writeSsData({{spin}}).bytes;
        for (int entry = 0; entry < 3; ++entry)
            CountingUiFiles::files[ssDataTable()[entry].path] = loading;
        factory.animeData = &CountedSheets::create;
        factory.uiResourceFile = &CountingUiFiles::read;
        factory.gameMode = &steppedModes;
        SteppedMode::onStep = nullptr;
    }
    void TearDown() override {
        SteppedMode::onStep = nullptr;
        setTextFontSource(nullptr);
        metrics.clear();
        // The files' blocks go before the heaps they came from.
        CountingUiFiles::files.clear();
        GameAppTest::TearDown();
        setMessageDialogOpener(nullptr);
    }

    // One notice pass and one behaviour pass, as a logic step runs them.
    void noticeStep() {
        app->updateNotices();
        updateLayerBehaviors();
    }

    // The frame each piece shows, in piece order (corners, edges, centre); -1 for a piece that
    // found none.
    static std::vector<int> shownFrames(const LFrameLayer& frame) {
        std::vector<int> shown;
        for (int p = 0; p < LFrameLayer::PIECE_COUNT; ++p) {
            const LAnimeSprite* piece = frame.piece(p);
            shown.push_back(piece && piece->frameFound() ? static_cast<int>(piece->time()) : -1);
        }
        return shown;
    }

    float fadeAlpha(int layer) const { return app->fadeSprite(layer)->vertexColor()[3]; }
    bool fadeShown(int layer) const { return app->fadeSprite(layer)->isVisible(); }

    ListedFontSource metrics;
};

TEST_F(OverlaysTest, FadeSpritesCoverTheForegroundScreenHiddenWithTheirPriorities) {
    startApp();
    for (int layer = 0; layer < 2; ++layer) {
        const RRef<RSprite> sprite = app->fadeSprite(layer);
        ASSERT_TRUE(sprite) << layer;
        ASSERT_NE(sprite->screen(), nullptr);
        EXPECT_EQ(sprite->screen()->screenId(), 2);
        EXPECT_FALSE(sprite->isVisible());
        // The raw priority bits of the key: 506 for layer 0, 505 for layer 1.
        EXPECT_EQ((sprite->keyWordB() >> 5) & 0x1FF, layer == 0 ? 506u : 505u);
        const std::uint16_t centring =
            R2dRenderObject::FLAG_CENTRED_QUAD | R2dRenderObject::FLAG_CENTRED_COORDINATES;
        EXPECT_EQ(sprite->flags() & centring, centring);
        EXPECT_FLOAT_EQ(sprite->uvWidth() * sprite->scaleX(), 1280.0f);
        EXPECT_FLOAT_EQ(sprite->uvHeight() * sprite->scaleY(), 720.0f);
        EXPECT_EQ(sprite->texture(), graphics->whiteTexture());
    }
    app->term();
    EXPECT_FALSE(app->fadeSprite(0));
    EXPECT_FALSE(app->fadeSprite(1));
}

// The ramps of a four-step fade-out to alpha 0.8 and back, one fade step at a time.
TEST_F(OverlaysTest, FadesRampTheirAlphaAndEndInTheLastStep) {
    startApp();
    app->fadeOut(0, 0.2f, 0.4f, 0.6f, 0.8f, 4, 0);
    EXPECT_TRUE(app->isFadedOut(0, 0));
    EXPECT_TRUE(app->isFading(0, 0));
    EXPECT_TRUE(fadeShown(0));
    EXPECT_FLOAT_EQ(fadeAlpha(0), 0.0f);
    for (const float expected : {0.2f, 0.4f, 0.6f}) {
        app->updateFades();
        EXPECT_NEAR(fadeAlpha(0), expected, 1e-6f);
        EXPECT_TRUE(app->isFading(0, 0));
    }
    app->updateFades();
    EXPECT_NEAR(fadeAlpha(0), 0.8f, 1e-6f);
    EXPECT_FALSE(app->isFading(0, 0));
    EXPECT_TRUE(app->isFadedOut(0, 0));
    EXPECT_NEAR(app->fadeSprite(0)->vertexColor()[1], 0.4f, 1e-6f);

    app->fadeIn(0, 4, 0);
    EXPECT_FALSE(app->isFadedOut(0, 0));
    for (const float expected : {0.6f, 0.4f, 0.2f}) {
        app->updateFades();
        EXPECT_NEAR(fadeAlpha(0), expected, 1e-6f);
        EXPECT_TRUE(fadeShown(0));
    }
    app->updateFades();
    EXPECT_FALSE(fadeShown(0));
    EXPECT_FALSE(app->isFading(0, -1));
    // A fade-in on an uncovered layer only hides it.
    app->fadeIn(0, 10, 0);
    EXPECT_FALSE(app->isFading(0, 0));
    EXPECT_FALSE(fadeShown(0));
}

TEST_F(OverlaysTest, EdgeFadesFinishInTheNextStepAndACoveringRestartsFromZero) {
    startApp();
    // A 0-frame fade-in hides the sprite in the next step.
    app->fadeOut(0, 0.0f, 0.0f, 0.0f, 1.0f, 0, 0);
    EXPECT_FLOAT_EQ(fadeAlpha(0), 1.0f);
    EXPECT_FALSE(app->isFading(0, 0));
    app->fadeIn(0, 0, 0);
    EXPECT_TRUE(fadeShown(0));
    app->updateFades();
    EXPECT_FALSE(fadeShown(0));

    // A negative count finishes in the next step too.
    app->fadeOut(0, 1.0f, 1.0f, 1.0f, 1.0f, -5, 0);
    EXPECT_TRUE(app->isFading(0, 0));
    app->updateFades();
    EXPECT_FALSE(app->isFading(0, 0));
    EXPECT_FLOAT_EQ(fadeAlpha(0), 1.0f);

    // A fade-out while uncovering starts again from alpha 0.
    app->fadeIn(0, 10, 0);
    app->updateFades();
    app->updateFades();
    EXPECT_NEAR(fadeAlpha(0), 0.8f, 1e-6f);
    app->fadeOut(0, 1.0f, 1.0f, 1.0f, 1.0f, 10, 0);
    EXPECT_FLOAT_EQ(fadeAlpha(0), 0.0f);
    app->updateFades();
    EXPECT_NEAR(fadeAlpha(0), 0.1f, 1e-6f);
}

TEST_F(OverlaysTest, LayersAndScreensAreAddressedAlike) {
    startApp();
    // Fading layer 1 leaves layer 0 alone; (0, -1) sees either.
    app->fadeOut(0, 0.0f, 0.0f, 0.0f, 1.0f, 3, 1);
    EXPECT_FALSE(app->isFadedOut(0, 0));
    EXPECT_TRUE(app->isFadedOut(0, 1));
    EXPECT_TRUE(app->isFadedOut(0, -1));
    EXPECT_TRUE(app->isFading(0, -1));
    EXPECT_FALSE(fadeShown(0));

    // Screen 1 (every screen) is screen 0; layer -1 fades both.
    app->fadeOutWhite(1, 0);
    EXPECT_TRUE(app->isFadedOut(0, 0));
    EXPECT_FLOAT_EQ(app->fadeSprite(0)->vertexColor()[0], 1.0f);
    app->fadeIn(1, 0, -1);
    EXPECT_FALSE(app->isFadedOut(1, -1));
    app->fadeOutBlack(1, 2);
    EXPECT_TRUE(app->isFadedOut(1, 0));
    EXPECT_FALSE(app->isFadedOut(1, 1));
    EXPECT_FLOAT_EQ(app->fadeSprite(0)->vertexColor()[0], 0.0f);
}

// Three steps owed: the 0-frame fade-out in the first ends the frame's steps, and the next frame
// steps on with the two steps carried.
TEST_F(OverlaysTest, AZeroFrameFadeOutInAStepEndsTheFramesStepsAndTheTimeCarries) {
    startApp();
    app->update(1.0f); // creates the mode and runs its first update
    ASSERT_EQ(app->stepsLastFrame(), 1);
    std::vector<int> stepsSeen;
    SteppedMode::onStep = [&](int update) {
        stepsSeen.push_back(update);
        if (update == 2)
            app->fadeOut(0, 0.0f, 0.0f, 0.0f, 1.0f, 0, 0);
    };
    app->update(3.0f);
    EXPECT_EQ(app->stepsLastFrame(), 1);
    EXPECT_TRUE(app->isFadedOut(0, 0));
    EXPECT_TRUE(fadeShown(0));
    EXPECT_FLOAT_EQ(app->carry(), 2.0f);
    app->update(1.0f);
    EXPECT_EQ(app->stepsLastFrame(), 2);
    EXPECT_EQ(stepsSeen, (std::vector<int>{2, 3, 4}));
}

TEST_F(OverlaysTest, ASeventhNoticeWaitsForARemovalAndTheQueueHoldsThirtyTwo) {
    startApp();
    NoticeRecord* notices[7] = {};
    for (int k = 0; k < 7; ++k)
        notices[k] =
            app->postNotice(u"notice " + std::u16string(1, static_cast<char16_t>(u'a' + k)));
    const NoticeRecord* first = notices[0];
    const NoticeRecord* seventh = notices[6];
    // Notice k starts in step 1 + 30 k; the first is gone after step 241, 240 steps after its
    // start, and the seventh starts in the step after.
    for (int step = 1; step <= 242; ++step) {
        noticeStep();
        if (step <= 181) {
            const int started = std::min(6, (step - 1) / 30 + 1);
            EXPECT_EQ(app->noticesShown(), started) << "step " << step;
        }
        if (step == 240) {
            EXPECT_EQ(app->notices().front().get(), first);
        }
        if (step == 241) {
            EXPECT_NE(app->notices().front().get(), first);
            EXPECT_EQ(app->noticesShown(), 5);
        }
        if (step < 242) {
            ASSERT_FALSE(seventh->started) << "step " << step;
        }
    }
    EXPECT_TRUE(seventh->started);
    EXPECT_EQ(app->noticesShown(), 6);

    while (app->notices().size() < static_cast<std::size_t>(GameApp::NOTICE_CAPACITY))
        ASSERT_NE(app->postNotice(u"more"), nullptr);
    EXPECT_EQ(app->postNotice(u"one too many"), nullptr);
    EXPECT_EQ(app->notices().size(), static_cast<std::size_t>(GameApp::NOTICE_CAPACITY));
    app->term();
    EXPECT_EQ(app->noticesShown(), 0);
    EXPECT_EQ(layerBehaviorCount(), 0);
}

// At scale 0.5 a glyph is 8 wide and a line 10 high.
TEST_F(OverlaysTest, NoticeFramesFitTheirTextAndEndInTheBottomRightCorner) {
    struct Case {
        const char16_t* text;
        float frameWidth;
        float frameHeight;
        float textTopBelowFrame;
    };
    const Case cases[] = {
        {u"twenty characters..", 280.0f, 38.0f, 14.0f}, // 152 wide: the minimum width
        {u"forty characters of text in one line...", 376.0f, 38.0f, 14.0f},
        {u"two\nlines", 280.0f, 48.0f, 14.0f},
        {u"", 280.0f, 32.0f, 16.0f}, // nothing measured: the minimum height
    };
    startApp();
    for (const Case& c : cases) {
        NoticeRecord* notice = app->postNotice(c.text);
        ASSERT_NE(notice, nullptr);
        // Entering: 30 steps up from below the edge while the others slide up.
        for (int step = 0; step < 31; ++step)
            noticeStep();
        ASSERT_TRUE(notice->frameLayer) << std::string(c.text, c.text + 3);
        const LFrameLayer& frame = *notice->frameLayer;
        const LTextLayer& text = *notice->textLayer;
        EXPECT_FLOAT_EQ(frame.width(), c.frameWidth);
        EXPECT_FLOAT_EQ(frame.height(), c.frameHeight);
        EXPECT_FLOAT_EQ(frame.x() + frame.width() / 2.0f, 1280.0f);
        EXPECT_FLOAT_EQ(frame.y() + frame.height() / 2.0f, 720.0f);
        const float frameTop = 720.0f - frame.height();
        EXPECT_FLOAT_EQ(text.y() - frameTop, c.textTopBelowFrame);
        EXPECT_FLOAT_EQ(text.x(),
                        1280.0f - frame.width() + (frame.width() - text.measuredWidth()) / 2.0f);
        EXPECT_FLOAT_EQ(frame.z(), -3.0f);
        EXPECT_FLOAT_EQ(text.color2()[3], 1.0f);
        EXPECT_EQ(shownFrames(frame), (std::vector<int>{0, 2, 6, 8, 3, 5, 1, 7, 4}));
        // Let it run out before the next case.
        for (int step = 0; step < 220; ++step)
            noticeStep();
        EXPECT_TRUE(app->notices().empty());
    }
}

TEST_F(OverlaysTest, TheAlternateLookTakesItsCellsAndTranslucentColour) {
    startApp();
    NoticeRecord* notice = app->postNotice(u"trophy");
    notice->alternateLook = true;
    for (int step = 0; step < 31; ++step)
        noticeStep();
    const LFrameLayer& frame = *notice->frameLayer;
    EXPECT_EQ(shownFrames(frame), (std::vector<int>{9, 11, 15, 17, 12, 14, 10, 16, 13}));
    EXPECT_NEAR(frame.color()[2], 192 / 255.0f, 1e-6f);
    EXPECT_NEAR(frame.color2()[3], 176 / 255.0f, 1e-6f);
    // Leaving: both fade to 0 over 30 steps, 180 steps after entering; the notice goes in the
    // step after.
    for (int step = 0; step < 180 + 29; ++step)
        noticeStep();
    EXPECT_NEAR(notice->textLayer->color2()[3], 0.0f, 1e-6f);
    EXPECT_EQ(notice->state, NoticeRecord::DONE);
    noticeStep();
    EXPECT_TRUE(app->notices().empty());
}

TEST_F(OverlaysTest, TheSystemMessageShowsTheTextAndIconWithoutTheFrame) {
    startApp();
    app->showSystemMessage(u"Saving");
    ASSERT_TRUE(app->systemMessageShown());
    const RRef<LTextLayer> text = app->systemMessageText();
    const RRef<LFrameLayer> frame = app->systemMessageFrame();
    const RRef<LAnimeLayer> icon = app->systemMessageIcon();
    ASSERT_TRUE(text && frame && icon);
    EXPECT_EQ(text->text(), u"Saving");
    EXPECT_TRUE(text->isVisible());
    // Six glyphs of 16 at 0.7; one line of 20 with the line spacing of -2, at 0.7.
    const float w = 6 * 16 * 0.7f;
    const float h = (20 - 2) * 0.7f;
    EXPECT_FLOAT_EQ(text->measuredWidth(), w);
    EXPECT_FLOAT_EQ(text->x(), (1280.0f - w) / 2.0f);
    EXPECT_FLOAT_EQ(text->y(), 340.0f - h / 2.0f - 20.0f);
    // The frame's advance lays the glyphs out where the text now stands, one per letter.
    text->advance(1.0f);
    ASSERT_EQ(text->glyphs().size(), 6u);
    for (std::size_t g = 0; g < 6; ++g) {
        const RSprite& glyph = *text->glyphs()[g];
        EXPECT_FLOAT_EQ(glyph.positionX(), text->x() + g * 16 * 0.7f) << g;
        EXPECT_FLOAT_EQ(glyph.positionY(), text->y()) << g;
        EXPECT_FLOAT_EQ(glyph.scaleX(), 0.7f) << g;
        ASSERT_NE(glyph.screen(), nullptr);
        EXPECT_EQ(glyph.screen()->screenId(), 2);
    }
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FLOAT_EQ(frame->width(), w + 64.0f);
    EXPECT_EQ(shownFrames(*frame), (std::vector<int>{9, 11, 15, 17, 12, 14, 10, 16, 13}));
    EXPECT_TRUE(icon->isVisible());
    ASSERT_TRUE(icon->sprite());
    EXPECT_TRUE(icon->sprite()->centred());
    EXPECT_EQ(icon->sprite()->row(), 2);
    EXPECT_FLOAT_EQ(icon->sprite()->time(), 0.0f);
    EXPECT_FLOAT_EQ(icon->x(), 640.0f);
    EXPECT_FLOAT_EQ(icon->y(), 340.0f);

    app->hideSystemMessage();
    EXPECT_FALSE(app->systemMessageShown());
    EXPECT_TRUE(app->systemMessageText()->text().empty());
    EXPECT_FALSE(app->systemMessageText()->isVisible());
    EXPECT_FALSE(icon->isVisible());
}

TEST_F(OverlaysTest, LoadingAnimationsReplaceEachOtherAndEndWhenHidden) {
    startApp();
    app->hideLoadingIcon(); // nothing to hide
    EXPECT_FALSE(app->loadingIcon());
    app->showSaveIcon();
    const RRef<LSsLayer> saving = app->loadingIcon();
    ASSERT_TRUE(saving);
    EXPECT_EQ(saving->tableIndex(), 0);
    EXPECT_FALSE(saving->isInvalid());
    EXPECT_EQ(saving->sheet(), app->uiAnimeData(15));
    EXPECT_EQ(saving->drawOffsetX(), 640);
    EXPECT_EQ(saving->drawOffsetY(), 648);
    EXPECT_EQ(saving->playState(), LSsLayer::STATE_PLAYING);
    EXPECT_EQ(saving->currentAnimation(), 0);
    EXPECT_EQ(saving->endMode(), LSsLayer::END_LOOP_START);
    EXPECT_EQ(saving->direction(), LSsLayer::FORWARD);
    EXPECT_EQ(saving->loopFrame(), 0.0f);
    EXPECT_EQ(saving->stopFrame(), 7.0f) << "the whole animation";

    app->showNowLoading();
    const RRef<LSsLayer> loading = app->loadingIcon();
    ASSERT_TRUE(loading);
    EXPECT_NE(loading, saving);
    EXPECT_EQ(loading->tableIndex(), 2);
    EXPECT_EQ(loading->drawOffsetX(), 1150);
    EXPECT_EQ(loading->drawOffsetY(), 600);
    EXPECT_EQ(loading->renderGroup(), 2);
    EXPECT_EQ(loading->priority(), 4);

    app->hideLoadingIcon();
    EXPECT_FALSE(app->loadingIcon());
    EXPECT_EQ(loading->playState(), LSsLayer::STATE_STOP_REQUESTED);
    app->showAutoSaveIcon();
    EXPECT_EQ(app->loadingIcon()->tableIndex(), 1);
    EXPECT_EQ(app->loadingIcon()->drawOffsetY(), 648);
}

TEST_F(OverlaysTest, TheBattleMessageDialogIsTypeZeroForThirtySeconds) {
    static std::int32_t seenType = -1;
    static std::int32_t seenLimit = -1;
    static std::u16string seenText;
    setMessageDialogOpener([](std::int32_t type, std::u16string_view text, std::int32_t limit) {
        seenType = type;
        seenText.assign(text);
        seenLimit = limit;
    });
    showBattleMessageDialog(u"The connection was lost.");
    EXPECT_EQ(seenType, 0);
    EXPECT_EQ(seenLimit, 1800);
    EXPECT_EQ(seenText, u"The connection was lost.");
}

// A capture effect that counts the stops its slot gives it.
class StopCountingEffect : public RCaptureEffectFunc {
public:
    void start() override {}
    void stop() override { ++stops; }
    bool step(RSprite&, bool, RCaptureUtil&) override { return true; }
    int stops = 0;
};

// Battle code stops the application's capture slots through the access entry the application
// installs: one slot, then every slot; with no application the entry does nothing.
TEST_F(GameAppTest, BattleCodeStopsTheCaptureUtilitysSlotsThroughItsAccessEntry) {
    startApp();
    RCaptureUtil& capture = app->captureUtil();
    RRef<StopCountingEffect> effects[3];
    for (int slot = 0; slot < 3; ++slot) {
        effects[slot] = RRef<StopCountingEffect>(new StopCountingEffect);
        app->setCaptureEffect(effects[slot], RCaptureUtil::KIND_CURRENT, slot);
    }
    battleStopCaptureEffect(1);
    EXPECT_TRUE(capture.isEffectActive(0));
    EXPECT_FALSE(capture.isEffectActive(1));
    EXPECT_TRUE(capture.isEffectActive(2));
    EXPECT_EQ(effects[1]->stops, 1);
    EXPECT_EQ(effects[0]->stops + effects[2]->stops, 0);
    battleStopCaptureEffect(RCaptureUtil::ALL_SLOTS);
    EXPECT_FALSE(capture.isEffectActive(RCaptureUtil::ALL_SLOTS));
    EXPECT_EQ(effects[0]->stops, 1);
    EXPECT_EQ(effects[2]->stops, 1);

    app->term();
    app.reset();
    battleStopCaptureEffect(0); // headless: nothing to reach
    EXPECT_EQ(effects[0]->stops, 1);
}

} // namespace
