// The story-script machine: its name tables, natives, loaded and pending scripts, globals, the
// value stack with its call frames, the run state, waits, jump request, choices and the
// read-history hook. The application owns one for the whole run.
#pragma once

#include <array>
#include <bitset>
#include <deque>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/script/tat_image.h"
#include "game/script/tat_name_table.h"
#include "game/script/tat_stack.h"
#include "game/script/tat_value.h"
#include "game/script/tat_vm_host.h"

class TatVM;
struct TatInterpreter;

// A native function; the machine ignores its answer.
using TatNative = std::int32_t (*)(TatVM&);

struct TatNativeEntry {
    std::u16string name;
    TatNative entry = nullptr;
};

// Run states.
constexpr std::int32_t TATVM_IDLE = 0;
constexpr std::int32_t TATVM_RUNNING = 1;
constexpr std::int32_t TATVM_WAITING = 2;

// Jump requests.
constexpr std::uint8_t JUMP_NONE = 0;
constexpr std::uint8_t JUMP_LABEL = 1;
constexpr std::uint8_t JUMP_SCRIPT = 2;

// At most this many scripts are loaded (ids 0..254; 255 is the natives' script index), and
// this many compiled in advance for script jumps.
constexpr std::size_t TAT_MAX_SCRIPTS = 255;
constexpr std::size_t TAT_MAX_PENDING_SCRIPTS = 5;
constexpr std::size_t TAT_GLOBAL_ROOM = 256;
constexpr std::size_t TAT_READ_SET_BITS = 512;
// Instructions one interpret call may run before the machine stops as stuck: far above any
// story step, which runs a few hundred between two waits.
constexpr std::uint32_t TAT_DEFAULT_INSTRUCTION_BUDGET = 1000000;

struct TatChoice {
    std::int32_t key = 0;
    // Empty: the current script.
    std::u16string scriptPath;
    std::u16string label;
};

// Which call sites of which scripts the player has read. No part of the program installs one;
// tests do.
struct TatReadHistory {
    struct Record {
        std::u16string fileName;
        std::vector<std::int32_t> callSites;
    };
    std::vector<Record> records;
    // One set a record, parallel to records.
    std::vector<std::bitset<TAT_READ_SET_BITS>> readSets;
};

// An argument's text: a view into the image for a string (nothing allocated), else the text
// form, held here on the heap so that moving one copies a view and a pointer only.
class TatText {
public:
    TatText() = default;
    static TatText view(std::u16string_view text) {
        TatText t;
        t.m_view = text;
        return t;
    }
    static TatText own(std::u16string text) {
        TatText t;
        t.m_own = std::make_unique<std::u16string>(std::move(text));
        t.m_view = *t.m_own;
        return t;
    }
    std::u16string_view text() const { return m_view; }
    operator std::u16string_view() const { return m_view; }
    bool empty() const { return m_view.empty(); }
    bool operator==(std::u16string_view other) const { return m_view == other; }

private:
    std::u16string_view m_view;
    // The printed form m_view shows, when not a view into an image.
    std::unique_ptr<std::u16string> m_own;
};

class TatVM {
public:
    // Machines live on heap 0; new answers null when it is exhausted.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    TatVM();
    virtual ~TatVM();
    TatVM(const TatVM&) = delete;
    TatVM& operator=(const TatVM&) = delete;

    // ---- what the host drives (virtual, so the application's tests can stand in) ----

    // Releases what the machine holds, then makes it usable: an empty stack, no natives, no
    // scripts, no globals. False when the release is refused (nothing changes).
    virtual bool init();
    // Returns the machine to its empty state; refused, with its message, while a native is an
    // enclosing caller on the stack.
    virtual bool Release();
    // True while a native has a script function running above it (the top frame itself is
    // not examined).
    virtual bool isInNativeCall() const;
    // Acts on a choice the player picked in the story window, if one is waiting.
    virtual void processChoiceResult();
    // Ends a timed wait (story skipping).
    virtual void clearWait();
    // Runs the scripts for one logic step.
    virtual void runFrame();

    // ---- control ----

