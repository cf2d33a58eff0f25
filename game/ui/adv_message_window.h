// The adventure message window: the story text box, owned by the application. Its first form
// records the calls and shows nothing.
#pragma once

class AdvMessageWindow {
public:
    virtual ~AdvMessageWindow();

    // Builds the window's layers.
    virtual void build();
    // Once per logic step.
    virtual void update();
    virtual void close();
};
