// The system guide's layers, its step machine and the topic's pages.
#include "game/screens/system_guide.h"

#include <cstdio>

#include "engine/core/file_system.h"
#include "engine/core/format.h"
#include "engine/core/utf.h"
#include "engine/media/game_sound.h"
#include "engine/media/input_manager.h"
#include "engine/render/texture_loader.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/ui/button_guide.h"

namespace {

constexpr std::uint32_t GUIDE_CONFIRM = 0x2;
constexpr std::uint32_t GUIDE_CANCEL = 0x4;
constexpr std::uint32_t GUIDE_UP = 0x2000;
constexpr std::uint32_t GUIDE_DOWN = 0x4000;
constexpr std::int32_t SE_CONFIRM = 3;
constexpr std::int32_t SE_CANCEL = 4;
constexpr std::int32_t SE_CURSOR = 5;
constexpr std::int32_t FADE_STEPS = 30;
constexpr std::uint16_t GUIDE_GROUP = 0;
constexpr std::int32_t TEXT_PRIORITY = 145;
constexpr std::uint16_t TEXT_FONT = 1;
constexpr float TEXT_X = 440.0f;
constexpr float TEXT_Y = 496.0f;
constexpr float TEXT_SCALE = 0.6f;
// Indexed by the same row as guideImage. Row 7's entry, 155, does not last: buildDecorations sets
// that layer to SCREEN_BG_PRIORITY afterwards.
constexpr std::int32_t DECORATION_PRIORITIES[GUIDE_FRAME_PIECE_COUNT] = {162, 161, 160, 159, 158,
                                                                         157, 156, 155, 154, 153};
constexpr std::int32_t SCREEN_BG_ROW = 7;
constexpr std::int32_t SCREEN_BG_PRIORITY = 160;
// The rows that placeCursors moves with the topic; the second of them is also CENTRED_ROW.
constexpr std::int32_t CURSOR_ROWS[] = {3, 4};
constexpr std::int32_t CENTRED_ROW = 4;
// Hidden while the list is up and shown by openTopic. They begin at SCREEN_BG_ROW, the first row
// that buildDecorations leaves invisible.
constexpr std::int32_t OPEN_ROWS[] = {7, 8, 9};
constexpr std::int32_t BACKGROUND_PRIORITY = 165;
constexpr std::int32_t ICON_PRIORITY = 150;
constexpr std::int32_t HEADING_PRIORITY = 152;
constexpr std::int32_t PICTURE_PRIORITY = 151;
constexpr std::int32_t ICON_CELLS = 8;
constexpr std::int32_t ICON_CELL_STEPS = 8;
constexpr std::uint32_t LIST_CAPTION = 0x13;
constexpr std::int32_t PAGE_CAPTION = 4;

// An empty path gives a null picture without asking the loader.
RRef<RTexture> loadPicture(std::u16string_view path) {
    if (path.empty())
        return nullptr;
    return loadTexture(path, TEXTURE_FORMAT_INDEX_OWN, true, FILE_MODE_READ_DATA);
}

ButtonGuide* buttonGuide() {
    GameApp* app = GameApp::instance();
    return app ? app->buttonGuide() : nullptr;
}

} // namespace

LGameMode_CS_systemGuide::~LGameMode_CS_systemGuide() {
    pageText.reset();
    for (RRef<LImageLayer>& layer : decorations)
        layer.reset();
    heading.reset();
    pagePicture.reset();
    background.reset();
    pageIcon.reset();
    topicPictures.clear();
    for (RRef<RTexture>& picture : headingPictures)
        picture.reset();
}

// The layers are made once here, and the topic-only ones stay hidden until openTopic and showPage
// turn them on. The screen starts faded out, and step 0 of update fades it in.
void LGameMode_CS_systemGuide::start() {
    reset(0);
    pageText = RRef<LTextLayer>(new LTextLayer(GUIDE_GROUP, TEXT_PRIORITY, TEXT_FONT, -1, -2));
    if (LTextLayer* text = pageText.get()) {
        text->setColor2(1.0f, 1.0f, 1.0f, 1.0f);
        text->setPosition(TEXT_X, TEXT_Y);
        text->setScale(TEXT_SCALE, TEXT_SCALE);
        text->setVisible(false);
    }
    buildDecorations();
    buildBackground();
    pageIconCounter = 0;
    const RRef<RTexture> icon = loadPicture(PAGE_ICON_PATH);
    pageIcon = RRef<LImageLayer>(new LImageLayer(GUIDE_GROUP, ICON_PRIORITY, icon));
    if (LImageLayer* layer = pageIcon.get()) {
        // The source rectangle is set only when there is a texture to cut; it takes the first 32
        // by 64 cell, and pageInput moves it along the strip later.
        if (icon)
            layer->setTextureRect(0.0f, 0.0f, icon, static_cast<float>(ICON_CELL_WIDTH),
                                  static_cast<float>(ICON_CELL_HEIGHT));
        layer->setVisible(false);
    }
    // No placeCursors call is needed for topic 0: buildDecorations has put the cursor rows at
    // their table position, and 32 * 0 adds nothing to it.
    topic = 0;
    topicCount = GUIDE_TOPIC_COUNT;
    GameApp::instance()->fadeOut(0, 0.0f, 0.0f, 0.0f, 1.0f, 0, 0);
}