    // Binds the name to the new native (n << 12) | 0xFFB; a later registration wins.
    void registerNative(std::u16string_view name, TatNative entry);
    // Empties the stack and makes the machine idle; refused with its message in a native call.
    void resetVMStack();
    // The id of the loaded script with exactly that path; else the path compiled (through the
    // source reader) and registered: its id, or -1 when it does not compile or 255 scripts are
    // loaded. A compile that stops emitting code at an error still loads; its path and error
    // count are reported. Refused (-1) while a script runs.
    std::int32_t loadScript(std::u16string_view path);
    // Starts a loaded script's main function and runs it until it waits or ends (a running
    // machine's stack is reset first); false for an id that is not loaded, and while a script
    // runs.
    bool startScript(std::int32_t id);
    // Calls the function word on top of the stack from the host side: the caller is the top
    // frame's function, or the host without a frame. A script function runs at once.
    void callTop();
    // A jump to a label of the running script, taken before the next instruction.
    void requestLabelJump(std::u16string_view label);
    // A jump to a label of another script, taken by the next runFrame.
    void requestScriptJump(std::u16string_view path, std::u16string_view label);
    // The script jump: the pending record of the path becomes script 0 (every loaded script
    // destroyed) with its main function entered, the machine running; false, the machine
    // stopped, when no record of that path is pending.
    bool switchScript(std::u16string_view path);
    // True while interpret runs code: a native then must not load, start, unload, reset,
    // init or release scripts, since they free the code it runs on; those operations refuse.
    bool interpreting() const { return m_interpreting; }
    const std::u16string& jumpPath() const { return m_jumpPath; }
    const std::u16string& jumpLabel() const { return m_jumpLabel; }

    // ---- the interpreter ----

    // Runs the current code until the script waits, ends, asks for another script, faults or
    // spends its instruction budget.
    void interpret();
    // Builds a frame for the function word on top of the stack, above its argc arguments;
    // false (the stack fault raised) when the stack has no room for the header.
    bool enterFunction(TatValue caller, std::int32_t returnOffset, std::int32_t argc,
                       std::int32_t results);
    // Removes the top frame, leaving exactly its result count of values for the caller, and
    // returns to the caller's code.
    void leaveFunction();
    // INDEX: the element of an array word, null for anything else.
    TatValue opIndex(TatValue array, TatValue index) const;
    TatValue arrayElement(TatValue array, TatValue index) const;
    // RESOLVE: the function word bound to a string word's text; null (with its message when
    // the text is unbound) otherwise.
    TatValue opResolve(TatValue name);
    // Instructions per interpret call before the machine stops; at least 1.
    void setInstructionBudget(std::uint32_t budget) { m_instructionBudget = budget ? budget : 1; }
    std::uint32_t instructionBudget() const { return m_instructionBudget; }
    // The window's side of the frame wait; not owned, none calls nothing.
    void setHost(TatVMHost* host) { m_host = host; }
    TatVMHost* host() const { return m_host; }
    // The running code: script index (255 for the host), function index, and the program
    // counter (-1 without code).
    std::int32_t currentScript() const { return m_currentScript; }
    std::int32_t currentFunction() const { return m_currentFunction; }
    std::int32_t programCounter() const;
    // Raised by every change of the function name table; RESOLVE's cache follows it.
    std::uint64_t nameGeneration() const { return m_nameGeneration; }
    // Destroys every loaded script, empties the stack (idle) and removes the bindings that name
    // script functions, binding each native again by name in registration order: a binding
    // into a freed script would otherwise reach whatever script takes its id next. Natives and
    // globals stay.
    void unloadScripts();
    // After a stack fault, once control is back with the interpreter: an empty stack, no jump
    // request, no wait, no choices, idle.
    void stopOnFault();
    bool stackFault() const { return m_stackFault; }

    // ---- values ----

    // 0 equal, 1 left greater, -1 left less, -2 incomparable.
    std::int32_t compare(TatValue left, TatValue right) const;
    static TatValue opAdd(TatValue left, TatValue right);
    static TatValue opSub(TatValue left, TatValue right);
    static TatValue opMul(TatValue left, TatValue right);
    static TatValue opDiv(TatValue left, TatValue right);
    static TatValue opMod(TatValue left, TatValue right);
    static TatValue opBitAnd(TatValue left, TatValue right);
    static TatValue opBitOr(TatValue left, TatValue right);
    static TatValue opBitXor(TatValue left, TatValue right);
    static TatValue opShiftLeft(TatValue left, TatValue right);
    static TatValue opShiftRight(TatValue left, TatValue right);
    static TatValue opBitNot(TatValue value);
    std::u16string printValue(TatValue word) const;
    // A string word's text, or none when its script or entry does not exist.
    std::optional<std::u16string_view> stringText(TatValue word) const;

