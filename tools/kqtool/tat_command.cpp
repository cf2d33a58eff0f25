/*
 * Carries out the tat subcommands: runTatCommand picks one by the second argument, and between
 * them they explain value words, hash names, run an assembled listing, list a script's tokens and
 * print a compiled script. Results go to out and complaints to err; the status is 2 for bad
 * arguments or input that cannot be read, 1 for a run that is not idle at its limit or a compile
 * with errors or no image, and 0 otherwise. The natives, source readers and clock get no context
 * argument, so they reach their state through file-level variables that a subcommand fills before
 * it starts the machine, lexer or compiler. That makes the commands non-reentrant: one has to
 * finish, and undo its hooks, before the next begins.
 */
#include "tools/kqtool/tat_command.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

#include "engine/core/file_loader.h"
#include "engine/core/file_system.h"
#include "engine/core/format.h"
#include "engine/core/heap_table.h"
#include "engine/core/utf.h"
#include "game/script/tat_compiler.h"
#include "game/script/tat_diagnostics.h"
#include "game/script/tat_disassembler.h"
#include "game/script/tat_encode_stream.h"
#include "game/script/tat_lexer.h"
#include "game/script/tat_message.h"
#include "game/script/tat_name_table.h"
#include "game/script/tat_value.h"
#include "game/script/tat_vm.h"
#include "tools/kqtool/kqtool.h"
#include "tools/writers/tat_assembler.h"

// Printed after a shorter usage line when the subcommand is unknown, or when word or hash gets no
// operand or a bad number; run, tokens and compile print their own usage instead.
const char* const TAT_USAGE =
    "       kqtool tat word WORD...    (script value words, decimal or 0x hex, explained)\n"
    "       kqtool tat hash NAME...    (a script name's hash and table bucket)\n"
    "       kqtool tat run LISTING [--frames N]  (assembles a listing and runs its main)\n"
    "       kqtool tat run --list LISTING        (the listing's assembled code, disassembled)\n"
    "       kqtool tat tokens FILE [--statements] (a story script's tokens, one a line)\n"
    "       kqtool tat compile FILE [--time \"YYYY.MM.DD hh:mm\"]  (a story script compiled: its\n"
    "                                  header, strings, functions, labels and code)\n"
    "       kqtool tat compile --archive A.memfs PATH [--time ...]  (an archive entry, as the\n"
    "                                  game loads it)\n"
    "       kqtool tat compile --archive A.memfs --all  (one line per .txt entry)\n";

namespace {

// A tag without a case of its own falls to the default and reads as "fixed".
const char* tagName(TatValue word) {
    switch (tatTag(word)) {
    case TAT_POINTER:
        return "pointer";
    case TAT_NULL:
        return "null";
    case TAT_TRUE:
        return "true";
    case TAT_FALSE:
        return "false";
    case TAT_INT:
        return "integer";
    case TAT_STRING:
        return "string";
    case TAT_FUNCTION:
        return "function";
    case TAT_ARRAY:
        return "array";
    default:
        return "fixed";
    }
}

// A decimal number (a sign allowed, taken as two's complement) or 0x and up to eight hex
// digits; none for anything else.
std::optional<TatValue> parseWord(const std::string& text) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars does not accept the 0x prefix, so it is skipped by hand. A bare "0x" is too short
    // for this branch and fails below, where the decimal parse stops at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::uint32_t value = 0;
        const auto [end, ec] = std::from_chars(first + 2, last, value, 16);
        if (ec != std::errc() || end != last)
            return std::nullopt;
        return value;
    }
    // Parsed as signed, so the smallest number taken is -2147483648; the cast then keeps the bits,
    // and -1 becomes 0xFFFFFFFF.
    if (!text.empty() && text[0] == '-') {
        std::int32_t value = 0;
        const auto [end, ec] = std::from_chars(first, last, value);
        if (ec != std::errc() || end != last)
            return std::nullopt;
        return static_cast<TatValue>(value);
    }
    // Unsigned, so the whole 32-bit range up to 4294967295 is accepted. A leading plus sign is
    // not, since from_chars knows only the minus.
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (text.empty() || ec != std::errc() || end != last)
        return std::nullopt;
    return value;
}

