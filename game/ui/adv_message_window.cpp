// The story window's lifecycle, its update with the wait protocol, and the screen-fade wait.
#include "game/ui/adv_message_window.h"

#include <new>

#include "engine/core/call_log.h"
#include "engine/core/file_system.h"
#include "engine/render/texture_loader.h"
#include "game/ui/anime_data.h"
#include "game/ui/frame_layer.h"
#include "game/ui/image_layer.h"
#include "game/ui/layer_behaviors.h"
#include "game/ui/text_layer.h"

namespace {

// These layers overlap on screen, so keep the order of the numbers when changing one: window
// picture, choice frame, cursor bar, text, icons.
constexpr std::uint16_t WINDOW_RENDER_GROUP = 0;
constexpr std::int32_t WINDOW_PICTURE_PRIORITY = 434;
constexpr std::int32_t ICON_PRIORITY = 420;
constexpr std::int32_t CURSOR_BAR_PRIORITY = 425;
constexpr std::int32_t CHOICE_FRAME_PRIORITY = 432;
constexpr std::int32_t TEXT_PRIORITY = 422;
constexpr std::uint16_t TEXT_FONT = 1;

RRef<RTexture> windowTexture(std::u16string_view path) {
    return loadTexture(path, TEXTURE_FORMAT_INDEX_OWN, true, FILE_MODE_READ_DATA);
}

} // namespace

// Ten entries, one for each digit readEscape() can answer. Entry 0 is also the starting colour of
// the name line and the body, and entry 1 replaces it for the body when the colour flag is set.
const std::uint32_t AdvMessageWindow::COLOURS[10] = {
    0xFFFFFFFFu, 0xFFFF00FFu, 0xFFFFC0C0u, 0xFFFFFFFFu, 0xFF98FB98u,
    0xFF8CE6F0u, 0xFFFACE87u, 0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu,
};

AdvMessageWindow::AdvMessageWindow() = default;

// The bar's blink behaviour was given a bare pointer, so it is removed before the member reference
// lets go of the bar. The printer is deleted while the glyph array it was given still exists,
// since members are destroyed after this body.
AdvMessageWindow::~AdvMessageWindow() {
    recordCall("AdvMessageWindow::~AdvMessageWindow");
    for (AdvPictureSlot& slot : m_pictures)
        releaseSlot(slot);
    if (m_cursorBar)
        removeLayerBehaviorsOf(m_cursorBar.get());
    delete m_printer;
}

// Stops the activities but keeps the printer and layers, so a built window can be used again at
// once. With the states at 0 and fadeWait off, no message, choice, key wait or fade holds the
// script machine at the next update.
void AdvMessageWindow::reset() {
    for (AdvPictureSlot& slot : m_pictures)
        releaseSlot(slot);
    if (m_printer)
        m_printer->clear();
    fadeWait = false;
    if (built) {
        if (m_cursorBar)
            m_cursorBar->setVisible(false);
        if (m_choiceFrame)
            m_choiceFrame->setVisible(false);
        showLayer(m_windowPicture, false);
        showLayer(m_pageIcon, false);
        emptyChoiceTexts();
    }
    shown = false;
    messageState = 0;
    choiceState = 0;
    keyWaitState = 0;
    waitIconState = 0;
    textLength = 0;
    readIndex = 0;
    characterCounter = 0;
}

