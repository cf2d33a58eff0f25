// The system message, the notices that slide in at the bottom-right corner, and the now-loading
// and saving animations: overlays on the foreground screen that belong to the application.
#include <algorithm>
#include <array>

#include "engine/core/call_log.h"
#include "game/app/game_app.h"
#include "game/ui/layer_behaviors.h"

namespace {

constexpr std::uint16_t OVERLAY_GROUP = 2;
constexpr float LAYOUT_WIDTH = 1280.0f;
constexpr float LAYOUT_HEIGHT = 720.0f;
constexpr std::int32_t FRAME_SHEET = 0;
constexpr std::int32_t ICON_SHEET = 14;
constexpr std::uint16_t MESSAGE_FONT = 1;
constexpr std::int32_t SYSTEM_MESSAGE_STYLE_ICON = 3;

constexpr std::array<std::uint16_t, 9> NORMAL_CELLS = {0, 1, 2, 3, 4, 5, 6, 7, 8};
// The system message's frame uses these cells as well, so a change here alters more than the
// notices.
constexpr std::array<std::uint16_t, 9> ALTERNATE_CELLS = {9, 10, 11, 12, 13, 14, 15, 16, 17};

// Compared with m_noticesShown, which falls only when a notice's layers are destroyed, so notices
// still fading out count towards the six.
constexpr int NOTICES_ON_SCREEN = 6;
// One length serves the slide, both fades and the countdowns that wait for them. They have to stay
// equal, or a state would change before or after its movement ends.
constexpr std::int32_t NOTICE_SLIDE_STEPS = 30;
constexpr std::int32_t NOTICE_SHOWN_STEPS = 180;
constexpr float NOTICE_MIN_WIDTH = 280.0f;
constexpr float NOTICE_MIN_HEIGHT = 32.0f;
constexpr float NOTICE_TEXT_MIN_TOP = 14.0f;

// The fourth colour value is also the alpha that the frame's fade-in ends at and its fade-out
// starts from.
struct NoticeLook {
    const std::array<std::uint16_t, 9>* cells;
    float colour[4];
};

constexpr NoticeLook NORMAL_LOOK{&NORMAL_CELLS, {128 / 255.0f, 128 / 255.0f, 192 / 255.0f, 1.0f}};
constexpr NoticeLook ALTERNATE_LOOK{&ALTERNATE_CELLS,
                                    {96 / 255.0f, 96 / 255.0f, 192 / 255.0f, 176 / 255.0f}};

// The flag is read afresh when the layers are built, at entry and at exit. Set it before the
// notice starts: a change in between would start the frame's fade-out from the other look's alpha,
// 176/255 instead of 1 for example.
const NoticeLook& lookOf(const NoticeRecord& notice) {
    return notice.alternateLook ? ALTERNATE_LOOK : NORMAL_LOOK;
}

// The loading and saving animations: sheet, part-animation entry and position.
struct LoadingAnimation {
    std::int32_t sheet;
    std::int32_t partAnime;
    std::int16_t x;
    std::int16_t y;
};

constexpr LoadingAnimation NOW_LOADING{17, 2, 1150, 600};
constexpr LoadingAnimation SAVING{15, 0, 640, 648};
constexpr LoadingAnimation AUTO_SAVING{16, 1, 640, 648};
constexpr std::int32_t LOADING_PRIORITY = 4;
constexpr std::int32_t LOADING_END_MODE = LSsLayer::END_LOOP_START;

// Moves the notices that have started, including the one just entering, by the same distance, so
// the stack keeps its spacing. A negative amount moves up: with a new frame 46 high, the others
// rise by 46 to make room.
void slideNotices(std::vector<std::unique_ptr<NoticeRecord>>& notices, float amount) {
    for (const std::unique_ptr<NoticeRecord>& notice : notices) {
        if (!notice->started)
            continue;
        for (LLayer* layer : {static_cast<LLayer*>(notice->textLayer.get()),
                              static_cast<LLayer*>(notice->frameLayer.get())}) {
            // The move starts from where the layer is now, so a slide begun in the middle of
            // another would start from a halfway position. updateNotices prevents that by letting
            // one notice enter at a time.
            if (layer)
                linkLayerBehavior(new LLayerBehavior_movePos(layer, layer->x(), layer->y(),
                                                             layer->x(), layer->y() + amount,
                                                             NOTICE_SLIDE_STEPS));
        }
    }
}

// Both layers rise from just below the screen edge while they fade in.
void startNoticeEntry(NoticeRecord& notice) {
    // Puts the layers one frame height below their resting place; the slideNotices call that
    // follows brings them back up. A frame 46 high rests with its centre at 697, starts at 743
    // with its top edge on 720, and slides back to 697.
    const float lookAlpha = lookOf(notice).colour[3];
    LTextLayer* text = notice.textLayer.get();
    LFrameLayer* frame = notice.frameLayer.get();
    if (text) {
        text->setVisible(true);
        text->setAlpha(0.0f);
        // The text is lowered by the frame's height, not its own, so that both keep their relative
        // position through the slide. Without a frame the offset is 0, as is the slide amount in
        // updateNotices.
        text->setPosition(text->x(), text->y() + (frame ? frame->height() : 0.0f), -3.0f);
        linkLayerBehavior(new LLayerBehavior_changeAlpha(text, NOTICE_SLIDE_STEPS, 0.0f, 1.0f));
    }
    if (frame) {
        frame->setVisible(true);
        frame->setAlpha(0.0f);
        frame->setPosition(frame->x(), frame->y() + frame->height(), -3.0f);
        linkLayerBehavior(
            new LLayerBehavior_changeAlpha(frame, NOTICE_SLIDE_STEPS, 0.0f, lookAlpha));
    }
}

// Starts the fades only. The layers have to live until they end, so updateNotices destroys them 30
// steps later.
void startNoticeExit(NoticeRecord& notice) {
    if (notice.textLayer)
        linkLayerBehavior(
            new LLayerBehavior_changeAlpha(notice.textLayer.get(), NOTICE_SLIDE_STEPS, 1.0f, 0.0f));
    if (notice.frameLayer)
        linkLayerBehavior(new LLayerBehavior_changeAlpha(
            notice.frameLayer.get(), NOTICE_SLIDE_STEPS, lookOf(notice).colour[3], 0.0f));
}

} // namespace