void LGameMode_CS_systemGuide::buildDecorations() {
    for (std::int32_t row = 0; row < GUIDE_FRAME_PIECE_COUNT; ++row) {
        const GuideImage image = guideImage(row);
        decorations[row] = RRef<LImageLayer>(
            new LImageLayer(GUIDE_GROUP, DECORATION_PRIORITIES[row], loadPicture(image.path)));
        LImageLayer* layer = decorations[row].get();
        if (!layer)
            continue;
        layer->setPosition(image.x, image.y);
        // Rows 0 to 6 make up the list view; the later ones wait for setOpenRowsVisible.
        layer->setVisible(row < SCREEN_BG_ROW);
    }
    if (LImageLayer* screenBack = decorations[SCREEN_BG_ROW].get())
        screenBack->setPriority(SCREEN_BG_PRIORITY);
    if (LImageLayer* cursor = decorations[CENTRED_ROW].get())
        cursor->setCentered();
}

// A missing background is told once per run; the guide goes on without it.
void LGameMode_CS_systemGuide::buildBackground() {
    GameApp& app = *GameApp::instance();
    const RRef<RMemBlock> data = app.ssDataFile(PART_FILE);
    const RRef<RMemBlock> sheetFile = app.uiAnimeFile(SHEET);
    // The parsed sheet is asked for only once its file is there, so a missing file and a failed
    // parse both end in the null test below.
    const RRef<LAnimeData> sheet = sheetFile ? app.uiAnimeData(SHEET) : nullptr;
    if (!data || !sheet) {
        static bool told = false;
        if (!told)
            std::fprintf(
                stderr, "system guide: %s missing; the guide runs without its background\n",
                !data ? "part-animation file 45 (/spec_win/ssdata/guide_back/guide_back.bin)"
                      : "sprite sheet 61 (/spec_win/ssdata/guide_back/guide_back.rson)");
        told = true;
        return;
    }
    background = RRef<LSsLayer>(new LSsLayer(GUIDE_GROUP, BACKGROUND_PRIORITY, sheet, data));
    if (LSsLayer* layer = background.get()) {
        layer->setDrawOffset(640, 360);
        layer->playFromStart(0, LSsLayer::END_LOOP_START);
    }
}

// The height is worked out from the table position each time, not from where the layer stands, so
// repeated calls do not add up. Topic 3 puts a cursor 3 * 32 = 96 pixels below its table position.
void LGameMode_CS_systemGuide::placeCursors() {
    for (std::int32_t row : CURSOR_ROWS) {
        if (LImageLayer* layer = decorations[row].get()) {
            const GuideImage image = guideImage(row);
            layer->setPosition(image.x, static_cast<float>(image.y + CURSOR_STEP * topic));
        }
    }
}

void LGameMode_CS_systemGuide::setOpenRowsVisible(bool visible) {
    for (std::int32_t row : OPEN_ROWS)
        if (LImageLayer* layer = decorations[row].get())
            layer->setVisible(visible);
}

// Runs once per opening, from STEP_OPEN. The page lists and page number must be in place before
// the closing showPage call, which reads them.
void LGameMode_CS_systemGuide::openTopic() {
    heading =
        RRef<LImageLayer>(new LImageLayer(GUIDE_GROUP, HEADING_PRIORITY, headingPicture(topic)));
    if (LImageLayer* layer = heading.get()) {
        layer->setPosition(HEADING_X, HEADING_Y);
        layer->setVisible(true);
    }
    setOpenRowsVisible(true);
    // If this stays null, readGuideTopicPages loads the document from the plain folder instead of
    // the archive.
    RRef<RMemBlock> archive;
    if (const GameApp* app = GameApp::instance())
        app->scriptArchive(archive);
    GuidePages pages = readGuideTopicPages(topic, archive);
    // The lists are views of text that the store keeps, so all three are replaced together. The
    // previous topic's views must not be read once its store has been replaced.
    pageStore = std::move(pages.store);
    pagePictures = std::move(pages.pictures);
    pageTexts = std::move(pages.texts);
    page = 0;
    pageIconCounter = 0;
    showPage();
}

