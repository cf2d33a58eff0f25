// Building, binding and releasing shader programs.
#include "engine/render/shader.h"

#include <GL/glew.h>

#include <algorithm>
#include <string_view>

#include "engine/core/heap_table.h"
#include "engine/core/text_encoding.h"
#include "engine/render/gl_calls.h"
#include "engine/render/gl_capabilities.h"
#include "engine/render/graphics_system.h"
#include "engine/render/shader_registry.h"
#include "engine/render/vertex_layout.h"

namespace {

// Shared by all shaders. Slot 0 doubles as "none", so bind never skips its work for a shader in
// slot 0.
int theCurrentShaderSlot = 0;
// Borrowed, not owned: nothing here deletes the store, and a shader's destructor may still call
// it, so an installed store has to stay alive until it is replaced or cleared.
ShaderProgramStore* theProgramStore = nullptr;

// Logs longer than this are cut; GL's messages name their line early on.
constexpr GLint MAX_LOG_BYTES = 64 * 1024;

const ShaderSlotDesc* rowOf(int slot) {
    if (slot < 0 || slot >= SHADER_SLOT_COUNT || !shaderSlotTable[slot].name)
        return nullptr;
    return &shaderSlotTable[slot];
}

std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL counts the terminating zero in the length, so 1 also means an empty log.
    if (length <= 1)
        return {};
    std::string log(static_cast<std::size_t>(std::min(length, MAX_LOG_BYTES)), '\0');
    GLsizei written = 0;
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), &written, log.data());
    // GL reports the characters written without the terminator; resizing to that drops the zero
    // and any unused tail.
    log.resize(static_cast<std::size_t>(std::clamp<GLsizei>(written, 0, log.size())));
    return log;
}

std::string programLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1)
        return {};
    std::string log(static_cast<std::size_t>(std::min(length, MAX_LOG_BYTES)), '\0');
    GLsizei written = 0;
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), &written, log.data());
    log.resize(static_cast<std::size_t>(std::clamp<GLsizei>(written, 0, log.size())));
    return log;
}

std::string slotLabel(int slot) {
    std::string label = "shader slot " + std::to_string(slot);
    if (const ShaderSlotDesc* row = rowOf(slot)) {
        label += " (";
        for (const char16_t* p = row->name; *p; ++p)
            label += static_cast<char>(*p < 128 ? *p : '?');
        label += ")";
    }
    return label;
}

// Compiles one stage; on failure appends what GL said to log.
bool compileStage(GLuint shader, const RRef<RMemBlock>& source, const char* stage, int slot,
                  std::string& log) {
    // A null source and a failed conversion both end here as a null text, which is logged as a
    // missing source instead of reaching GL.
    RRef<RMemBlock> text = source ? shaderSourceToText(source) : nullptr;
    if (!text) {
        log += slotLabel(slot) + ": no " + stage + " source\n";
        return false;
    }
    // The text without its terminating zero (a block passed through unchanged has none).
    GLint length = static_cast<GLint>(text->size());
    if (text.get() != source.get() && length > 0)
        --length;
    const auto* chars = reinterpret_cast<const GLchar*>(text->data());
    // GL copies the string during this call, so the text block may be released when the function
    // returns.
    glShaderSource(shader, 1, &chars, &length);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_FALSE)
        return true;
    log += slotLabel(slot) + ": the " + stage + " shader did not compile:\n" + shaderLog(shader);
    return false;
}

// A program is known by its slot (which fixes the attribute bindings) and the exact bytes of
// both sources.
std::string programKeyOf(int slot, const RRef<RMemBlock>& vertexSource,
                         const RRef<RMemBlock>& fragmentSource) {
    // Each source is preceded by its size, so the border between the two can't be mistaken: slot 3
    // with "ab" and "c" gives "3", "2:ab" and "1:c" on separate lines. Both sources must be
    // non-null, which build checks first.
    std::string key = std::to_string(slot);
    for (const RRef<RMemBlock>* source : {&vertexSource, &fragmentSource}) {
        key += '\n';
        key += std::to_string((*source)->size());
        key += ':';
        key.append(reinterpret_cast<const char*>((*source)->data()), (*source)->size());
    }
    return key;
}

} // namespace

