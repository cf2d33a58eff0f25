// The story-script compile driver: one source into the code and image of one script record.
// Problems in the source are reported through the compile diagnostics; the caller sees
// whether an image was made, and may read the error count and where the code stops.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/date_time.h"
#include "game/script/tat_encode_context.h"
#include "game/script/tat_image.h"

// Where the compile time in an image header comes from.
using TatCompileClock = DateTime (*)();

// Lays a compiled context's sections out as the record's header and image (strings in index
// order, constant arrays as value words, every function record with main first, the global
// names, the tag labels), then closes the context's source. The context's strings move into the
// image. Whether the record has an image.
bool writeTatImage(TatScriptRecord& record, TatEncodeContext& context,
                   std::u16string_view sourceName, const DateTime& compiledAt);

// A compiler may compile many sources in turn; its tables keep their memory from one compile
// to the next (as a Lua state does between loads), so a tool compiling a whole archive, or a
// caller loading scripts one after another, does not take and fault in fresh pages each time.
class TatCompiler {
public:
    TatCompiler() = default;
    ~TatCompiler();
    TatCompiler(const TatCompiler&) = delete;
    TatCompiler& operator=(const TatCompiler&) = delete;

    // Compiles the source at the path (read through the source reader) into the record, whose
    // source path becomes the path. True when an image was written: also with 1 to 99 errors,
    // though no command from the first error on has code. False, with no image, when the
    // source cannot be opened, on the 100th error, when a table overflows or memory runs out.
    bool compile(std::u16string_view path, TatScriptRecord& record);
    // Lays the context's sections out as the record's header and image and closes the source;
    // whether the record has an image.
    bool writeImage();

    // The line the lexer was on after the statement that reported the compile's first error;
    // 0 without errors.
    std::int32_t firstErrorLine() const { return m_firstErrorLine; }

    TatCompileClock clock = &systemLocalTime;
    // The tables' limits for the next compile.
    TatEncodeContext::Limits limits;

private:
    bool run();
    bool prepare();
    void noteFirstError();

    TatScriptRecord* m_record = nullptr;
    std::unique_ptr<TatEncodeContext> m_context;
    std::u16string m_sourceName;
    std::int32_t m_firstErrorLine = 0;
};