// A name from the document that would leave the picture folder shows no picture.
void LGameMode_CS_systemGuide::showPagePicture(std::u16string_view name) {
    // A page without a picture name keeps the layer of the page before: if page 0 names a picture
    // and page 1 does not, page 1 still shows page 0's. A refused or missing picture clears the
    // layer instead.
    if (name.empty())
        return;
    if (!isGuidePictureNameSafe(name)) {
        static bool told = false;
        if (!told)
            std::fprintf(stderr, "system guide: picture name \"%s\" refused (it leaves %s)\n",
                         utf16ToUtf8(name).c_str(), "/spec_win/ui/systemGuide/screen/");
        told = true;
        pagePicture.reset();
        return;
    }
    const RRef<RTexture> texture = pagePictureTexture(name);
    if (!texture) {
        pagePicture.reset();
        return;
    }
    pagePicture = RRef<LImageLayer>(new LImageLayer(GUIDE_GROUP, PICTURE_PRIORITY, texture));
    if (LImageLayer* layer = pagePicture.get()) {
        layer->setPosition(PICTURE_X, PICTURE_Y);
        layer->setVisible(true);
    }
}

RRef<RTexture> LGameMode_CS_systemGuide::headingPicture(std::int32_t topic) {
    // An index outside the table goes round the cache, whose arrays have just GUIDE_TOPIC_COUNT
    // entries.
    if (topic < 0 || topic >= GUIDE_TOPIC_COUNT)
        return loadPicture(guideTopicHeadline(topic).path);
    // The flag, not the pointer, tells whether the look-up was done, so a heading that came back
    // null is not loaded again at each opening.
    if (!headingLookedUp[topic]) {
        headingPictures[topic] = loadPicture(guideTopicHeadline(topic).path);
        headingLookedUp[topic] = true;
    }
    return headingPictures[topic];
}

// The picture of a safe name under the picture folder, its ".rtex" variant when the name's own
// file is missing; null when neither exists.
RRef<RTexture> LGameMode_CS_systemGuide::pagePictureTexture(std::u16string_view name) {
    // An owned copy is needed as the key of both containers and because c_str() below must end in
    // a zero, which a view does not promise.
    const std::u16string key(name);
    if (const auto found = topicPictures.find(key); found != topicPictures.end())
        return found->second;
    if (missingPictures.contains(key))
        return nullptr;
    const std::u16string path =
        resolveVariantPath(formatString(GUIDE_PICTURE_FORMAT.data(), key.c_str()), u".rtex");
    RRef<RTexture> texture = path.empty() ? nullptr : loadPicture(path);
    // A file that exists but fails to load also lands in missingPictures. That set outlives
    // closeTopic, so the name is not tried again while the screen lives.
    if (texture)
        topicPictures.emplace(key, texture);
    else
        missingPictures.insert(key);
    return texture;
}

// A topic without pages shows an empty text and no picture.
void LGameMode_CS_systemGuide::showPage() {
    // Testing pageTexts covers pagePictures too, since guidePagesOfDocument adds one entry to each
    // list for every page it keeps.
    const bool hasPage = page >= 0 && static_cast<std::size_t>(page) < pageTexts.size();
    if (hasPage)
        showPagePicture(pagePictures[page]);
    else
        pagePicture.reset();
    if (LTextLayer* text = pageText.get()) {
        if (hasPage)
            text->setText(pageTexts[page]);
        else
            text->clearText();
        text->setVisible(true);
    }
    if (LImageLayer* icon = pageIcon.get()) {
        icon->setPosition(ICON_X, ICON_Y);
        icon->setVisible(true);
    }
}

// The topic number is kept, so the list comes back on the same row. The page lists and their store
// also stay until the next openTopic replaces them; only the found page pictures are dropped.
void LGameMode_CS_systemGuide::closeTopic() {
    heading.reset();
    pagePicture.reset();
    topicPictures.clear();
    setOpenRowsVisible(false);
    if (pageText)
        pageText->setVisible(false);
    placeCursors();
    if (pageIcon)
        pageIcon->setVisible(false);
}

