/*
 * Checks a part-animation file with the game's reader and prints its contents as an indented tree.
 * The file is read whole, SsDataFile is bound to those bytes, and printing starts only once bind
 * has accepted them, so a refused file leaves the output stream empty. The walk goes from
 * animation to parts and, on request, from frame to draw entries and on to the records they name.
 * The byte block is held until printing ends, so the pointer given to bind stays valid throughout.
 */
#include "tools/kqtool/ssanim_command.h"

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>

#include "engine/core/heap_table.h"
#include "game/ui/ss_data.h"
#include "tools/kqtool/kqtool.h"

namespace {

// Offsets are 32-bit: no file of more is one.
constexpr std::uint64_t MAX_SSANIM_BYTES = std::uint64_t{1} << 31;

// The 8-bit name in quotes, bytes outside printable ASCII as \xNN.
std::string quoted(std::string_view name) {
    std::string out = "\"";
    for (const char c : name) {
        // Unsigned so that a byte from 0x80 up is not negative where char is signed; E9 then
        // prints as \xE9 and not as a longer sign-extended number. Quotes and backslashes are
        // escaped too, so a"b becomes "a\x22b" and the closing quote stays unambiguous.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
            out += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        }
    }
    return out + "\"";
}

std::string number(float value) {
    char text[32];
    // Six significant digits without trailing zeros: 1.0 prints as 1 and 0.5 as 0.5.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

void printRecord(const SsDrawRecord& r, std::ostream& out) {
    out << "part " << r.part << " cell " << r.cellX << "," << r.cellY << " " << r.cellWidth << "x"
        << r.cellHeight << " at " << r.x << "," << r.y;
    if (r.flags & ss_format::FLAG_MIRROR_X)
        out << " mirror-x";
    if (r.flags & ss_format::FLAG_MIRROR_Y)
        out << " mirror-y";
    if (r.hasPivotX())
        out << " pivot-x " << r.pivotX;
    if (r.hasPivotY())
        out << " pivot-y " << r.pivotY;
    if (r.flags & ss_format::FLAG_ROTATION)
        out << " rotation " << number(r.rotation);
    // Either flag prints both factors, so the pair keeps its x,y order.
    if (r.flags & (ss_format::FLAG_SCALE_X | ss_format::FLAG_SCALE_Y))
        out << " scale " << number(r.scaleX) << "," << number(r.scaleY);
    if (r.flags & ss_format::FLAG_ALPHA)
        out << " alpha " << r.alpha;
    // A plain colour takes precedence; the block's mode is printed only when there is none.
    if (r.hasColour()) {
        char colour[16];
        // Only the low 24 bits are shown: FF102030 prints as 102030.
        std::snprintf(colour, sizeof colour, "%06X", r.colour & 0xFFFFFFu);
        out << " colour " << colour;
    } else if (r.hasColourBlock()) {
        out << " colour-mode " << r.colourMode;
    }
    if (r.zeroSize())
        out << " (zero size: skipped)";
    out << "\n";
}

void printFile(const SsDataFile& file, bool frames, std::ostream& out) {
    out << "animations " << file.animationCount() << "\n";
    for (std::int32_t a = 0; a < file.animationCount(); ++a) {
        const SsAnimationInfo animation = file.animation(a);
        out << "  animation " << a << ": " << animation.frameCount() << " frames, "
            << animation.framesPerSecond << " per second, " << animation.partCount << " parts\n";
        for (std::int32_t p = 0; p < animation.partCount; ++p) {
            const SsPartInfo part = file.part(animation, p);
            out << "    part " << p << " " << quoted(part.name) << ": key " << part.pictureKey
                << (part.hidden ? ", hidden" : "") << ", colour mode " << part.colourMode << "\n";
        }
        if (!frames)
            continue;
        for (std::int32_t f = 0; f < animation.frameCount(); ++f) {
            const SsFrameInfo frame = file.frame(animation, f);
            out << "    frame " << f << ": " << frame.entryCount << " records\n";
            for (std::int32_t k = 0; k < frame.entryCount; ++k) {
                // A frame lists record numbers, not records. k is the place within the frame,
                // while index is looked up in the file without naming a frame or animation.
                const std::uint16_t index = file.drawEntry(frame, k);
                out << "      " << k << ": record " << index << ": ";
                printRecord(file.record(index), out);
            }
        }
    }
}

} // namespace

int runSsanimCommand(const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err) {
    const std::filesystem::path input = arguments[1];
    // The presence of a third argument is what turns the frame listing on; its text is not
    // compared here.
    const bool frames = arguments.size() > 2;
    std::string problem;
    const RRef<RMemBlock> bytes = readHostInput(input, 4, MAIN_HEAP_ID, MAX_SSANIM_BYTES, problem);
    if (!bytes) {
        err << "kqtool ssanim: " << problem << "\n";
        return 1;
    }
    SsDataFile file;
    std::string failure;
    if (!file.bind(bytes->data(), bytes->size(), &failure)) {
        err << "kqtool ssanim: " << input.string() << ": refused: " << failure << "\n";
        return 1;
    }
    printFile(file, frames, out);
    return 0;
}