ShaderProgramStore* shaderProgramStore() {
    return theProgramStore;
}

void setShaderProgramStore(ShaderProgramStore* store) {
    theProgramStore = store;
}

RMemPool& RShader::pool() {
    static RMemPool instance;
    return instance;
}

RShader::~RShader() {
    deleteProgram();
    m_built = false;
    m_slot = 0;
    m_row = nullptr;
}

// Sets the slot up as built with every uniform back at -1, but leaves m_program alone; build
// relies on fail to undo this when a later step goes wrong.
void RShader::prepare(int slot) {
    m_slot = slot;
    m_row = rowOf(slot);
    m_built = true;
    std::fill(std::begin(m_uniforms), std::end(m_uniforms), ShaderUniformLocation{});
}

void RShader::deleteProgram() {
    if (m_program != 0) {
        // Ownership passes to the store only when keep answers true. A program without a key,
        // without a store or refused by the store is deleted here, so it has exactly one owner
        // afterwards.
        if (m_programKey.empty() || !theProgramStore ||
            !theProgramStore->keep(m_programKey, m_program))
            glDeleteProgram(m_program);
        m_program = 0;
    }
    m_programKey.clear();
}

void RShader::initWithoutProgram(int slot) {
    prepare(slot);
}

// Common exit for failed builds: zero handles are skipped, the build log is left for the caller to
// read, and the constant false lets callers return the result directly.
bool RShader::fail(std::uint32_t vertexShader, std::uint32_t fragmentShader) {
    if (vertexShader)
        glDeleteShader(vertexShader);
    if (fragmentShader)
        glDeleteShader(fragmentShader);
    // The key is still empty during a build, so a program that failed to link is deleted and never
    // offered to the store.
    deleteProgram();
    m_slot = 0;
    m_row = nullptr;
    m_built = false;
    return false;
}

bool RShader::build(int slot, const RRef<RMemBlock>& vertexSource,
                    const RRef<RMemBlock>& fragmentSource) {
    prepare(slot);
    m_buildLog.clear();
    if (!glCapabilities().hasShaderPrograms || !shaderProgramsSwitchedOn()) {
        deleteProgram();
        initWithoutProgram(slot);
        return true;
    }
    // The old program goes before the new one is looked up, so rebuilding a slot from unchanged
    // sources can get the same program back from the store without compiling.
    deleteProgram();

    // The key needs the bytes of both sources. With one missing, control goes to compileAndLink,
    // which fails and writes the reason to the log.
    if (theProgramStore && vertexSource && fragmentSource) {
        std::string key = programKeyOf(slot, vertexSource, fragmentSource);
        m_program = theProgramStore->take(key);
        if (m_program == 0 && !compileAndLink(slot, vertexSource, fragmentSource))
            return false;
        // Set only once a program is held, whether taken or freshly linked; from here on
        // deleteProgram offers it to the store.
        m_programKey = std::move(key);
    } else if (!compileAndLink(slot, vertexSource, fragmentSource)) {
        return false;
    }
    // Needed for a program from the store too, since prepare has wiped the locations held by this
    // object.
    resolveUniforms();
    return true;
}

bool RShader::compileAndLink(int slot, const RRef<RMemBlock>& vertexSource,
                             const RRef<RMemBlock>& fragmentSource) {
    const GLuint vertexShader = glCreateShader(GL_VERTEX_SHADER);
    const GLuint fragmentShader = glCreateShader(GL_FRAGMENT_SHADER);
    if (!vertexShader || !fragmentShader) {
        m_buildLog = slotLabel(slot) + ": GL created no shader object\n";
        return fail(vertexShader, fragmentShader);
    }
    // The fragment stage is not compiled when the vertex stage fails, so the log describes the
    // first failing stage only.
    if (!compileStage(vertexShader, vertexSource, "vertex", slot, m_buildLog) ||
        !compileStage(fragmentShader, fragmentSource, "fragment", slot, m_buildLog))
        return fail(vertexShader, fragmentShader);

    m_program = glCreateProgram();
    if (!m_program) {
        m_buildLog = slotLabel(slot) + ": GL created no program object\n";
        return fail(vertexShader, fragmentShader);
    }
    glAttachShader(m_program, vertexShader);
    glAttachShader(m_program, fragmentShader);
    // GL keeps them while they are attached.
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);

    // Attribute bindings take effect at link time, so they must be made before glLinkProgram. A
    // slot without a layout leaves the locations to GL.
    if (const VertexLayout* layout = vertexLayoutForSlot(slot)) {
        for (std::uint32_t i = 0; i < layout->attributeCount; ++i)
            glBindAttribLocation(m_program, i, layout->attribute(i).name);
    }
    glLinkProgram(m_program);
    GLint status = GL_FALSE;
    glGetProgramiv(m_program, GL_LINK_STATUS, &status);
    if (status == GL_FALSE) {
        m_buildLog = slotLabel(slot) + ": the program did not link:\n" + programLog(m_program);
        // Both shader objects are already marked for deletion and go with the program, hence the
        // zeros.
        return fail(0, 0);
    }
    return true;
}