// showSystemMessage makes a new frame and text but reuses the icon made here, so without this call
// a message appears without its icon.
void GameApp::createSystemMessageLayers() {
    recordCall("GameApp::createSystemMessageLayers");
    m_systemMessageStyle = 0;
    m_systemMessageShown = false;
    const RRef<LAnimeData> frames = uiAnimeData(FRAME_SHEET);
    m_systemMessageFrame = new LFrameLayer(OVERLAY_GROUP, 2, frames);
    m_systemMessageText = new LTextLayer(OVERLAY_GROUP, 2, MESSAGE_FONT, 0, 0);
    m_systemMessageIcon = new LAnimeLayer(OVERLAY_GROUP, 3, uiAnimeData(ICON_SHEET));
    // Nothing shows until the first message.
    for (LLayer* layer : {static_cast<LLayer*>(m_systemMessageFrame.get()),
                          static_cast<LLayer*>(m_systemMessageText.get()),
                          static_cast<LLayer*>(m_systemMessageIcon.get())}) {
        if (layer)
            layer->setVisible(false);
    }
}

// Style 3, the one the game uses: the text over the spinning icon, without the frame.
void GameApp::showSystemMessage(std::u16string_view text) {
    // Runs before the members are replaced, so the old text is cleared and hidden even if
    // something else still refers to its layer.
    hideSystemMessage();
    m_systemMessageStyle = SYSTEM_MESSAGE_STYLE_ICON;
    const RRef<LAnimeData> frames = uiAnimeData(FRAME_SHEET);
    m_systemMessageFrame = new LFrameLayer(OVERLAY_GROUP, 2, frames);
    m_systemMessageText = new LTextLayer(OVERLAY_GROUP, 2, MESSAGE_FONT, 0, -2);
    float w = 0.0f;
    float h = 0.0f;
    if (LTextLayer* layer = m_systemMessageText.get()) {
        layer->setScale(0.7f, 0.7f);
        layer->setText(text);
        layer->setVisible(true);
        // The glyphs are rebuilt after text and scale are set and before measuring, since
        // everything below is placed by the measured size.
        layer->rebuildGlyphs();
        w = layer->measuredWidth();
        h = layer->measuredHeight();
        // Centres the text 20 above the icon's position. A text of 400 x 28 gets x = (1280 - 400)
        // / 2 = 440 and y = 340 - 14 - 20 = 306.
        layer->setPosition((LAYOUT_WIDTH - w) / 2.0f, 340.0f - h / 2.0f - 20.0f, -4.0f);
    }
    if (LFrameLayer* frame = m_systemMessageFrame.get()) {
        frame->setSize(w + 64.0f, h + 32.0f);
        frame->setPosition(LAYOUT_WIDTH / 2.0f, LAYOUT_HEIGHT / 2.0f, -4.0f);
        frame->setFrames(ALTERNATE_CELLS);
        frame->setColor(96 / 255.0f, 96 / 255.0f, 128 / 255.0f, 1.0f);
        // The frame is fully laid out but stays hidden, as this style shows none.
        frame->setVisible(false);
    }
    if (LAnimeLayer* icon = m_systemMessageIcon.get()) {
        // With a centred quad the position below is the middle of the icon, not its corner.
        if (LAnimeSprite* sprite = icon->sprite())
            sprite->setFlagBits(R2dRenderObject::FLAG_CENTRED_QUAD, true);
        icon->setPosition(640.0f, 340.0f);
        icon->setScale(1.0f, 1.0f);
        icon->setAnimeFrame(2, 0.0f);
        icon->setVisible(true);
    }
    m_systemMessageShown = true;
}