// Confirm is tested before cancel and both return early, so one step never both leaves the list
// and moves the cursor.
void LGameMode_CS_systemGuide::listInput() {
    const std::int32_t device = firstActiveInputDevice();
    if (isInputPressed(device, GUIDE_CONFIRM) && topic >= 0 && topic < GUIDE_TOPIC_COUNT) {
        playSe(SE_CONFIRM, false);
        requestedStep = STEP_OPEN;
        return;
    }
    if (isInputPressed(device, GUIDE_CANCEL)) {
        playSe(SE_CANCEL, false);
        requestedStep = STEP_LEAVE;
        return;
    }
    const std::int32_t before = topic;
    // The ends wrap only on a fresh press, so a held direction stops at the end.
    if (isInputRepeatedFast(device, GUIDE_UP) && (topic != 0 || isInputPressed(device, GUIDE_UP)))
        topic = (topic + topicCount - 1) % topicCount;
    if (isInputRepeatedFast(device, GUIDE_DOWN) &&
        (topic != topicCount - 1 || isInputPressed(device, GUIDE_DOWN)))
        topic = (topic + 1) % topicCount;
    // Comparing with the old topic keeps the sound for a real move; Up and Down in the same step
    // can cancel out, as in 5 to 4 to 5.
    if (topic != before) {
        placeCursors();
        playSe(SE_CURSOR, false);
    }
}

void LGameMode_CS_systemGuide::pageInput() {
    const std::int32_t device = firstActiveInputDevice();
    if (isInputPressed(device, GUIDE_CONFIRM)) {
        // Adding 1 to the page, rather than taking 1 from the size, keeps an empty list from
        // wrapping round, so confirm simply closes a topic without pages. With three pages,
        // confirm turns from 0 and 1 and closes on 2.
        if (static_cast<std::size_t>(page) + 1 < pageTexts.size()) {
            ++page;
            if (pageIcon)
                pageIcon->setVisible(false);
            showPage();
            playSe(SE_CURSOR, false);
        } else {
            playSe(SE_CONFIRM, false);
            requestedStep = STEP_CLOSE;
        }
    }
    // This is not an else branch: with both buttons pressed the page may turn first, and the topic
    // still closes.
    if (isInputPressed(device, GUIDE_CANCEL)) {
        playSe(SE_CANCEL, false);
        requestedStep = STEP_CLOSE;
    }
    if (LImageLayer* icon = pageIcon.get()) {
        // Each cell lasts 8 steps and the strip repeats after 64: counter 7 gives cell 0, 8 gives
        // cell 1 at x 32, and 64 gives cell 0 again. Turning a page does not restart the count;
        // openTopic does.
        const std::int32_t cell = (pageIconCounter / ICON_CELL_STEPS) % ICON_CELLS;
        icon->setSourceRectI(ICON_CELL_WIDTH * cell, 0, ICON_CELL_WIDTH, ICON_CELL_HEIGHT);
    }
    ++pageIconCounter;
}

bool LGameMode_CS_systemGuide::update() {
    // A requested finish ends the mode at once, without the fade or the main menu request of the
    // leaving steps.
    if (finishRequested)
        return true;
    GameApp& app = *GameApp::instance();
    // Called before the switch, so a requestedStep set by a case below can take effect in a later
    // update at the earliest. The usual round is 0, 100, 200, 201, 202 and back to 100; leaving
    // goes from 100 through 1000 to 1001.
    advance();
    switch (step) {
    case 0:
        app.fadeIn(0, FADE_STEPS, 0);
        playBgm(GUIDE_BGM);
        if (ButtonGuide* guide = buttonGuide())
            guide->showStandard(LIST_CAPTION);
        requestedStep = STEP_LIST;
        break;
    case STEP_LIST:
        listInput();
        break;
    // Opening has a step of its own that reads no input, so the confirm that chose the topic is
    // not also handled by pageInput in the same update.
    case STEP_OPEN:
        openTopic();
        if (ButtonGuide* guide = buttonGuide())
            guide->showPreset(PAGE_CAPTION);
        requestedStep = STEP_PAGE;
        break;
    case STEP_PAGE:
        pageInput();
        break;
    // The list caption is put back here because STEP_OPEN replaced it with the page preset.
    case STEP_CLOSE:
        closeTopic();
        if (ButtonGuide* guide = buttonGuide())
            guide->showStandard(LIST_CAPTION);
        requestedStep = STEP_LIST;
        break;
    case STEP_LEAVE:
        if (ButtonGuide* guide = buttonGuide())
            guide->setVisible(false);
        app.fadeOutBlack(1, FADE_STEPS);
        requestedStep = STEP_LEAVE_WAIT;
        break;
    case STEP_LEAVE_WAIT:
        // The mode stays alive while the fade runs, and the main menu is requested only after it,
        // so the change happens behind a covered screen.
        if (app.isFading(0, 0))
            break;
        app.requestMode(GAMEMODE_CS_MAINMENU);
        return true;
    default:
        break;
    }
    return false;
}