void RShader::resolveUniforms() {
    // Errors left by earlier GL calls are drained first; otherwise the check after the first query
    // would blame that uniform for them.
    while (glGetError() != GL_NO_ERROR) {
    }
    for (int i = 0; i < SHADER_UNIFORM_COUNT; ++i) {
        ShaderUniformLocation& record = m_uniforms[i];
        record.type = 0;
        record.count = 0;
        // A name the program doesn't use yields -1 without a GL error, so such a row still gets
        // its type and count; the location alone marks it absent.
        const GLint location = glGetUniformLocation(m_program, shaderUniformTable[i].name);
        if (glGetError() == GL_NO_ERROR) {
            record.type = shaderUniformTable[i].type;
            record.count = shaderUniformTable[i].count;
        }
        record.location = location;
    }
}

void RShader::bind() {
    if (theCurrentShaderSlot != 0 && theCurrentShaderSlot == m_slot)
        return;
    // A shader prepared without a program passes 0 here, which returns GL to the fixed-function
    // pipeline.
    if (glCapabilities().hasShaderPrograms)
        glCalls().useProgram(m_program);
    theCurrentShaderSlot = m_slot;
    // The alpha-test reference depends on the program; send it again at the next draw, and
    // bind every texture unit again for the new program.
    if (RGraphicsSystem* gs = graphicsSystem()) {
        gs->renderState().markDirty(RenderState::DIRTY_ALPHA_TEST);
        gs->textureStage().forceReapply();
    }
}

int currentShaderSlot() {
    return theCurrentShaderSlot;
}

void setCurrentShaderSlot(int slot) {
    theCurrentShaderSlot = slot;
}

RRef<RMemBlock> shaderSourceToText(const RRef<RMemBlock>& source) {
    if (!source)
        return nullptr;
    TextEncoding encoding = TEXT_ENCODING_DETECT;
    const std::uint8_t* begin = skipByteOrderMark(encoding, source->data(), source->size());
    // The byte-order mark is left out of the length, as it would not be valid GLSL.
    const std::size_t length = source->size() - static_cast<std::size_t>(begin - source->data());
    std::u16string wide;
    // Returning the very same block matters: compileStage compares pointers to decide whether
    // there is a terminating zero to leave out.
    if (!decodeToWide(wide, begin, length, encoding))
        return source;
    std::string narrow;
    narrow.reserve(wide.size());
    // Characters are replaced, not dropped, and line breaks pass through, so line numbers in GL's
    // messages still match the source. U+1F600, stored as D83D DE00, becomes a single '?'.
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const char16_t unit = wide[i];
        narrow += static_cast<char>(unit < 128 ? unit : '?');
        // A character beyond the 16-bit range is one '?', not one per surrogate.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] < 0xE000)
            ++i;
    }
    // One byte more than the text for the terminator: 100 characters make a block of 101, of which
    // compileStage hands 100 to GL.
    RRef<RMemBlock> text =
        RMemBlock_heap::create(static_cast<std::uint32_t>(narrow.size() + 1), 4, MAIN_HEAP_ID);
    if (!text)
        return source;
    std::copy(narrow.begin(), narrow.end(), text->data());
    text->data()[narrow.size()] = 0;
    return text;
}