// Needs the host set first, because the frame layers take their sheet from it. The printer is
// reused if there is one; the layers are created anew and start hidden.
void AdvMessageWindow::build() {
    recordCall("AdvMessageWindow::build");
    reset();
    // This allocation may give null, which is why the other methods test m_printer before using
    // it.
    if (!m_printer)
        m_printer = new (std::nothrow) AdvTextPrinter;
    if (m_printer) {
        const LTextFontSource* fonts = textFontSource();
        m_printer->setGlyphBuffer(m_glyphs, fonts ? fonts->font(TEXT_FONT) : nullptr);
        m_printer->originX = 0;
        m_printer->originY = 456;
        m_printer->width = 800;
        m_printer->height = 128;
        m_printer->characterSpacing = 1;
        m_printer->lineSpacing = -2;
        m_printer->priority = TEXT_PRIORITY;
        m_printer->penX = 0.0f;
        m_printer->penY = 456.0f;
        m_printer->setColor(COLOURS[0]);
        // Keep this equal to defaultTextScale below, which message bodies and the end of a key
        // wait use.
        m_printer->scaleX = m_printer->scaleY = 0.85f;
    }
    defaultTextScale = 0.85f;
    textOffsetX = 30;
    textOffsetY = 2;
    textSizeFactor = 1.0f;
    defaultFramesPerCharacter = 3;

    const RRef<LAnimeData> sheet = m_host ? m_host->uiSheet() : nullptr;
    m_cursorBar = RRef<LFrameLayer>(new LFrameLayer(WINDOW_RENDER_GROUP, CURSOR_BAR_PRIORITY, sheet));
    if (m_cursorBar) {
        m_cursorBar->setVisible(false);
        m_cursorBar->setBarFrames(21, 22, 23);
        // runChoices() sets the size the bar has in use, 576 by 32; choose() then moves it to the
        // selected row.
        m_cursorBar->setSize(224.0f, 32.0f);
        m_cursorBar->setTopLeft(0.0f, 600.0f);
        m_cursorBar->setColor(236.0f / 255.0f, 215.0f / 255.0f, 158.0f / 255.0f, 1.0f);
        // The behaviour gets the bar's bare pointer, so close() and the destructor must remove it
        // before they release the bar.
        linkLayerBehavior(new (std::nothrow)
                              LLayerBehavior_blinkAlpha(m_cursorBar.get(), 60, 1.0f, 0.2f));
    }
    m_choiceFrame =
        RRef<LFrameLayer>(new LFrameLayer(WINDOW_RENDER_GROUP, CHOICE_FRAME_PRIORITY, sheet));
    if (m_choiceFrame) {
        m_choiceFrame->setVisible(false);
        m_choiceFrame->setFrames({0, 1, 2, 3, 4, 5, 6, 7, 8});
        // Width and height are replaced by runChoices(), which fits them to the number of entries.
        m_choiceFrame->setSize(576.0f, 256.0f);
        m_choiceFrame->setTopLeft(0.0f, 600.0f);
    }
    const auto image = [](std::int32_t priority, std::u16string_view path) {
        RRef<RTexture> texture = windowTexture(path);
        RRef<LImageLayer> layer(new LImageLayer(WINDOW_RENDER_GROUP, priority, texture));
        if (layer)
            layer->setVisible(false);
        return layer;
    };
    m_pageIcon = image(ICON_PRIORITY, u"/spec_win/adv/parts/pageicon.rtex");
    if (m_pageIcon) {
        // Shows the first 32 by 64 cell of the sheet; updateKeyWait() moves the source rectangle
        // along the row.
        m_pageIcon->setTextureRect(0.0f, 0.0f, m_pageIcon->texture(), 32.0f, 64.0f);
        m_pageIcon->setPosition(1090.0f, 600.0f);
    }
    m_waitIcon = image(ICON_PRIORITY, u"/spec_win/adv/parts/waiticon.rtex");
    if (m_waitIcon) {
        m_waitIcon->setTextureRect(0.0f, 0.0f, m_waitIcon->texture(), 32.0f, 36.0f);
        m_waitIcon->setPosition(1090.0f, 600.0f);
    }
    m_windowPicture =
        image(WINDOW_PICTURE_PRIORITY, u"/spec_win/adv/parts/message_window_namever.rtex");
    if (m_windowPicture)
        m_windowPicture->setPosition(0.0f, 456.0f);
    // Created empty; addChoice() fills and places them, and updateChoices() shows them once the
    // frame is open.
    for (RRef<LTextLayer>& choice : m_choiceTexts) {
        choice = RRef<LTextLayer>(new LTextLayer(WINDOW_RENDER_GROUP, TEXT_PRIORITY, TEXT_FONT, 0, 0));
        if (choice)
            choice->setVisible(false);
    }
    // Set last, because reset() reads it to decide whether there are layers to hide.
    built = true;
}

