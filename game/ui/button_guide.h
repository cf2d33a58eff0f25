// The button guide: the strip that shows which button does what on the current screen. Its
// first form records its construction and destruction and shows nothing.
#pragma once

class ButtonGuide {
public:
    ButtonGuide();
    virtual ~ButtonGuide();
    ButtonGuide(const ButtonGuide&) = delete;
    ButtonGuide& operator=(const ButtonGuide&) = delete;
};