// Hides the layers without releasing them. Each is tested first, so the call also works before the
// layers are created and after releaseSystemMessage.
void GameApp::hideSystemMessage() {
    if (m_systemMessageFrame)
        m_systemMessageFrame->setVisible(false);
    if (m_systemMessageText) {
        m_systemMessageText->clearText();
        m_systemMessageText->setVisible(false);
    }
    m_systemMessageShown = false;
    if (m_systemMessageStyle == SYSTEM_MESSAGE_STYLE_ICON && m_systemMessageIcon)
        m_systemMessageIcon->setVisible(false);
}

void GameApp::releaseSystemMessage() {
    recordCall("GameApp::releaseSystemMessage");
    m_systemMessageFrame.reset();
    m_systemMessageText.reset();
    m_systemMessageIcon.reset();
    m_systemMessageShown = false;
}

NoticeRecord* GameApp::postNotice(std::u16string_view text) {
    // The limit counts every entry in the queue, those on screen as well as those waiting. A
    // caller has to expect null when it is full.
    if (m_notices.size() >= static_cast<std::size_t>(NOTICE_CAPACITY))
        return nullptr;
    auto notice = std::make_unique<NoticeRecord>();
    notice->text.assign(text);
    // The record is held by a unique_ptr, so its address stays the same when the vector grows or
    // erases other entries. The pointer is good until the notice is removed by updateNotices or
    // clearNotices.
    NoticeRecord* posted = notice.get();
    m_notices.push_back(std::move(notice));
    // The frames come from the first sheet; asking for it loads it before the notice starts.
    uiAnimeData(FRAME_SHEET);
    return posted;
}

// The frame fits the text with margins, at least 280 x 32, and touches the bottom-right corner;
// the text is centred in it, its top at least 14 below the frame's.
void GameApp::buildNoticeLayers(NoticeRecord& notice) {
    const RRef<LAnimeData> frames = uiAnimeData(FRAME_SHEET);
    notice.frameLayer = new LFrameLayer(OVERLAY_GROUP, 0, frames);
    notice.textLayer = new LTextLayer(OVERLAY_GROUP, 0, MESSAGE_FONT, 0, 0);
    // Paired with the decrement in destroyNoticeLayers; each build needs exactly one destroy, or
    // the six-notice limit drifts.
    ++m_noticesShown;
    float w = 0.0f;
    float h = 0.0f;
    if (LTextLayer* text = notice.textLayer.get()) {
        text->setVisible(false);
        text->setText(notice.text);
        text->setScale(0.5f, 0.5f);
        text->rebuildGlyphs();
        w = text->measuredWidth();
        h = text->measuredHeight();
    }
    // A text of 200 x 18 gives a width of max(264, 280) = 280 and a height of max(46, 32) = 46.
    // The frame is placed by its centre, at 1140, 697, and the text by its top-left corner, at
    // 1040, 688.
    const float fw = std::max(w + 64.0f, NOTICE_MIN_WIDTH);
    const float fh = std::max(h + 28.0f, NOTICE_MIN_HEIGHT);
    if (LFrameLayer* frame = notice.frameLayer.get()) {
        const NoticeLook& look = lookOf(notice);
        frame->setVisible(false);
        frame->setSize(fw, fh);
        frame->setFrames(*look.cells);
        frame->setColor(look.colour[0], look.colour[1], look.colour[2], look.colour[3]);
        frame->setPosition(LAYOUT_WIDTH - fw / 2.0f, LAYOUT_HEIGHT - fh / 2.0f);
    }
    if (LTextLayer* text = notice.textLayer.get())
        text->setPosition(LAYOUT_WIDTH - fw + (fw - w) / 2.0f,
                          LAYOUT_HEIGHT - fh + std::max((fh - h) / 2.0f, NOTICE_TEXT_MIN_TOP));
}

void GameApp::destroyNoticeLayers(NoticeRecord& notice) {
    // The behaviors were given plain pointers to these layers and may still be running, for
    // instance when clearNotices interrupts a slide, so they go before the references are dropped.
    removeLayerBehaviorsOf(notice.textLayer.get());
    removeLayerBehaviorsOf(notice.frameLayer.get());
    notice.textLayer.reset();
    notice.frameLayer.reset();
    --m_noticesShown;
}

