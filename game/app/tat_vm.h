// The story-script machine as the application hosts it: the operations the host drives and the
// value stack it resets. The program runs a stand-in that runs nothing until the script system
// gives the machine its body.
#pragma once

#include <cstddef>
#include <cstdint>

// One slot of the machine's value stack; the script system gives the words their meaning.
struct TatValue {
    std::uint32_t kind = 0;
    std::uint32_t word = 0;
    std::uint64_t bits = 0;
};

class TatVM {
public:
    // Machines live on heap 0; new answers null when it is exhausted.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    TatVM() = default;
    virtual ~TatVM() = default;
    TatVM(const TatVM&) = delete;
    TatVM& operator=(const TatVM&) = delete;

    // Makes the machine ready to load scripts; false leaves it unusable (the host then
    // registers no story commands).
    virtual bool init();
    // Gives back what the machine holds (scripts, stack, natives); the host calls it once, at
    // shutdown, before deleting the machine.
    virtual void Release();
    // True while a native function is on the call stack.
    virtual bool isInNativeCall() const;
    // Acts on a choice the player picked in the story window, if one is waiting.
    virtual void processChoiceResult();
    // Ends a wait the running script is in (story skipping).
    virtual void clearWait();
    // Runs the scripts for one logic step.
    virtual void runFrame();
    // The timed wait of the story scripts: logic steps added to the step budget (a negative
    // count taken as a huge unsigned one waits for ever).
    void addWaitFrames(std::uint64_t frames) { waitFrames += frames; }

    // Empties the value stack (top at base, no current frame, limit at base plus size) and the
    // call depth. Nothing without a stack; while a native call is on the stack it only writes
    // the refusal into the script message buffer (formatTatMessage), since the native function
    // still uses the stack.
    void resetVMStack();

    // The value stack: base null means none. size counts values; frame is the index of the
    // current call frame, -1 for none.
    TatValue* stackBase = nullptr;
    std::int32_t stackSize = 0;
    TatValue* stackTop = nullptr;
    std::int32_t stackFrame = -1;
    TatValue* stackLimit = nullptr;
    std::int32_t callDepth = 0;

    // The run state the story window drives: 0 idle, 1 running, 2 waiting for the window (its
    // waiting operations turn 1 into 2, its update turns 2 back into 1 once nothing is pending).
    std::int32_t runState = 0;
    // Logic steps of timed waiting still to run.
    std::uint64_t waitFrames = 0;
};

// The machine the program makes: the stand-in, which records its lifetime calls (init, Release)
// and runs nothing; its per-step operations stay silent so a step's record shows the
// application's passes. Null when heap 0 is exhausted.
TatVM* createTatVM();
