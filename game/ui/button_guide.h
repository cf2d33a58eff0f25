// The button guide: the strip that shows which button does what on the current screen. Its
// first form records its construction and destruction and shows nothing.
#pragma once

class ButtonGuide {
public:
    ButtonGuide();
    virtual ~ButtonGuide();
    ButtonGuide(const ButtonGuide&) = delete;
    ButtonGuide& operator=(const ButtonGuide&) = delete;

    // Clears the caption, hides the strip and its caption and empties the saved captions; the
    // mode driver calls it whenever a game mode ends.
    virtual void clear();
};