// ---- tat run ----

constexpr std::int32_t DEFAULT_FRAMES = 600;

// What the natives of a run write to, and the frame they run in.
struct RunContext {
    std::ostream* out = nullptr;
    // Raised by the loop in runListing just before each machine frame; whatever is written while
    // the script is being started carries frame 0.
    std::int32_t frame = 0;
    void line(const std::string& text) const { *out << "[frame " << frame << "] " << text << "\n"; }
};
// Points at a local of runListing, and only while that function runs the machine. The natives use
// it without a null check, so it must be set before any script starts.
RunContext* runContext = nullptr;

// The machine numbers a native's values from 1, so the loop runs up to and including valueCount.
std::string argumentsText(TatVM& vm) {
    std::string text;
    for (std::int32_t i = 1; i <= vm.valueCount(); ++i) {
        if (i > 1)
            text += ' ';
        text += utf16ToUtf8(vm.valueText(i).text());
    }
    return text;
}

// With two values whose texts are "a" and "7" in frame 2, the output line is "[frame 2] print a
// 7".
std::int32_t printNative(TatVM& vm) {
    runContext->line("print " + argumentsText(vm));
    return 0;
}

// A number argument, or the number a text argument starts with.
std::int32_t waitNative(TatVM& vm) {
    const TatValue word = vm.value(1);
    std::int32_t frames = tatToInt(word);
    // from_chars writes to frames only when it finds a number that fits: "30 frames" gives 30,
    // while "soon" leaves the value tatToInt gave for the word.
    if (tatTag(word) == TAT_STRING) {
        const std::string text = utf16ToUtf8(vm.valueText(1).text());
        std::from_chars(text.data(), text.data() + text.size(), frames);
    }
    runContext->line("wait " + std::to_string(frames));
    // A count of zero or less is written out but adds no wait. Without the test a negative count
    // would turn into an enormous unsigned one.
    if (frames > 0)
        vm.addWaitFrames(static_cast<std::uint64_t>(frames));
    return 0;
}

// Nothing in the script has to end the suspension: the loop in runListing calls resume before each
// further frame.
std::int32_t suspendNative(TatVM& vm) {
    runContext->line("suspend");
    vm.suspend();
    return 0;
}

std::int32_t jumpNative(TatVM& vm) {
    const TatText label = vm.valueText(1);
    runContext->line("jump " + utf16ToUtf8(label.text()));
    vm.requestLabelJump(label);
    return 0;
}

std::optional<std::string> readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    // An empty file puts nothing into the stream and sets only its fail bit, so the result is an
    // empty text; none is kept for a file that cannot be opened.
    bytes << in.rdbuf();
    return bytes.str();
}

// Any state other than idle and waiting is shown as running.
const char* stateName(std::int32_t state) {
    return state == TATVM_IDLE ? "idle" : state == TATVM_WAITING ? "waiting" : "running";
}

