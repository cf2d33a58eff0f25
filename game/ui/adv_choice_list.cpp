// The story window's choice list: up to ten entries in a nine-piece frame that opens over ten
// updates, a blinking cursor bar moved by the directions, confirmation, and ten updates to close.
// The 1-based result stays in the window for the script machine.
#include "game/ui/adv_message_window.h"

#include <algorithm>

#include "game/ui/frame_layer.h"
#include "game/ui/image_layer.h"
#include "game/ui/text_layer.h"

namespace {

// Centred on x 640, the frame spans 336 to 944. The cursor bar is 576 wide and starts at 352,
// which leaves 16 on each side of it.
constexpr float FRAME_WIDTH = 608.0f;
constexpr float CHOICE_PITCH = 32.0f;
constexpr float LIST_CENTRE_Y = 360.0f;
constexpr float PROGRESS_STEP = 0.1f;
// The progress counts in tenths; this absorbs the float sum's rounding.
constexpr float PROGRESS_EPSILON = 1e-4f;

} // namespace

void AdvMessageWindow::emptyChoiceTexts() {
    for (RRef<LTextLayer>& choice : m_choiceTexts)
        if (choice && !choice->text().empty())
            choice->clearText();
}

void AdvMessageWindow::clearChoices() {
    listX = 88.0f;
    listY = 72.0f;
    emptyChoiceTexts();
}

// Entries may come in any order; an index outside 0..9 is ignored. The text stays hidden until the
// frame has opened, and runChoices() sets its final place.
void AdvMessageWindow::addChoice(std::int32_t n, std::u16string_view choice) {
    if (n < 0 || n >= CHOICE_CAPACITY)
        return;
    // The count follows the highest index, not the number of calls: entry 4 raises a smaller count
    // to 5.
    choiceCount = std::max(choiceCount, n + 1);
    const RRef<LTextLayer>& layer = m_choiceTexts[n];
    if (!layer)
        return;
    layer->setPosition(listX + 32.0f, listY + CHOICE_PITCH * static_cast<float>(n) - 2.0f);
    layer->setColor(1.0f, 1.0f, 1.0f, 1.0f);
    layer->setText(choice);
    layer->setVisible(false);
}

// Sizes the frame and arms the states that updateChoices() steps. Call it after the addChoice()
// calls, because the layout depends on choiceCount. Ten entries give height 11 * 32 = 352, top 360
// - 176 = 184 and a first row at 184 + 16 = 200.
void AdvMessageWindow::runChoices() {
    choiceState = 1;
    choiceResult = 0;
    cursor = 0;
    if (m_cursorBar) {
        m_cursorBar->setSize(576.0f, 32.0f);
        m_cursorBar->setTopLeft(0.0f, 600.0f);
    }
    if (choiceCount > 2) {
        choiceHeight = static_cast<float>(choiceCount + 1) * CHOICE_PITCH;
        m_choiceInset = 16;
    } else {
        // Two rows take 64, and an inset of 32 above and below makes 128, the same height that
        // three entries get.
        choiceHeight = 128.0f;
        m_choiceInset = 32;
    }
    if (m_choiceFrame)
        m_choiceFrame->setSize(FRAME_WIDTH, choiceHeight);
    choiceTop = LIST_CENTRE_Y - choiceHeight / 2.0f;
    listY = choiceTop + static_cast<float>(m_choiceInset);
    choiceCentreX = 640.0f;
    listX = 352.0f;
    // addChoice() placed the texts from the previous listX and listY, so they have to move with
    // the new origin.
    for (std::int32_t i = 0; i < choiceCount && i < CHOICE_CAPACITY; ++i)
        if (m_choiceTexts[i])
            m_choiceTexts[i]->setPosition(listX + 32.0f,
                                          listY + CHOICE_PITCH * static_cast<float>(i) - 2.0f);
    waitScript();
}

// Widens the frame from a fifth of its width while it fades in. The x minus half the full width is
// the left edge of the scaled frame centred on choiceCentreX: at progress 0, 640 - 60.8 + 304 =
// 883.2 gives the edge 579.2 for a width of 121.6.
void AdvMessageWindow::applyChoiceFrame() {
    if (!m_choiceFrame)
        return;
    const float* colour = m_choiceFrame->color();
    m_choiceFrame->setColor(colour[0], colour[1], colour[2], choiceProgress);
    const float d = 0.8f * choiceProgress + 0.2f;
    m_choiceFrame->setScale(d, 1.0f);
    m_choiceFrame->setPosition(choiceCentreX - d * FRAME_WIDTH / 2.0f + FRAME_WIDTH / 2.0f,
                               choiceTop + choiceHeight / 2.0f);
}

