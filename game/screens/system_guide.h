// The system guide (game mode 18): a list of fifteen topics over its decoration pictures and a
// looping background; a chosen topic shows its heading and its document's pages one by one, each
// a text with an optional picture, with a blinking page icon. Back on the list returns to the
// main menu. Without its background animation the guide works without it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/object.h"
#include "game/app/mode.h"
#include "game/app/step_controller.h"
#include "game/app/system_guide_tables.h"
#include "engine/render/texture.h"
#include "game/screens/system_guide_pages.h"
#include "game/ui/image_layer.h"
#include "game/ui/ss_layer.h"
#include "game/ui/text_layer.h"

class LGameMode_CS_systemGuide final : public LGameMode, public StepController {
public:
    static constexpr std::int32_t PART_FILE = 45;
    static constexpr std::int32_t SHEET = 61;
    static constexpr std::int32_t GUIDE_BGM = 7;
    static constexpr std::int32_t CURSOR_STEP = 32; // pixels per topic
    static constexpr std::int32_t ICON_CELL_WIDTH = 32;
    static constexpr std::int32_t ICON_CELL_HEIGHT = 64;
    static constexpr float PICTURE_X = 472.0f;
    static constexpr float PICTURE_Y = 169.0f;
    static constexpr float ICON_X = 1100.0f;
    static constexpr float ICON_Y = 580.0f;
    static constexpr float HEADING_X = 301.0f;
    static constexpr float HEADING_Y = 61.0f;
    static constexpr char16_t PAGE_ICON_PATH[] = u"/spec_win/adv/parts/pageicon.rtex";

    static constexpr std::int32_t STEP_LIST = 100;
    static constexpr std::int32_t STEP_OPEN = 200;
    static constexpr std::int32_t STEP_PAGE = 201;
    static constexpr std::int32_t STEP_CLOSE = 202;
    static constexpr std::int32_t STEP_LEAVE = 1000;
    static constexpr std::int32_t STEP_LEAVE_WAIT = 1001;

    ~LGameMode_CS_systemGuide() override;
    void start() override;
    bool update() override;
    std::int32_t traceStep() const override { return step; }

    // Each stage of a topic on its own, as the steps run them (the tests and the benchmark run
    // them directly).
    void openTopic();
    void showPage();
    void closeTopic();

    std::int32_t topic = 0;
    std::int32_t topicCount = GUIDE_TOPIC_COUNT;
    std::int32_t page = 0;
    // The open topic's page lists (GuidePages): views of text that pageStore keeps.
    std::vector<std::u16string_view> pagePictures;
    std::vector<std::u16string_view> pageTexts;
    std::int32_t pageIconCounter = 0;
    RRef<LTextLayer> pageText;
    RRef<LImageLayer> decorations[GUIDE_FRAME_PIECE_COUNT];
    RRef<LImageLayer> heading;
    RRef<LImageLayer> pagePicture;
    RRef<LSsLayer> background;
    RRef<LImageLayer> pageIcon;

private:
    void buildDecorations();
    void buildBackground();
    void placeCursors();
    void setOpenRowsVisible(bool visible);
    void listInput();
    void pageInput();
    void showPagePicture(std::u16string_view name);
    RRef<RTexture> headingPicture(std::int32_t topic);
    RRef<RTexture> pagePictureTexture(std::u16string_view name);

    // File look-ups that repeat as topics are opened again, kept while the screen lives: each
    // topic's heading (found or not), and the page picture names with no file; the open topic's
    // found page pictures are kept until it closes, so their textures do not pile up.
    RRef<RTexture> headingPictures[GUIDE_TOPIC_COUNT];
    bool headingLookedUp[GUIDE_TOPIC_COUNT] = {};
    std::unordered_set<std::u16string> missingPictures;
    std::unordered_map<std::u16string, RRef<RTexture>> topicPictures;
    // The open topic's document and held texts, which the page lists view.
    GuidePageStore pageStore;
};