// Returns 0 when the machine ends idle or the code was only listed, 1 when the frame limit stops
// it first, and 2 for bad arguments, an unreadable file or a listing that does not assemble.
int runListing(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    bool list = false;
    std::int32_t frames = DEFAULT_FRAMES;
    std::string path;
    for (std::size_t i = 2; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--list") {
            list = true;
        } else if (a == "--frames" && i + 1 < arguments.size()) {
            // A --frames with nothing after it does not get here; since it starts with a dash it
            // cannot be the path either, and ends in the usage message.
            const std::string& n = arguments[++i];
            const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), frames);
            if (ec != std::errc() || end != n.data() + n.size() || frames < 1) {
                err << "kqtool tat run: --frames takes a number of frames above 0\n";
                return 2;
            }
        } else if (path.empty() && !a.empty() && a[0] != '-') {
            path = a;
        } else {
            err << "usage: kqtool tat run LISTING [--frames N] | --list LISTING\n";
            return 2;
        }
    }
    if (path.empty()) {
        err << "usage: kqtool tat run LISTING [--frames N] | --list LISTING\n";
        return 2;
    }
    const std::optional<std::string> text = readText(path);
    if (!text) {
        err << "kqtool tat run: cannot read " << path << "\n";
        return 2;
    }
    // Held by pointer because registerScript takes the record over below; from then on this
    // function must not use it.
    auto record = std::make_unique<TatScriptRecord>();
    const std::u16string sourcePath = utf8ToUtf16(path);
    record->sourcePath = sourcePath;
    const TatListingResult assembled = assembleTatListing(*text, *record, sourcePath);
    if (!assembled.ok) {
        err << path << ": " << assembled.error << "\n";
        return 2;
    }
    // Leaves before a machine exists or any hook is set, so there is nothing to undo on this path.
    if (list) {
        out << disassembleTat(*record);
        return 0;
    }

    RunContext context{&out};
    runContext = &context;
    TatVM machine;
    machine.init();
    machine.registerNative(u"print", &printNative);
    machine.registerNative(u"wait", &waitNative);
    machine.registerNative(u"suspend", &suspendNative);
    machine.registerNative(u"jump", &jumpNative);
    // The observer holds a reference to the local context, so it has to be removed before this
    // function returns.
    setTatMessageObserver([&context](std::u16string_view message) {
        std::string line = utf16ToUtf8(message);
        // RunContext::line adds its own line end, so those at the end of the message are dropped
        // to avoid blank lines.
        while (!line.empty() && line.back() == '\n')
            line.pop_back();
        context.line("message " + line);
    });
    const std::int32_t id = machine.registerScript(std::move(record));
    machine.startScript(id);
    // Starting the script counts as frame 0, so a limit of N allows frames 1 to N-1 here: --frames
    // 3 runs frames 1 and 2, --frames 1 runs none, and the default of 600 ends at frame 599 at the
    // latest.
    while (machine.state != TATVM_IDLE && context.frame + 1 < frames) {
        ++context.frame;
        // As the story window does once nothing it shows is pending.
        machine.resume();
        machine.runFrame();
    }
    setTatMessageObserver(nullptr);
    runContext = nullptr;
    out << "end: " << stateName(machine.state) << " at frame " << context.frame << "\n";
    return machine.state == TATVM_IDLE ? 0 : 1;
}

// ---- tat tokens ----

// The largest source listed; the game's own scripts are far smaller.
constexpr std::uint64_t MAX_SOURCE_BYTES = std::uint64_t{256} << 20;

// The one source a listing reads, whatever path the lexer asks for.
RRef<RMemBlock> listedSource;
RRef<RMemBlock> readListedSource(std::u16string_view) {
    return listedSource;
}

// Quoted, with line ends, tabs, quotes and backslashes escaped and every other control unit,
// surrogate half and the end marker U+FFFF as \uXXXX.
std::string quotedTokenText(std::u16string_view text) {
    std::string out = "\"";
    for (const char16_t unit : text) {
        switch (unit) {
        case u'\n':
            out += "\\n";
            continue;
        case u'\r':
            out += "\\r";
            continue;
        case u'\t':
            out += "\\t";
            continue;
        case u'"':
            out += "\\\"";
            continue;
        case u'\\':
            out += "\\\\";
            continue;
        default:
            break;
        }
        if (unit < 0x20 || unit == 0x7F || (unit >= 0xD800 && unit <= 0xDFFF) || unit == 0xFFFF)
            out += utf16ToUtf8(formatString(u"\\u%04X", unsigned(unit)));
        else
            out += utf16ToUtf8(std::u16string_view(&unit, 1));
    }
    return out + "\"";
}