// States run 1 (prepare), 2 (open), 3 (choose), 4 (confirmed), 6 (close), then 0. The answer is
// true even in the step that reaches 0, so the script machine resumes one update later at the
// earliest.
bool AdvMessageWindow::updateChoices() {
    switch (choiceState) {
    case 1:
        choiceProgress = 0.0f;
        applyChoiceFrame();
        if (m_choiceFrame)
            m_choiceFrame->setVisible(true);
        cursorY = cursorTargetY = 600.0f;
        choiceState = 2;
        break;
    case 2:
        choiceProgress += PROGRESS_STEP;
        if (choiceProgress >= 1.0f - PROGRESS_EPSILON)
            choiceProgress = 1.0f;
        applyChoiceFrame();
        if (choiceProgress >= 1.0f) {
            for (RRef<LTextLayer>& choice : m_choiceTexts)
                if (choice)
                    choice->setVisible(true);
            choiceState = 3;
        }
        break;
    case 3:
        choose();
        break;
    // State 5 closes the list like state 4 but leaves choiceResult alone; its texts are emptied
    // only when state 6 ends.
    case 4:
    case 5:
        if (choiceState == 4) {
            if (m_cursorBar)
                m_cursorBar->setVisible(false);
            choiceResult = cursor;
            emptyChoiceTexts();
        }
        choiceProgress = 1.0f;
        applyChoiceFrame();
        if (m_choiceFrame)
            m_choiceFrame->setVisible(true);
        choiceState = 6;
        break;
    case 6:
        choiceProgress -= PROGRESS_STEP;
        if (choiceProgress <= PROGRESS_EPSILON)
            choiceProgress = 0.0f;
        applyChoiceFrame();
        if (choiceProgress <= 0.0f) {
            choiceState = 0;
            clearChoices();
        }
        break;
    default:
        choiceState = 0;
        break;
    }
    return true;
}

void AdvMessageWindow::choose() {
    if (shown) {
        showLayer(m_windowPicture, true);
        if (m_printer)
            m_printer->setVisible(true);
    }
    for (RRef<LTextLayer>& choice : m_choiceTexts)
        if (choice)
            choice->setVisible(true);
    if (m_choiceFrame)
        m_choiceFrame->setVisible(true);
    if (m_cursorBar)
        m_cursorBar->setVisible(true);

    const std::int32_t before = cursor;
    // With no entries the range is still 1..1, so the cursor cannot wrap to 0, which means nothing
    // is selected.
    const std::int32_t last = std::max(choiceCount, 1);
    // Wrapping also asks pressed(), so a repeat alone stops at the first or last entry.
    if (cursor != 0) {
        if (repeated(INPUT_UP)) {
            if (cursor > 1)
                --cursor;
            else if (pressed(INPUT_UP))
                cursor = last;
        } else if (repeated(INPUT_DOWN)) {
            if (cursor < last)
                ++cursor;
            else if (pressed(INPUT_DOWN))
                cursor = 1;
        } else if (repeated(INPUT_LEFT)) {
            cursor = 1;
        } else if (repeated(INPUT_RIGHT)) {
            cursor = last;
        }
    } else {
        if (repeated(INPUT_UP | INPUT_DOWN | INPUT_LEFT))
            cursor = 1;
        else if (repeated(INPUT_RIGHT))
            cursor = last;
        // The bar starts right on its row; otherwise it would slide in from y 600.
        if (cursor != 0)
            cursorY = cursorTargetY = listY + CHOICE_PITCH * static_cast<float>(cursor - 1);
    }

    // Testing the cursor from before this update means a first direction and a confirmation in the
    // same update only select. Later, a move made together with the confirmation counts, and only
    // the confirm sound plays.
    if (before != 0 && pressed(INPUT_CONFIRM)) {
        choiceState = 4;
        if (m_host)
            m_host->playSe(SE_CONFIRM);
    } else if (cursor != before && m_host) {
        m_host->playSe(SE_CURSOR);
    }

    if (cursor != 0) {
        cursorTargetY = listY + CHOICE_PITCH * static_cast<float>(cursor - 1);
        // Each update halves the remaining distance: from 200 to a target of 232 the bar goes to
        // 216, 224, 228.
        cursorY -= (cursorY - cursorTargetY) * 0.5f;
        if (m_cursorBar) {
            m_cursorBar->setTopLeft(listX, cursorY);
            m_cursorBar->setVisible(true);
        }
    } else if (m_cursorBar) {
        m_cursorBar->setVisible(false);
    }
}
