// What the story window needs of the application, behind one seam so the window stays below the
// application's library: the script machine's run-state word, the abandon operation, story
// skipping, the first active input device, the common sound effects, the screen fade it waits
// on, the movie flag, the frame-end request and the UI sprite sheet. The application installs
// its own; tests hand in fakes.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "engine/render/sprite.h"
#include "game/ui/anime_data.h"

// The fields of one screen fade layer the window works on directly; each points into the
// application's own fade record.
struct AdvFadeFields {
    bool* covered = nullptr;
    bool* fading = nullptr;
    std::int32_t* length = nullptr;
    std::int32_t* counter = nullptr;
    RSprite* sprite = nullptr;
    bool valid() const { return covered && fading && length && counter; }
};

// The script machine's run states.
constexpr std::int32_t SCRIPT_IDLE = 0;
constexpr std::int32_t SCRIPT_RUNNING = 1;
constexpr std::int32_t SCRIPT_WAITING = 2;

class AdvWindowHost {
public:
    virtual ~AdvWindowHost() = default;
    // The machine's run state (0 idle, 1 running, 2 waiting); null while there is no machine.
    virtual std::int32_t* scriptRunState() = 0;
    // Abandons the running story script (the machine's value stack emptied).
    virtual void resetScriptVM() = 0;
    virtual bool storySkip() const = 0;
    virtual void setStorySkipAllowed(bool allowed) = 0;
    virtual void setStorySkipSpeed(float speed) = 0;
    // Edges and repeats of the first active input device.
    virtual bool inputPressed(std::uint32_t mask) = 0;
    virtual bool inputRepeated(std::uint32_t mask) = 0;
    virtual void playSe(std::int32_t id) = 0;
    // Screen fade layer 0; fields all null while it does not exist.
    virtual AdvFadeFields fadeLayer() = 0;
    virtual bool moviePlaying() = 0;
    // No further logic step in this frame.
    virtual void requestFrameEnd() = 0;
    // The UI sprite sheet of id 0; null when none.
    virtual RRef<LAnimeData> uiSheet() = 0;
};