    // ---- the top frame ----

    // Positions 1..n from the frame base or -n..-1 from the top; others address nothing:
    // value answers null, setValue does nothing, valueText answers "".
    TatValue value(std::int32_t position) const;
    // Story commands read every argument this way, so the common case is taken here inline:
    // an argument counted from the base that is a string of the running script, whose image
    // is the current one (one mask tests the tag and the script index together; without a
    // current image no word matches).
    TatText valueText(std::int32_t position) const {
        if (m_stack && std::uint32_t(position - 1) < std::uint32_t(m_stack->top + 1)) {
            const TatValue word = m_stack->words[std::size_t(m_stack->base + position - 1)];
            if ((word & 0xFFFu) == m_currentStringBits)
                if (const auto text = m_currentImage->string(tatEntryIndex(word)))
                    return TatText::view(*text);
        }
        return valueTextOf(position);
    }
    // valueText as a view, for story commands: a string of an image is a view into its pool;
    // any other value's text form is held by the machine, one per position, until that
    // position is next read this way.
    std::u16string_view valueView(std::int32_t position) const {
        if (m_stack && std::uint32_t(position - 1) < std::uint32_t(m_stack->top + 1)) {
            const TatValue word = m_stack->words[std::size_t(m_stack->base + position - 1)];
            if ((word & 0xFFFu) == m_currentStringBits)
                if (const auto text = m_currentImage->string(tatEntryIndex(word)))
                    return *text;
        }
        return valueViewOf(position);
    }
    void setValue(std::int32_t position, TatValue word);
    // The frame then holds exactly n values, new ones null.
    void setTop(std::int32_t count);
    // Inline: story commands read it for every argument they walk.
    std::int32_t valueCount() const { return m_stack ? m_stack->top + 1 : 0; }
    TatValue peekTop() const;
    // Past the stack's last word nothing is written and the stack fault is raised.
    void push(TatValue word);
    void pop(std::int32_t count = 1);
    // The frame level frames below the top (0 = top); none on an empty stack or below a
    // bottom frame.
    std::optional<TatFrame> frameAt(std::int32_t level) const;
    TatStack* stack() { return m_stack.get(); }
    const TatStack* stack() const { return m_stack.get(); }
    // Inserts slots into the stack, raising the stack fault when there is no room.
    bool insertSlots(std::int32_t at, std::int32_t count);

    // ---- globals and scripts ----

    TatValue global(std::u16string_view name) const;
    std::int32_t defineGlobal(std::u16string_view name);
    // A global by slot: null for a slot that does not exist, which a store leaves alone.
    TatValue globalAt(std::int32_t slot) const;
    void setGlobal(std::int32_t slot, TatValue word);
    // Loads a record with an image: its id, or -1 (the record is destroyed) when 255 scripts
    // are loaded or it has no image.
    std::int32_t registerScript(std::unique_ptr<TatScriptRecord> record);
    TatScriptRecord* findScript(std::u16string_view path) const;
    TatScriptRecord* script(std::int32_t id) const;
    std::size_t scriptCount() const { return m_scripts.size(); }
    TatScriptRecord* findPendingScript(std::u16string_view path) const;
    // Appends it (id = its position) when fewer than 5 are pending; otherwise it is destroyed.
    bool addPendingScript(std::unique_ptr<TatScriptRecord> record);
    void freePendingScripts();
    std::size_t pendingCount() const { return m_pending.size(); }
    const TatNameTable& functionNames() const { return m_functionNames; }
    const std::vector<TatNativeEntry>& natives() const { return m_natives; }
    std::size_t globalCount() const { return m_globals.size(); }

    // ---- state ----

    void suspend();
    void resume();
    void addWaitFrames(std::uint64_t frames) { m_waitFrames += frames; }
    std::uint64_t waitFrames() const { return m_waitFrames; }
    // Replaces the entry with that key, or appends one; no path: the current script.
    void setChoice(std::int32_t key, std::u16string_view scriptPath, std::u16string_view label);
    void clearChoices() { m_choices.clear(); }
    void setChoicePending() { m_choicePending = true; }
    bool choicePending() const { return m_choicePending; }
    const std::vector<TatChoice>& choices() const { return m_choices; }
    bool alreadyRead() const { return m_alreadyRead; }
    std::uint8_t jumpRequest() const { return m_jumpRequest; }