int listTokens(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    const char* const usage = "usage: kqtool tat tokens FILE [--statements]\n";
    bool statements = false;
    bool stray = false;
    std::string path;
    for (std::size_t i = 2; i < arguments.size(); ++i) {
        if (arguments[i] == "--statements")
            statements = true;
        else if (path.empty() && !arguments[i].empty() && arguments[i][0] != '-')
            path = arguments[i];
        else
            stray = true;
    }
    if (stray || path.empty()) {
        err << usage;
        return 2;
    }
    std::string problem;
    listedSource = readHostInput(path, 4, MAIN_HEAP_ID, MAX_SOURCE_BYTES, problem);
    if (!listedSource) {
        err << "kqtool tat tokens: " << problem << "\n";
        return 2;
    }
    // The reader and the sink go in before the stream is opened, because opening it is what asks
    // the reader for the source.
    setTatSourceReader(&readListedSource);
    setTatDiagnosticSink([&err](std::string_view text) { err << text; });
    resetTatErrorCount();
    TatEncodeStream stream;
    stream.open(utf8ToUtf16(path));
    TatLexer lexer;
    lexer.reset();
    lexer.source = &stream;
    lexer.installTatKeywords();
    lexer.installTatCommandNames();
    lexer.tokenizerKind = statements ? TAT_TOKENIZER_STATEMENTS : TAT_TOKENIZER_TAGS;
    for (;;) {
        // Taken before the token is read, so the number printed is the line the lexer stood on
        // when it began, even if the token or the space before it crosses line ends.
        const std::int32_t line = lexer.line;
        try {
            lexer.next(false);
        } catch (const tss_fatal_parse_error&) {
            // Where a compile gives up; the listing goes on to the end.
            continue;
        }
        out << line << ' ' << tatTokenKindName(lexer.tokenKind) << ' '
            << quotedTokenText(lexer.tokenTextView()) << '\n';
        // Tested after printing, so the end token gets a line of its own and closes the listing.
        if (lexer.tokenKind == TOKEN_EOF)
            break;
    }
    // The sink refers to this call's err and must not outlive it; clearing listedSource lets go of
    // the file's block. Errors the lexer reported went to err but do not change the status.
    setTatDiagnosticSink(nullptr);
    setTatSourceReader(nullptr);
    resetTatErrorCount();
    listedSource = nullptr;
    return 0;
}

// ---- tat compile ----

// The most ill-formed places a compile listing warns about.
constexpr int MAX_UTF8_WARNINGS = 20;

// The length of the well-formed UTF-8 sequence at bytes[at] (no overlong forms, surrogates or
// values past U+10FFFF), or 0 when none starts there.
std::size_t wellFormedLength(const std::uint8_t* bytes, std::size_t size, std::size_t at) {
    const std::uint8_t lead = bytes[at];
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    // The range allowed for the second byte depends on the lead. After E0 it starts at A0 and
    // after F0 at 90, which shuts out overlong forms; after ED it ends at 9F, which shuts out
    // surrogates, and after F4 at 8F, which shuts out values past U+10FFFF.
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    // C0 and C1 are left out because they could only begin overlong forms of values below 0x80.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // Comes before any look at the following bytes, so a sequence cut off by the end of the data
    // is never read past it. The subtraction cannot wrap as long as the caller keeps at below
    // size.
    if (size - at < length)
        return 0;
    if (bytes[at + 1] < low || bytes[at + 1] > high)
        return 0;
    // Only the second byte has a special range; the third and fourth need just the continuation
    // bits 10xxxxxx.
    for (std::size_t i = 2; i < length; ++i)
        if ((bytes[at + i] & 0xC0) != 0x80)
            return 0;
    return length;
}

// How many bytes the game's reader takes for the lead byte (continuation bytes unchecked).
std::size_t readerLength(std::uint8_t lead) {
    // Stray continuation bytes, FE and FF count as one byte. The five- and six-byte leads F8 to FD
    // are given their full length here, though wellFormedLength rejects them.
    return lead < 0xC0 || lead >= 0xFE ? 1
           : lead < 0xE0               ? 2
           : lead < 0xF0               ? 3
           : lead < 0xF8               ? 4
           : lead < 0xFC               ? 5
                                       : 6;
}

