// The story window's messages: the start with its append rule, the header with the speaker
// line, the reveal one buffer position at a time with its escape codes, the key wait with the
// page icon, and the wait icon.
#include "game/ui/adv_message_window.h"

#include <algorithm>
#include <cmath>

#include "game/ui/image_layer.h"

namespace {

// startMessage() gives the printer this area in place of the one set by build().
constexpr std::int16_t MESSAGE_ORIGIN_X = 180;
constexpr std::int16_t MESSAGE_ORIGIN_Y = 480;
constexpr std::int16_t MESSAGE_WIDTH = 1280;
constexpr std::int16_t MESSAGE_HEIGHT = 160;

// Accepting only these ten characters keeps a code's digit within 0..9, so it can index COLOURS
// unchecked.
bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// What a "#" at index starts: its kind, its digit and how many characters it takes. A "#" needs
// two characters after it inside the text; with fewer it is dropped alone and nothing past the
// text is read.
enum class Escape { COLOUR, SPEED, KEY_WAIT, END, PAIR_WITHOUT_DIGIT, LONE_HASH };
struct EscapeCode {
    Escape kind;
    std::int32_t digit;
    std::int32_t length;
};

// "#C3" gives COLOUR with digit 3 and length 3. "#Cx" gives length 2, so the x is still printed,
// while "#x1" loses only its "#".
EscapeCode readEscape(const char16_t* text, std::int32_t index, std::int32_t length) {
    if (length - index - 1 < 2)
        return {Escape::LONE_HASH, 0, 1};
    const char16_t a = text[index + 1];
    const char16_t b = text[index + 2];
    if ((a == u'C' || a == u'S') && isDigit(b))
        return {a == u'C' ? Escape::COLOUR : Escape::SPEED, b - u'0', 3};
    if (a == u'K' && b == u'W')
        return {Escape::KEY_WAIT, 0, 3};
    if (a == u'E' && b == u'D')
        return {Escape::END, 0, 3};
    if (a == u'C' || a == u'S')
        return {Escape::PAIR_WITHOUT_DIGIT, 0, 2};
    return {Escape::LONE_HASH, 0, 1};
}

} // namespace

// Adds part and a closing 0, which textLength counts. A final newline is replaced by that 0, so
// "ab" and "ab\n" both add three units. Text beyond the buffer is dropped; if the buffer was
// already full, its last unit is overwritten with 0.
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

// Common start of both message kinds. It discards the previous text and restores the default
// speed, so an earlier "#S" does not carry over. State 1 leaves the printing to the following
// updates.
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
    // State 3 makes updateWaitIcon() hide the icon and go idle.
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
    // The name's closing 0 becomes the line break that printHeader() stops at: "Ann" and "Hi" are
    // stored as "Ann\nHi" plus a 0. Since append() always leaves at least one unit, the index is
    // valid even for an empty name.
    text[textLength - 1] = u'\n';
    append(body);
    waitScript();
}

// Kind 1 has no name in the buffer; printHeader() prints a bare newline instead, so the body still
// starts after a first line.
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

namespace {

// The pen moved by a text offset, kept as a 16-bit coordinate: a script's offset may be any
// 32-bit value, so the sum is formed in 64 bits (the pen held within 32) and then takes its
// low 16 bits.
float shiftedPen(float pen, std::int32_t offset) {
    // NaN fails the comparison with itself and becomes 0. The upper bound is the largest float
    // below 2^31.
    const float whole =
        pen == pen ? std::clamp(std::trunc(pen), -2147483648.0f, 2147483520.0f) : 0.0f;
    // 180 + 30 gives 210, but 32760 + 10 wraps to -32766.
    return static_cast<std::int16_t>(static_cast<std::int64_t>(whole) + offset);
}

} // namespace

// Runs after a newline has been printed and shifts the pen from wherever the printer left it.
void AdvMessageWindow::lineStart() {
    if (!m_printer)
        return;
    m_printer->penX = shiftedPen(m_printer->penX, textOffsetX);
    m_printer->penY = shiftedPen(m_printer->penY, textOffsetY);
}