    // The read history is not owned; only tests install one.
    void setReadHistory(TatReadHistory* history) { m_readHistory = history; }
    // Chooses the record of the script's file name (after the last '/').
    void chooseReadHistory(std::u16string_view sourcePath);
    // Whether the call site at that code offset was read before; marks it read. The answer
    // becomes the already-read flag.
    bool checkReadHistory(std::int32_t callOffset);

    // The run state word; the story window reads and writes it through the host.
    std::int32_t state = TATVM_IDLE;

private:
    friend struct TatInterpreter;

    // The running script's image (m_currentScript set first), or none.
    void setCurrentImage(TatImage* image) {
        m_currentImage = image;
        m_currentStringBits =
            image ? tatReference(TAT_STRING, std::uint32_t(m_currentScript), 0) : 0;
    }
    // Makes the caller word's function the running one (the host for script index 255).
    void returnTo(TatValue caller, std::int32_t returnOffset);
    // Step 6 of a frame: one frame of a timed wait counted down.
    void countDownWait();
    // Takes a label request; false when the interpreter must not run on (a script request or
    // a waiting machine).
    bool takeRequests();

    // Release without its record: refused with its message in a native call.
    bool releaseOutsideNativeCall();
    // True, with a message naming the operation, while a script runs.
    bool refusedWhileInterpreting(const char16_t* operation) const;
    // Back to the empty state.
    void releaseState();
    void raiseStackFault(const char16_t* operation);
    // Where a position of the top frame lies in the buffer; -1 for none.
    std::int32_t slotOf(std::int32_t position) const {
        if (!m_stack)
            return -1;
        const std::int32_t n = m_stack->top + 1;
        if (position >= 1 && position <= n)
            return m_stack->base + position - 1;
        if (position <= -1 && position >= -n)
            return m_stack->base + n + position;
        return -1;
    }
    // valueText in every other case.
    TatText valueTextOf(std::int32_t position) const;
    // valueView in every other case.
    std::u16string_view valueViewOf(std::int32_t position) const;
    void bindNative(std::size_t index);

    TatNameTable m_functionNames;
    std::vector<TatNativeEntry> m_natives;
    std::vector<std::unique_ptr<TatScriptRecord>> m_scripts;
    TatNameTable m_globalNames;
    std::vector<TatValue> m_globals;
    std::unique_ptr<TatStack> m_stack;
    // state, declared public above, comes here.
    bool m_alreadyRead = false;
    TatReadHistory* m_readHistory = nullptr;
    std::int32_t m_readRecord = 0;
    std::int32_t m_currentScript = static_cast<std::int32_t>(TAT_NATIVE_SCRIPT);
    std::int32_t m_currentFunction = static_cast<std::int32_t>(TAT_HOST_FUNCTION);
    // Set through setCurrentImage only, which keeps m_currentStringBits beside it.
    TatImage* m_currentImage = nullptr;
    // The tag and script index of the current image's string words; 0 (no word's) without one.
    TatValue m_currentStringBits = 0;
    // valueView's text forms of values that are not image strings, by position - 1.
    // A deque, so growing it leaves the texts already handed out in place.
    mutable std::deque<std::u16string> m_printedValues;
    TatDataBuffer* m_currentCode = nullptr;
    std::uint8_t m_jumpRequest = JUMP_NONE;
    std::u16string m_jumpPath;
    std::u16string m_jumpLabel;
    std::vector<TatChoice> m_choices;
    std::vector<std::unique_ptr<TatScriptRecord>> m_pending;
    bool m_choicePending = false;
    std::uint64_t m_waitFrames = 0;
    bool m_stackFault = false;
    bool m_interpreting = false;
    TatVMHost* m_host = nullptr;
    std::uint32_t m_instructionBudget = TAT_DEFAULT_INSTRUCTION_BUDGET;
    std::uint64_t m_nameGeneration = 0;
    // RESOLVE's answers by script id and string index: the word (0 not looked up yet, null
    // unbound) and, for a native that has an entry, the entry, so that a story command's call
    // needs no further look-up. Every change of the natives raises the generation too.
    struct ResolveBinding {
        TatValue word = 0;
        TatNative native = nullptr;
    };
    struct ResolveCache {
        std::uint64_t generation = ~std::uint64_t{0};
        std::unique_ptr<ResolveBinding[]> bindings;
        std::uint32_t count = 0;
    };
    // One per script index a word can hold, so that a look-up needs no bounds check.
    std::array<ResolveCache, 256> m_resolveCache;
};