// What the game's reader gives for the bytes from an offset: its first character.
std::string gameReading(const RRef<RMemBlock>& source, std::size_t at) {
    const RRef<RMemBlock> saved = listedSource;
    listedSource = RMemBlock_ref::create(source, static_cast<std::uint32_t>(at));
    TatEncodeStream stream;
    const int character = stream.open(u"place") ? stream.getChar() : TAT_END_OF_INPUT;
    listedSource = saved;
    if (character == TAT_END_OF_INPUT)
        return "the end of the input (the sequence is cut off)";
    return utf16ToUtf8(formatString(u"U+%04X", unsigned(character)));
}

// One line per ill-formed place, at most 20.
void warnIllFormed(const RRef<RMemBlock>& source, std::ostream& err) {
    const std::uint8_t* bytes = source->data();
    const std::size_t size = source->size();
    int warned = 0;
    for (std::size_t at = 0; at < size;) {
        // For the bytes 61 C3 28, 61 passes as one byte; C3 needs a second byte from 80 to BF, so
        // byte 1 is warned about. The step is then readerLength(C3) = 2, which takes the 28 along
        // and ends the scan.
        if (const std::size_t length = wellFormedLength(bytes, size, at)) {
            at += length;
            continue;
        }
        if (warned == MAX_UTF8_WARNINGS) {
            err << "warning: more ill-formed UTF-8 follows\n";
            return;
        }
        ++warned;
        err << "warning: ill-formed UTF-8 at byte " << at << ": the game reads "
            << gameReading(source, at) << "\n";
        // Steps by the reader's length, not by one byte, so that the bytes it takes as part of a
        // bad sequence are not reported again. The minimum keeps at from passing size when the
        // sequence is cut off.
        at += std::min(readerLength(bytes[at]), size - at);
    }
}

// The archive a compile reads its sources from; null for a host file.
const OpenArchive* compiledArchive = nullptr;
// Uses compiledArchive without a null check, so compileScript sets it before it installs or calls
// this reader. The cast is needed because the loader takes a non-const RFile.
RRef<RMemBlock> readArchiveSource(std::u16string_view path) {
    return loadFileToMemBlock(path, MAIN_HEAP_ID, 4, FILE_MODE_READ_DATA, compiledArchive->bytes,
                              const_cast<RFile*>(&compiledArchive->body));
}

// Filled from --time while the arguments are parsed. A compile clock is a function without
// arguments, so fixedClock has to find its value here.
DateTime fixedTime;
DateTime fixedClock() {
    return fixedTime;
}

// "YYYY.MM.DD hh:mm" with each part in its range.
bool parseCompileTime(const std::string& text, DateTime& time) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    char tail = 0;
    // The extra %c catches leftovers: exactly 5 conversions means nothing followed the minutes.
    // "2024.03.05 09:07" gives 5, while "2024.3.5 9:7xxxx", also 16 characters long, gives 6 and
    // is refused.
    if (text.size() != 16 || std::sscanf(text.c_str(), "%4d.%2d.%2d %2d:%2d%c", &year, &month, &day,
                                         &hour, &minute, &tail) != 5)
        return false;
    // %d accepts a minus sign, so the lower bounds are needed too; they also keep the narrowing to
    // unsigned fields below from wrapping.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || year < 0 ||
        hour < 0 || minute < 0)
        return false;
    time = DateTime{static_cast<std::uint16_t>(year),  static_cast<std::uint8_t>(month),
                    static_cast<std::uint8_t>(day),    static_cast<std::uint8_t>(hour),
                    static_cast<std::uint8_t>(minute), 0};
    return true;
}