// A new message goes through 1, 2 (only if the window was hidden), 3 for the header and 4 for the
// reveal, then 6, or 5 and 6 under story skip. States 8 and 9 close the window, and 10 pauses the
// reveal for a key. True keeps the script machine waiting.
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
        // reveal() leaves the counter at 0, so this state lasts a single update.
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
    // updateKeyWait() runs later in the same update, so the end of the wait is seen here one
    // update afterwards.
    case 10:
        if (keyWaitState == 0)
            messageState = 4;
        return true;
    default:
        messageState = 0;
        return false;
    }
}

// Prints the whole name line in one update and leaves readIndex at the body. The name uses scale
// 1; the body's scale and colour are set afterwards, so a "#C" in the name does not reach the
// body.
void AdvMessageWindow::printHeader() {
    if (m_printer)
        m_printer->setColor(COLOURS[0]);
    if (messageKind == 0) {
        while (readIndex < textLength) {
            const char16_t c = text[readIndex];
            if (c == u'#') {
                // The name line handles its colours and skips the other codes; "#ED" is not
                // one here, so its "#" goes alone.
                const EscapeCode code = readEscape(text, readIndex, textLength);
                if (code.kind == Escape::COLOUR && m_printer)
                    m_printer->setColor(COLOURS[code.digit]);
                readIndex += code.kind == Escape::END ? 1 : code.length;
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
    // A full counter lets the first body character appear at the next update without a delay.
    characterCounter = framesPerCharacter;
    messageState = 4;
    if (m_printer) {
        m_printer->scaleX = m_printer->scaleY = defaultTextScale * textSizeFactor;
        m_printer->setColor(colourFlag ? COLOURS[1] : COLOURS[0]);
    }
}

// Handles one character or code per due update. When fast, it loops until a nonzero speed code, a
// key wait, "#ED" or the end of the text. At 3 frames per character the counter runs 1, 2, 3
// before each character.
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
            const EscapeCode code = readEscape(text, readIndex, textLength);
            readIndex += code.length;
            switch (code.kind) {
            case Escape::COLOUR:
                if (m_printer)
                    m_printer->setColor(COLOURS[code.digit]);
                break;
            case Escape::SPEED:
                if (code.digit == 0) {
                    // "#S0" makes only the rest of this call fast; framesPerCharacter keeps its
                    // value.
                    fast = true;
                    break;
                }
                framesPerCharacter = code.digit;
                // The counter is not reset: if it stood at 3 when "#S5" was read, the next
                // character comes two updates later.
                return;
            case Escape::KEY_WAIT:
                // readIndex is already past the code, so the reveal resumes right after it once
                // the wait ends.
                frameEnd();
                messageState = 10;
                keyWaitState = 1;
                return;
            case Escape::END:
                messageState = 0;
                return;
            default:
                break;
            }
        } else {
            if (m_printer)
                m_printer->putChar(c);
            if (c == u'\n')
                lineStart();
            ++readIndex;
            characterCounter = 0;
        }
        // A colour code or dropped "#" leaves the counter full, so it costs one update and no
        // further delay.
        if (!fast)
            return;
    }
}

// Goes from 1 (start) to 2 (wait for input) to 4 (end). Input seen in state 2 takes effect at the
// next update, which hides the page icon and answers false.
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
        // INPUT_START is also part of INPUT_ADVANCE, so this press resets the script machine and
        // ends the wait as well.
        if (pressed(INPUT_START) && m_host)
            m_host->resetScriptVM();
        if (pressed(INPUT_ADVANCE) || storySkip())
            keyWaitState = 4;
        break;
    default:
        // State 4 (and any other) ends the wait.
        showLayer(m_pageIcon, false);
        keyWaitState = 0;
        // A size factor lasts only until a key wait ends; text after it prints at the default
        // scale.
        textSizeFactor = 1.0f;
        if (m_printer)
            m_printer->scaleX = m_printer->scaleY = defaultTextScale;
        pending = false;
        break;
    }
    // Eight cells of 32 pixels, each held for eight counts: counter 20 gives cell 2 at x 64. The
    // wait icon shares this counter.
    if (m_pageIcon)
        m_pageIcon->setSourceRectI(32 * ((iconFrameCounter / 8) % 8), 0, 32, 64);
    ++iconFrameCounter;
    return pending;
}

// State 1 shows the icon, 2 animates it and any other hides it. It returns nothing because the
// icon never holds the script machine.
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