// Each notice waits, enters over 30 steps (one at a time, at most six on screen), shows for 180
// and leaves over 30; finished notices go from the front of the queue.
void GameApp::updateNotices() {
    // A state names what comes next, not what is on screen: during the slide in it is already
    // SHOWN, during the 180 steps LEAVING, during the fade-out DONE. A notice that starts in step
    // 1 changes state again in steps 31, 211 and 241, and is removed in the last.
    recordCall("GameApp::updateNotices");
    for (const std::unique_ptr<NoticeRecord>& entry : m_notices) {
        NoticeRecord& notice = *entry;
        // A waiting notice has a countdown of 0 or below, so it passes this test and tries to
        // start in each step.
        if (--notice.countdown >= 1)
            continue;
        switch (notice.state) {
        case NoticeRecord::WAITING:
            // Breaking off leaves the state at WAITING for another try in the next step. The loop
            // runs in queue order, so the oldest waiting notice gets the first chance.
            if (m_noticeEntering || m_noticesShown >= NOTICES_ON_SCREEN)
                break;
            m_noticeEntering = true;
            // Has to be set before slideNotices, which skips notices that haven't started;
            // otherwise the new one would stay below the screen edge. The layers must be built
            // first, then lowered, then slid, as each step uses the position left by the one
            // before.
            notice.started = true;
            buildNoticeLayers(notice);
            startNoticeEntry(notice);
            slideNotices(m_notices, notice.frameLayer ? -notice.frameLayer->height() : 0.0f);
            notice.countdown = NOTICE_SLIDE_STEPS;
            notice.state = NoticeRecord::SHOWN;
            break;
        case NoticeRecord::SHOWN:
            // Lets a notice further back in the queue start within this same pass.
            m_noticeEntering = false;
            notice.countdown = NOTICE_SHOWN_STEPS;
            notice.state = NoticeRecord::LEAVING;
            break;
        case NoticeRecord::LEAVING:
            startNoticeExit(notice);
            notice.countdown = NOTICE_SLIDE_STEPS;
            notice.state = NoticeRecord::DONE;
            break;
        case NoticeRecord::DONE:
            notice.finished = true;
            // Keeps the ended notice out of a slide that a later entry may start in this pass,
            // before it is removed below.
            notice.started = false;
            break;
        default:
            break;
        }
    }
    // Removal waits until the loop is over because erasing would invalidate its iterators. A place
    // freed here can be taken in the next step.
    while (!m_notices.empty() && m_notices.front()->finished) {
        destroyNoticeLayers(*m_notices.front());
        m_notices.erase(m_notices.begin());
    }
}

void GameApp::clearNotices() {
    recordCall("GameApp::clearNotices");
    for (const std::unique_ptr<NoticeRecord>& notice : m_notices) {
        // Waiting notices have no layers and were never counted, so destroying them would push
        // m_noticesShown below the true number.
        if (notice->textLayer || notice->frameLayer)
            destroyNoticeLayers(*notice);
    }
    m_notices.clear();
    // The notice that was entering is gone and can no longer clear the flag itself; left set, it
    // would keep later notices from starting.
    m_noticeEntering = false;
}

void GameApp::showLoadingAnimation(std::int32_t sheet, std::int32_t partAnime, std::int16_t x,
                                   std::int16_t y) {
    // The new layer is set up in a local reference and replaces m_loadingIcon at the end. The
    // three kinds of animation share that one member, so showing one drops the one before.
    RRef<LSsLayer> layer(
        new LSsLayer(OVERLAY_GROUP, LOADING_PRIORITY, uiAnimeData(sheet), partAnime));
    // The whole of animation 0, over and over.
    if (layer && layer->playState() != LSsLayer::STATE_PLAYING) {
        layer->setLoopFrame(0.0f);
        layer->setStopFrame(static_cast<float>(layer->lastFrame(0)));
        layer->play(0, LOADING_END_MODE, LSsLayer::FORWARD);
    }
    if (layer)
        layer->setDrawOffset(x, y);
    m_loadingIcon = std::move(layer);
}

void GameApp::showNowLoading() {
    showLoadingAnimation(NOW_LOADING.sheet, NOW_LOADING.partAnime, NOW_LOADING.x, NOW_LOADING.y);
}

void GameApp::showSaveIcon() {
    showLoadingAnimation(SAVING.sheet, SAVING.partAnime, SAVING.x, SAVING.y);
}

void GameApp::showAutoSaveIcon() {
    showLoadingAnimation(AUTO_SAVING.sheet, AUTO_SAVING.partAnime, AUTO_SAVING.x, AUTO_SAVING.y);
}

// A stop request, then the application lets go: the layer goes with the last reference.
void GameApp::hideLoadingIcon() {
    // Makes hiding without an icon, or hiding twice, do nothing.
    if (!m_loadingIcon)
        return;
    m_loadingIcon->stop();
    m_loadingIcon.reset();
}

void GameApp::releaseLoadingIcon() {
    recordCall("GameApp::releaseLoadingIcon");
    hideLoadingIcon();
}