// reset() comes first, while the printer and layers it clears still exist. Setting the pointers to
// null afterwards keeps the destructor from deleting the printer twice and makes later null tests
// skip the bar and texts.
void AdvMessageWindow::close() {
    recordCall("AdvMessageWindow::close");
    reset();
    delete m_printer;
    m_printer = nullptr;
    built = false;
    if (m_cursorBar)
        removeLayerBehaviorsOf(m_cursorBar.get());
    m_cursorBar = nullptr;
    for (RRef<LTextLayer>& choice : m_choiceTexts)
        choice = nullptr;
}

// Steps each active part once and counts those still pending; the script machine runs on only when
// the count is 0. The message goes before the key wait, so a "#KW" reached in this update starts
// its wait in this update too.
void AdvMessageWindow::update() {
    recordCall("AdvMessageWindow::update");
    std::int32_t pending = updatePictures();
    if (messageState != 0 && updateMessage())
        ++pending;
    if (choiceState != 0 && updateChoices())
        ++pending;
    if (keyWaitState != 0 && updateKeyWait())
        ++pending;
    if (waitIconState != 0)
        updateWaitIcon();
    // The wait ends when the fade layer stops fading, and also when there is no host or valid
    // layer, so it cannot hold the machine forever.
    if (fadeWait) {
        const AdvFadeFields fade = m_host ? m_host->fadeLayer() : AdvFadeFields{};
        if (fade.valid() && *fade.fading)
            ++pending;
        else
            fadeWait = false;
    }
    if (!m_host)
        return;
    // Done before the movie test, so both skip settings are restored during a movie as well.
    m_host->setStorySkipAllowed(false);
    m_host->setStorySkipSpeed(1.0f);
    if (m_host->moviePlaying())
        return;
    std::int32_t* state = m_host->scriptRunState();
    // Only a waiting machine is set running; any other run state is left as it is.
    if (pending == 0 && state && *state == SCRIPT_WAITING)
        *state = SCRIPT_RUNNING;
}

// Changes only a running machine, so a call made in another state does not overwrite that state.
void AdvMessageWindow::waitScript() {
    std::int32_t* state = m_host ? m_host->scriptRunState() : nullptr;
    if (state && *state == SCRIPT_RUNNING)
        *state = SCRIPT_WAITING;
}

// A covered screen gets a new fade that starts at counter 0. If it is already uncovered, the
// sprite is hidden and fading cleared, so the wait set below ends at the next update unless a fade
// starts before then.
void AdvMessageWindow::fadeIn(std::int32_t frames) {
    const AdvFadeFields fade = m_host ? m_host->fadeLayer() : AdvFadeFields{};
    if (fade.valid()) {
        if (*fade.covered) {
            *fade.length = frames;
            *fade.covered = false;
            *fade.fading = true;
            *fade.counter = 0;
            if (fade.sprite)
                fade.sprite->setVisible(true);
        } else {
            if (fade.sprite)
                fade.sprite->setVisible(false);
            *fade.fading = false;
        }
    }
    fadeWait = true;
}

void AdvMessageWindow::frameEnd() {
    if (m_host)
        m_host->requestFrameEnd();
}

bool AdvMessageWindow::pressed(std::uint32_t mask) const {
    return m_host && m_host->inputPressed(mask);
}

bool AdvMessageWindow::repeated(std::uint32_t mask) const {
    return m_host && m_host->inputRepeated(mask);
}

bool AdvMessageWindow::storySkip() const {
    return m_host && m_host->storySkip();
}

void AdvMessageWindow::showLayer(const RRef<LImageLayer>& layer, bool visible) {
    if (layer)
        layer->setVisible(visible);
}
