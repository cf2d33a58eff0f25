// The story window's messages: the start with its append rule, the header with the speaker
// line, the reveal one buffer position at a time with its escape codes, the key wait with the
// page icon, and the wait icon.
#include "game/ui/adv_message_window.h"

#include <cmath>

#include "game/ui/image_layer.h"

namespace {

constexpr std::int16_t MESSAGE_ORIGIN_X = 180;
constexpr std::int16_t MESSAGE_ORIGIN_Y = 480;
constexpr std::int16_t MESSAGE_WIDTH = 1280;
constexpr std::int16_t MESSAGE_HEIGHT = 160;

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

void AdvMessageWindow::append(std::u16string_view part) {
    // The last unit is kept for the closing 0.
    std::size_t copied = 0;
    while (copied < part.size() && textLength < BUFFER_SIZE - 1)
        text[textLength++] = part[copied++];
    if (copied == part.size() && copied > 0 && part.back() == u'\n')
        text[textLength - 1] = 0;
    else if (textLength < BUFFER_SIZE)
        text[textLength++] = 0;
    else
        text[BUFFER_SIZE - 1] = 0;
}

void AdvMessageWindow::startMessage(bool colour, std::int32_t kind) {
    if (m_printer) {
        m_printer->clear();
        m_printer->originX = MESSAGE_ORIGIN_X;
        m_printer->originY = MESSAGE_ORIGIN_Y;
        m_printer->width = MESSAGE_WIDTH;
        m_printer->height = MESSAGE_HEIGHT;
        m_printer->penX = MESSAGE_ORIGIN_X;
        m_printer->penY = MESSAGE_ORIGIN_Y;
        m_printer->scaleX = m_printer->scaleY = 1.0f;
    }
    textLength = 0;
    readIndex = 0;
    characterCounter = 0;
    waitIconState = 3;
    messageState = 1;
    showLayer(m_pageIcon, false);
    framesPerCharacter = defaultFramesPerCharacter;
    colourFlag = colour;
    messageKind = kind;
}

void AdvMessageWindow::showNameMessage(std::u16string_view name, std::u16string_view body,
                                       bool colour) {
    startMessage(colour, 0);
    append(name);
    text[textLength - 1] = u'\n';
    append(body);
    waitScript();
}

void AdvMessageWindow::showGuideMessage(std::u16string_view body, bool colour) {
    startMessage(colour, 1);
    append(body);
    waitScript();
}

void AdvMessageWindow::clearMessage() {
    if (m_printer)
        m_printer->clear();
    textLength = 0;
    readIndex = 0;
    messageState = 8;
    waitScript();
}

void AdvMessageWindow::lineStart() {
    if (!m_printer)
        return;
    m_printer->penX = static_cast<std::int16_t>(static_cast<std::int32_t>(std::trunc(m_printer->penX)) + textOffsetX);
    m_printer->penY = static_cast<std::int16_t>(static_cast<std::int32_t>(std::trunc(m_printer->penY)) + textOffsetY);
}

bool AdvMessageWindow::updateMessage() {
    switch (messageState) {
    case 1:
        if (!shown) {
            showLayer(m_windowPicture, true);
            messageState = 2;
        } else {
            messageState = 3;
        }
        return true;
    case 2:
        messageState = 3;
        return true;
    case 3:
        printHeader();
        return true;
    case 4:
        reveal();
        return true;
    case 5:
        if (++characterCounter >= 1) {
            characterCounter = 0;
            frameEnd();
            messageState = 6;
        }
        return true;
    case 6:
        messageState = 0;
        return false;
    case 8:
        if (shown) {
            showLayer(m_windowPicture, true);
            messageState = 9;
        } else {
            messageState = 0;
            showLayer(m_windowPicture, false);
            shown = false;
        }
        return true;
    case 9:
        messageState = 0;
        showLayer(m_windowPicture, false);
        shown = false;
        return true;
    case 10:
        if (keyWaitState == 0)
            messageState = 4;
        return true;
    default:
        messageState = 0;
        return false;
    }
}

void AdvMessageWindow::printHeader() {
    if (m_printer)
        m_printer->setColor(COLOURS[0]);
    if (messageKind == 0) {
        while (readIndex < textLength) {
            const char16_t c = text[readIndex];
            if (c == u'#') {
                // A "#" needs two characters after it inside the text.
                if (textLength - readIndex - 1 < 2) {
                    readIndex += 1;
                    continue;
                }
                const char16_t a = text[readIndex + 1];
                const char16_t b = text[readIndex + 2];
                if (a == u'C' && isDigit(b)) {
                    if (m_printer)
                        m_printer->setColor(COLOURS[b - u'0']);
                    readIndex += 3;
                } else if ((a == u'S' && isDigit(b)) || (a == u'K' && b == u'W')) {
                    readIndex += 3;
                } else if (a == u'C' || a == u'S') {
                    readIndex += 2;
                } else {
                    readIndex += 1;
                }
                continue;
            }
            if (m_printer)
                m_printer->putChar(c);
            ++readIndex;
            if (c == u'\n')
                break;
        }
    } else if (m_printer) {
        m_printer->putChar(u'\n');
    }
    lineStart();
    frameEnd();
    characterCounter = framesPerCharacter;
    messageState = 4;
    if (m_printer) {
        m_printer->scaleX = m_printer->scaleY = defaultTextScale * textSizeFactor;
        m_printer->setColor(colourFlag ? COLOURS[1] : COLOURS[0]);
    }
}

void AdvMessageWindow::reveal() {
    shown = true;
    ++characterCounter;
    bool fast = pressed(INPUT_ADVANCE) || storySkip();
    if (characterCounter < framesPerCharacter && !fast)
        return;
    for (;;) {
        if (readIndex >= textLength) {
            frameEnd();
            characterCounter = 0;
            messageState = storySkip() ? 5 : 6;
            return;
        }
        const char16_t c = text[readIndex];
        if (c == u'#') {
            if (textLength - readIndex - 1 < 2) {
                readIndex += 1;
            } else {
                const char16_t a = text[readIndex + 1];
                const char16_t b = text[readIndex + 2];
                if (a == u'C' && isDigit(b)) {
                    if (m_printer)
                        m_printer->setColor(COLOURS[b - u'0']);
                    readIndex += 3;
                } else if (a == u'S' && isDigit(b)) {
                    readIndex += 3;
                    if (b == u'0') {
                        fast = true;
                    } else {
                        framesPerCharacter = b - u'0';
                        return;
                    }
                } else if (a == u'K' && b == u'W') {
                    frameEnd();
                    readIndex += 3;
                    messageState = 10;
                    keyWaitState = 1;
                    return;
                } else if (a == u'E' && b == u'D') {
                    readIndex += 3;
                    messageState = 0;
                    return;
                } else if (a == u'C' || a == u'S') {
                    readIndex += 2;
                } else {
                    readIndex += 1;
                }
            }
        } else {
            if (m_printer)
                m_printer->putChar(c);
            if (c == u'\n')
                lineStart();
            ++readIndex;
            characterCounter = 0;
        }
        if (!fast)
            return;
    }
}

bool AdvMessageWindow::updateKeyWait() {
    bool pending = true;
    switch (keyWaitState) {
    case 1:
        if (waitIconState != 0)
            showLayer(m_pageIcon, true);
        keyWaitState = 2;
        break;
    case 2:
        if (m_printer)
            m_printer->setVisible(true);
        showLayer(m_pageIcon, true);
        showLayer(m_windowPicture, true);
        if (pressed(INPUT_START) && m_host)
            m_host->resetScriptVM();
        if (pressed(INPUT_ADVANCE) || storySkip())
            keyWaitState = 4;
        break;
    default:
        // State 4 (and any other) ends the wait.
        showLayer(m_pageIcon, false);
        keyWaitState = 0;
        textSizeFactor = 1.0f;
        if (m_printer)
            m_printer->scaleX = m_printer->scaleY = defaultTextScale;
        pending = false;
        break;
    }
    if (m_pageIcon)
        m_pageIcon->setSourceRectI(32 * ((iconFrameCounter / 8) % 8), 0, 32, 64);
    ++iconFrameCounter;
    return pending;
}

void AdvMessageWindow::updateWaitIcon() {
    switch (waitIconState) {
    case 1:
        showLayer(m_waitIcon, true);
        waitIconState = 2;
        break;
    case 2:
        if (m_waitIcon)
            m_waitIcon->setSourceRectI(32 * ((iconFrameCounter / 8) % 8), 0, 32, 36);
        ++iconFrameCounter;
        break;
    default:
        showLayer(m_waitIcon, false);
        waitIconState = 0;
        break;
    }
}