// Puts a little-endian word together byte by byte, so neither the host's byte order nor alignment
// matters: 78 56 34 12 gives 0x12345678. The caller must make sure that at + 3 lies inside the
// bytes.
std::uint32_t imageWord(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 |
           std::uint32_t(bytes[at + 2]) << 16 | std::uint32_t(bytes[at + 3]) << 24;
}

// Needs a record whose image is set, as it is dereferenced at once; compileScript calls this only
// when CompileOutcome::image is true.
void listImage(const TatScriptRecord& record, std::ostream& out) {
    const TatImageHeader& h = record.header;
    const TatImage& image = *record.image;
    const std::pair<const char*, std::uint32_t> fields[] = {
        {"version", h.version},
        {"headerSize", h.headerSize},
        {"stringCount", h.stringCount},
        {"arrayCount", h.arrayCount},
        {"functionCount", h.functionCount},
        {"globalCount", h.globalCount},
        {"labelCount", h.labelCount},
        {"stringTable", h.stringTable},
        {"arrayTable", h.arrayTable},
        {"functionTable", h.functionTable},
        {"globalTable", h.globalTable},
        {"labelTable", h.labelTable},
        {"stringPool", h.stringPool},
        {"arrayPool", h.arrayPool},
        {"codeOffset", h.codeOffset},
        {"codeLength", h.codeLength},
    };
    out << utf16ToUtf8(formatString(u"magic 0x%08X", h.magic)) << "\n";
    // The tag is four bytes with no terminator to rely on, so its length is given.
    out << "tag \"" << std::string(reinterpret_cast<const char*>(h.tag), 4) << "\"\n";
    for (const auto& [name, value] : fields)
        out << name << ' ' << value << "\n";
    out << "sourceName " << quotedTokenText(h.name()) << "\n";
    std::u16string time(h.compileTime, TAT_COMPILE_TIME_UNITS);
    // The time field has a fixed size and may be filled to its last unit, so the text is cut at
    // the first zero only if there is one.
    time.resize(time.find(u'\0') == std::u16string::npos ? time.size() : time.find(u'\0'));
    out << "compileTime " << quotedTokenText(time) << "\n";
    const std::vector<std::uint8_t> bytes = tatImageBytes(record);
    for (std::uint32_t i = 0; i < image.stringCount(); ++i) {
        // The two raw words of an entry are shown from the image's bytes. Entries are 8 bytes
        // each, so string 3 has its words at stringTable + 24 and stringTable + 28.
        const std::size_t at = h.stringTable + 8 * std::size_t(i);
        out << "string " << i << " {" << imageWord(bytes, at) << ", " << imageWord(bytes, at + 4)
            << "} " << quotedTokenText(*image.string(i)) << "\n";
    }
    for (std::uint32_t i = 0; i < image.arrayCount(); ++i)
        out << "array " << i << " elements " << image.arrayCount(i).value_or(0) << "\n";
    for (std::uint32_t i = 0; i < image.functionCount(); ++i) {
        const TatFunctionEntry f = *image.function(i);
        // A function's name is an index into the strings; both the index and its text are printed,
        // and an index without a string shows as empty quotes. Labels below work the same way.
        out << "function " << i << " name " << f.name << ' '
            << quotedTokenText(image.string(f.name).value_or(u"")) << " offset " << f.codeOffset
            << " length " << f.codeLength << "\n";
    }
    for (std::uint32_t i = 0; i < image.globalCount(); ++i)
        out << "global " << i << " name " << image.globalName(i).value_or(0) << "\n";
    for (std::uint32_t i = 0; i < image.labelCount(); ++i) {
        const TatLabelEntry l = *image.label(i);
        out << "label " << i << " name " << l.name << ' '
            << quotedTokenText(image.string(l.name).value_or(u"")) << " offset " << l.codeOffset
            << "\n";
    }
    out << "code\n" << disassembleTat(record);
}

// An image and errors can occur together: the image is still listed, but the status becomes 1. The
// line is printed only when the error count is not zero.
struct CompileOutcome {
    bool image = false;
    std::int32_t errors = 0;
    std::int32_t firstErrorLine = 0;
};

