// Story jumps and the choice result.
#include "game/script/story_jump.h"

#include <memory>
#include <vector>

#include "game/script/story_host.h"
#include "game/script/tat_compiler.h"
#include "game/script/tat_diagnostics.h"
#include "game/script/tat_message.h"
#include "game/script/tat_vm.h"

namespace {

// Carries out jumps between and within scripts. A bare label goes straight to the machine, while a
// path is normalised, resolved by the host, compiled unless already pending, and then requested. A
// player's pick takes the same route: processChoiceResult matches it against the stored targets
// and calls jumpToScriptLabel.
constexpr char16_t JUMP_TARGET_WITH_ERRORS[] =
    u"jumpToScriptLabel() - 警告：%s に %d 個のエラーがあります\n";

} // namespace

std::u16string normalizeScriptPath(std::u16string_view path) {
    std::vector<std::u16string_view> parts;
    std::size_t at = 0;
    // The pass at path.size() sees an empty part, which is dropped, and then ends the loop.
    // "a/b\..\c" becomes "a/c".
    while (at <= path.size()) {
        std::size_t end = at;
        while (end < path.size() && path[end] != u'/' && path[end] != u'\\')
            ++end;
        const std::u16string_view part = path.substr(at, end - at);
        if (part == u"..") {
            if (parts.empty())
                return {};
            parts.pop_back();
        } else if (!part.empty() && part != u".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::u16string out;
    const bool rooted = !path.empty() && (path[0] == u'/' || path[0] == u'\\');
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i || rooted)
            out += u'/';
        out += parts[i];
    }
    return out;
}

void jumpToScriptLabel(TatVM& vm, std::u16string_view path, std::u16string_view label) {
    if (path.empty()) {
        vm.requestLabelJump(label);
        return;
    }
    const std::u16string normal = normalizeScriptPath(path);
    const std::u16string resolved =
        normal.empty() ? std::u16string() : storyHost().resolveScriptPath(normal);
    if (!resolved.empty() && !vm.findPendingScript(resolved)) {
        auto record = std::make_unique<TatScriptRecord>();
        TatCompiler compiler;
        if (compiler.compile(resolved, *record)) {
            if (const std::int32_t errors = tatErrorCount())
                formatTatMessage(JUMP_TARGET_WITH_ERRORS, resolved.c_str(), int(errors));
            vm.addPendingScript(std::move(record));
        }
    }
    // Requested even if resolving or compiling failed, so the failure shows at the switch.
    vm.requestScriptJump(resolved, label);
}

void TatVM::processChoiceResult() {
    if (state != TATVM_RUNNING || !m_choicePending)
        return;
    m_choicePending = false;
    // The host counts rows from 1, keys from 0. No pick gives -1, which matches no key storySltAdd
    // accepts.
    const std::int32_t key = storyHost().pickedChoice() - 1;
    for (const TatChoice& choice : m_choices) {
        if (choice.key == key) {
            // The jump may replace the list's strings; the entry is copied first.
            const TatChoice picked = choice;
            jumpToScriptLabel(*this, picked.scriptPath, picked.label);
            break;
        }
    }
    // The targets are dropped even when none matched, so the next choice starts empty.
    m_choices.clear();
}
