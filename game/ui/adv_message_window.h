// The story window: the message box of the story scenes (a speaker line, the text revealed one
// character at a time with its escape codes, the page and wait icons), the choice list, the
// sixteen picture slots behind it, and the bookkeeping that tells the story-script machine when
// it may run on: a waiting operation turns a running machine (1) into waiting (2), and the
// update turns it back in the first step in which nothing of the window is pending and no movie
// plays. One instance, held by the application; main thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/object.h"
#include "engine/render/sprite.h"
#include "game/ui/adv_picture_slot.h"
#include "game/ui/adv_text_printer.h"
#include "game/ui/adv_window_host.h"

class LFrameLayer;
class LImageLayer;
class LTextLayer;

class AdvMessageWindow {
public:
    static constexpr std::int32_t BUFFER_SIZE = 1024;
    static constexpr std::int32_t GLYPH_SLOTS = 256;
    static constexpr std::int32_t PICTURE_SLOTS = 16;
    static constexpr std::int32_t CHOICE_CAPACITY = 10;
    // Input masks of the first active device.
    static constexpr std::uint32_t INPUT_ADVANCE = 0x806; // decide, back or Start
    static constexpr std::uint32_t INPUT_START = 0x800;
    static constexpr std::uint32_t INPUT_CONFIRM = 0x1E;
    static constexpr std::uint32_t INPUT_UP = 0x2000;
    static constexpr std::uint32_t INPUT_DOWN = 0x4000;
    static constexpr std::uint32_t INPUT_LEFT = 0x8000;
    static constexpr std::uint32_t INPUT_RIGHT = 0x10000;
    static constexpr std::int32_t SE_CONFIRM = 3;
    static constexpr std::int32_t SE_CURSOR = 5;
    // The packed colour table of "#C" and the colour flag (red in the low byte).
    static const std::uint32_t COLOURS[10];

    // Unbuilt: no printer, empty glyph and picture slots.
    AdvMessageWindow();
    virtual ~AdvMessageWindow();
    AdvMessageWindow(const AdvMessageWindow&) = delete;
    AdvMessageWindow& operator=(const AdvMessageWindow&) = delete;

    // Where the window reaches the application; set before build. Without one nothing waits,
    // nothing is pressed and no frame-end is requested.
    void setHost(AdvWindowHost* host) { m_host = host; }
    AdvWindowHost* host() const { return m_host; }

    // Lifecycle. build makes the printer and the layers (after the UI sheets and fonts exist);
    // update runs once per logic step while the story group runs; close gives everything back.
    virtual void build();
    virtual void update();
    virtual void close();
    // Every slot and the printer cleared, every activity stopped; touches no layer unbuilt.
    void reset();

    // Messages: both wait.
    void showNameMessage(std::u16string_view name, std::u16string_view text, bool colourFlag);
    void showGuideMessage(std::u16string_view text, bool colourFlag);
    // Clears the text and closes the window picture; waits.
    void clearMessage();
    // Choices: clear and add do not wait, run does.
    void clearChoices();
    void addChoice(std::int32_t n, std::u16string_view text);
    void runChoices();
    // Uncovers screen fade layer 0 over frames steps and waits for it in the update.
    void fadeIn(std::int32_t frames);
    // The waiting operations' common step: a running machine becomes waiting.
    void waitScript();
    // A timed wait of the machine has run out: the next update hides the wait icon.
    void endWaitIcon() { waitIconState = 3; }

    // Pictures (a slot outside 0..15 is ignored).
    void loadImage(std::int32_t n, std::u16string_view path);
    void loadImagePart(std::int32_t n, std::u16string_view path, std::int32_t x, std::int32_t y);
    void clearImage(std::int32_t n);
    void setImagePriority(std::int32_t n, std::int32_t value);
    void moveImage(std::int32_t n, std::int32_t frames, bool wait, float targetX, float targetY,
                   std::int32_t easeX, std::int32_t easeY);
    void fadeImage(std::int32_t n, std::int32_t frames, bool wait, bool fadeIn);
    void shakeImage(std::int32_t n, std::int32_t frames, bool wait, std::int32_t amplitudeX,
                    std::int32_t amplitudeY);
    void shakeImage2(std::int32_t n, std::int32_t frames, bool wait, std::int32_t amplitudeX,
                     std::int32_t amplitudeY, std::int32_t speedX, std::int32_t speedY);
    void moveRotateImage(std::int32_t n, bool on, std::int32_t speed, std::int32_t maxAngle,
                         float pivotX, float pivotY, bool keepBase);
    // The per-update pass over the slots: motions stepped, sprites placed; answers the number
    // of waited motions that ran.
    std::int32_t updatePictures();
    // The slot, null outside 0..15.
    AdvPictureSlot* pictureSlot(std::int32_t n);