CompileOutcome compileSource(TatCompiler& compiler, const std::u16string& path,
                             TatScriptRecord& record, TatCompileClock clock) {
    compiler.clock = clock;
    CompileOutcome outcome;
    // Callers dereference record.image on the strength of this flag, so a compile that reports
    // success without leaving an image counts as having none.
    outcome.image = compiler.compile(path, record) && record.image;
    // The count is global, so it is read here, before another compile can change it.
    outcome.errors = tatErrorCount();
    outcome.firstErrorLine = compiler.firstErrorLine();
    return outcome;
}

// Every ".txt" entry of the archive, one line each; 1 when any has errors or no image.
int compileArchiveEntries(const OpenArchive& archive, std::ostream& out, TatCompileClock clock) {
    int status = 0;
    // One compiler for the whole archive: its tables keep their memory from script to script.
    TatCompiler compiler;
    for (const std::u16string& key : archivePaths(archive)) {
        // The length test comes first because size() - 4 would wrap for a shorter key and make
        // compare throw. The match is case-sensitive, so a key ending in ".TXT" is passed over.
        if (key.size() < 4 || key.compare(key.size() - 4, 4, u".txt") != 0)
            continue;
        // The record is new for each entry, unlike the compiler, so no image or code carries over
        // from the entry before.
        TatScriptRecord record;
        const CompileOutcome c = compileSource(compiler, key, record, clock);
        out << utf16ToUtf8(key);
        if (c.image)
            out << " strings " << record.image->stringCount() << " code " << record.code.size();
        else
            out << " no image";
        out << " errors " << c.errors;
        if (c.errors)
            out << " line " << c.firstErrorLine;
        out << "\n";
        // A failed entry marks the whole run but does not stop it; the remaining entries still get
        // their lines.
        if (!c.image || c.errors)
            status = 1;
    }
    return status;
}

int compileScript(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    const char* const usage =
        "usage: kqtool tat compile FILE [--time \"YYYY.MM.DD hh:mm\"]\n"
        "       kqtool tat compile --archive A.memfs PATH|--all [--time ...]\n";
    std::string path;
    std::string archivePath;
    bool all = false;
    // The local time is the default; with --time the compiler gets the same time on each run, so
    // listings can be compared.
    TatCompileClock clock = &systemLocalTime;
    for (std::size_t i = 2; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--time" && i + 1 < arguments.size()) {
            if (!parseCompileTime(arguments[++i], fixedTime)) {
                err << "kqtool tat compile: --time takes \"YYYY.MM.DD hh:mm\"\n";
                return 2;
            }
            clock = &fixedClock;
        } else if (a == "--archive" && i + 1 < arguments.size() && archivePath.empty()) {
            archivePath = arguments[++i];
        } else if (a == "--all") {
            all = true;
        } else if (path.empty() && !a.empty() && a[0] != '-') {
            path = a;
        } else {
            err << usage;
            return 2;
        }
    }
    // --all needs an archive and excludes a path; without --all a path is required, be it a host
    // file or an archive entry.
    if ((all && (archivePath.empty() || !path.empty())) || (!all && path.empty())) {
        err << usage;
        return 2;
    }
    // Declared out here, not in the branch below, because compiledArchive points at it until the
    // compile is over.
    OpenArchive archive;
    RRef<RMemBlock> source;
    std::u16string sourcePath;
    if (!archivePath.empty()) {
        if (!openArchive(archivePath, archive, err))
            return 2;
        compiledArchive = &archive;
        setTatSourceReader(&readArchiveSource);
        sourcePath = utf8ToUtf16(path);
        // This copy serves only the ill-formed UTF-8 warnings; the compiler fetches the entry
        // again through the reader. It may be null, which is tested before the warnings and is not
        // an error at this point.
        if (!all)
            source = readArchiveSource(sourcePath);
    } else {
        std::string problem;
        source = readHostInput(path, 4, MAIN_HEAP_ID, MAX_SOURCE_BYTES, problem);
        if (!source) {
            err << "kqtool tat compile: " << problem << "\n";
            return 2;
        }
        listedSource = source;
        setTatSourceReader(&readListedSource);
        // Only the file name goes to the compiler, so the folder it was given under does not reach
        // the compile. Reading still works, since readListedSource ignores the path it is asked
        // for.
        sourcePath = utf8ToUtf16(std::filesystem::path(path).filename().string());
    }
    setTatDiagnosticSink([&err](std::string_view text) { err << text; });
    int status = 0;
    if (all) {
        status = compileArchiveEntries(archive, out, clock);
    } else {
        if (source)
            warnIllFormed(source, err);
        TatScriptRecord record;
        TatCompiler compiler;
        const CompileOutcome c = compileSource(compiler, sourcePath, record, clock);
        if (c.image)
            listImage(record, out);
        else
            out << "no image\n";
        out << "errors " << c.errors << "\n";
        if (c.errors)
            out << "code stops at line " << c.firstErrorLine << "\n";
        status = c.image && c.errors == 0 ? 0 : 1;
    }
    // Takes back every hook before the locals they refer to, err's sink and the archive among
    // them, go out of reach. The early returns above need none of this, as they leave before a
    // reader or sink is installed.
    setTatDiagnosticSink(nullptr);
    setTatSourceReader(nullptr);
    resetTatErrorCount();
    listedSource = nullptr;
    compiledArchive = nullptr;
    return status;
}

} // namespace

int runTatCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    const std::string what = arguments.size() > 1 ? arguments[1] : "";
    if (what == "run")
        return runListing(arguments, out, err);
    if (what == "tokens")
        return listTokens(arguments, out, err);
    if (what == "compile")
        return compileScript(arguments, out, err);
    // The operand count matters only for word and hash; the other subcommands were handed on above
    // and check their own arguments.
    if (arguments.size() < 3 || (what != "word" && what != "hash")) {
        err << "usage: kqtool tat word|hash|run|tokens|compile ...\n" << TAT_USAGE;
        return 2;
    }
    if (what == "hash") {
        for (std::size_t i = 2; i < arguments.size(); ++i) {
            const std::u16string name = utf8ToUtf16(arguments[i]);
            out << utf16ToUtf8(formatString(u"0x%08X bucket %d", tatNameHashWord(name),
                                            int(tatNameHash(name))))
                << "  " << arguments[i] << "\n";
        }
        return 0;
    }
    // All words are parsed before any is printed, so one bad number means no output at all on out.
    std::vector<TatValue> words;
    for (std::size_t i = 2; i < arguments.size(); ++i) {
        const std::optional<TatValue> word = parseWord(arguments[i]);
        if (!word) {
            err << "kqtool tat: not a 32-bit number: " << arguments[i] << "\n"
                << "usage: kqtool tat word|hash ...\n"
                << TAT_USAGE;
            return 2;
        }
        words.push_back(*word);
    }
    // A machine with one script of nothing but the empty string, the string 0 every compiled
    // script has, so that word 9 reads as it does while any script is loaded.
    TatVM machine;
    machine.init();
    auto empty = std::make_unique<TatScriptRecord>();
    TatImageSections sections;
    sections.strings = {u""};
    // If the layout fails the machine simply has no script, and the words are still explained.
    if (layoutTatImage(*empty, sections, u"", DateTime{}))
        machine.registerScript(std::move(empty));
    // Each word is shown under all its readings whatever its tag, so the payload, integer and
    // fixed values are printed even where the tag makes only one of them apply.
    for (const TatValue word : words) {
        out << utf16ToUtf8(formatString(u"0x%08X %hs payload %d int %d fixed %d", word,
                                        tagName(word), int(tatPayload(word)), int(tatToInt(word)),
                                        int(tatToFixed(word))))
            << " \"" << utf16ToUtf8(machine.printValue(word)) << "\"\n";
    }
    return 0;
}