    // Fields the story commands and tests read and set directly.
    bool built = false;
    bool shown = false;
    bool colourFlag = false;
    bool fadeWait = false;
    std::int32_t choiceResult = 0;
    std::int32_t messageState = 0;
    std::int32_t characterCounter = 0;
    std::int32_t framesPerCharacter = 3;
    std::int32_t readIndex = 0;
    std::int32_t textLength = 0;
    std::int32_t messageKind = 0;
    char16_t text[BUFFER_SIZE] = {};
    std::int32_t iconFrameCounter = 0;
    std::int32_t choiceState = 0;
    std::int32_t choiceCount = 0;
    std::int32_t cursor = 0;
    float listX = 88.0f;
    float listY = 72.0f;
    float cursorY = 0.0f;
    float cursorTargetY = 0.0f;
    std::int32_t keyWaitState = 0;
    std::int32_t waitIconState = 0;

    AdvTextPrinter* printer() const { return m_printer; }
    const RRef<LImageLayer>& windowPicture() const { return m_windowPicture; }
    const RRef<LImageLayer>& pageIcon() const { return m_pageIcon; }
    const RRef<LImageLayer>& waitIcon() const { return m_waitIcon; }
    const RRef<LFrameLayer>& cursorBar() const { return m_cursorBar; }
    const RRef<LFrameLayer>& choiceFrame() const { return m_choiceFrame; }
    const RRef<LTextLayer>& choiceText(std::int32_t i) const { return m_choiceTexts[i]; }

    float choiceProgress = 0.0f;
    float choiceCentreX = 640.0f;
    float choiceTop = 0.0f;
    float choiceHeight = 0.0f;
    std::int32_t defaultFramesPerCharacter = 3;
    float textSizeFactor = 1.0f;
    float defaultTextScale = 0.85f;
    std::int32_t textOffsetX = 30;
    std::int32_t textOffsetY = 2;

private:
    void startMessage(bool colour, std::int32_t kind);
    void append(std::u16string_view part);
    void lineStart();
    void frameEnd();
    bool pressed(std::uint32_t mask) const;
    bool repeated(std::uint32_t mask) const;
    bool storySkip() const;
    // One update of each activity; true when it counts as pending.
    bool updateMessage();
    void printHeader();
    void reveal();
    bool updateKeyWait();
    void updateWaitIcon();
    bool updateChoices();
    void choose();
    void applyChoiceFrame();
    void showLayer(const RRef<LImageLayer>& layer, bool visible);
    void emptyChoiceTexts();
    bool motionStart(AdvPictureSlot& slot, std::int32_t& frames, bool wait, std::uint8_t kind);
    void stepMotion(AdvPictureSlot& slot);
    void placeSlot(AdvPictureSlot& slot);
    void releaseSlot(AdvPictureSlot& slot);

    AdvWindowHost* m_host = nullptr;
    AdvTextPrinter* m_printer = nullptr;
    RRef<RSprite> m_glyphs[GLYPH_SLOTS];
    AdvPictureSlot m_pictures[PICTURE_SLOTS];
    RRef<LImageLayer> m_windowPicture;
    RRef<LImageLayer> m_pageIcon;
    RRef<LImageLayer> m_waitIcon;
    RRef<LFrameLayer> m_cursorBar;
    RRef<LFrameLayer> m_choiceFrame;
    RRef<LTextLayer> m_choiceTexts[CHOICE_CAPACITY];
    std::int32_t m_choiceInset = 0;
};
