// Fuzz target: the shader definition document and the program sources it comes with. The input
// is pieces split at "\n%%\n": the first is "/shader_def.json", the k-th after it the k-th
// distinct source path of the slot table. The registry reads the definition through its loader,
// stores it and builds every slot over those sources, and each source is turned into the 7-bit
// text that GL would be given. Without a GL context a build reads nothing of a source but whether
// it exists, and it costs several times what the definition and the texts cost, so the slots are
// built once for each set of present sources the run meets, not again for every input that
// repeats one.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/file_loader.h"
#include "engine/core/mem_block.h"
#include "engine/render/gl_capabilities.h"
#include "engine/render/graphics_system.h"
#include "engine/render/shader.h"
#include "engine/render/shader_registry.h"
#include "engine/render/shader_tables.h"
#include "fuzz/fuzz_heaps.h"

namespace {

// The built-in definition is 4 KiB and its sources far smaller.
constexpr std::size_t MAX_INPUT_BYTES = 1 << 13;
constexpr std::string_view PIECE_BREAK = "\n%%\n";

// The definition path, then every distinct source path in slot order, with each path's place.
struct SourcePaths {
    std::vector<std::u16string> paths;
    std::unordered_map<std::u16string_view, std::size_t> placeOf;
};

const SourcePaths& sourcePaths() {
    static const SourcePaths known = [] {
        std::vector<std::u16string> out{RShaderRegistry::DEFINITION_PATH};
        auto add = [&out](const char16_t* path) {
            if (!path || std::u16string_view(path) == FIXED_PIPELINE_PATH)
                return;
            for (const std::u16string& known : out)
                if (known == path)
                    return;
            out.emplace_back(path);
        };
        for (const ShaderSlotDesc& row : shaderSlotTable) {
            add(row.vertexPath);
            add(row.fragmentPath);
        }
        SourcePaths result{std::move(out), {}};
        for (std::size_t k = 0; k < result.paths.size(); ++k)
            result.placeOf[result.paths[k]] = k;
        return result;
    }();
    return known;
}

// The input's pieces as files; paths without a piece are missing. Every read is a fresh block
// of exactly the piece's size, so the sanitizer sees any read past its end.
class PieceLoader : public RFileLoader {
public:
    explicit PieceLoader(std::string_view input) {
        const std::size_t count = sourcePaths().paths.size();
        while (m_pieces.size() < count) {
            const std::size_t end = input.find(PIECE_BREAK);
            m_pieces.emplace_back(input.substr(0, end));
            if (end == std::string_view::npos)
                break;
            input.remove_prefix(end + PIECE_BREAK.size());
        }
    }
    RRef<RMemBlock> read(std::u16string_view path, int heapId, std::uint32_t alignment) override {
        const std::string* piece = find(path);
        if (!piece)
            return nullptr;
        const std::string& bytes = *piece;
        RRef<RMemBlock> block =
            RMemBlock_heap::create(static_cast<std::uint32_t>(bytes.size()), alignment, heapId);
        if (block && !bytes.empty())
            std::memcpy(block->data(), bytes.data(), bytes.size());
        return block;
    }
    bool exists(std::u16string_view path) override { return find(path) != nullptr; }
    std::size_t pieceCount() const { return m_pieces.size(); }

private:
    const std::string* find(std::u16string_view path) const {
        const auto& placeOf = sourcePaths().placeOf;
        const auto it = placeOf.find(path);
        return it == placeOf.end() || it->second >= m_pieces.size() ? nullptr
                                                                    : &m_pieces[it->second];
    }
    std::vector<std::string> m_pieces;
};

RGraphicsSystem& graphics() {
    static RGraphicsSystem* state = [] {
        auto* g = new RGraphicsSystem;
        g->setShaderProgramsEnabled(true); // the slots read their sources
        return g;
    }();
    return *state;
}

void checkSourceText(const RRef<RMemBlock>& source) {
    const RRef<RMemBlock> text = shaderSourceToText(source);
    if (!text || text == source)
        return; // no copy could be made
    // Seven-bit text ending in its terminating zero.
    const std::uint8_t* bytes = text->data();
    if (text->size() == 0 || bytes[text->size() - 1] != 0)
        __builtin_trap();
    for (std::uint32_t i = 0; i + 1 < text->size(); ++i)
        if (bytes[i] > 127)
            __builtin_trap();
}

// Whether this input's build must run: always once a GL context compiles the sources (their
// bytes then matter) or when the paths outgrow the mask, else only for a set of present sources
// no earlier input had. An input run alone always builds.
bool buildIsNew(PieceLoader& loader) {
    const std::vector<std::u16string>& paths = sourcePaths().paths;
    if (glCapabilities().hasShaderPrograms || paths.size() > 64)
        return true;
    static std::unordered_set<std::uint64_t> built;
    std::uint64_t present = 0;
    for (std::size_t k = 0; k < paths.size(); ++k)
        if (loader.exists(paths[k]))
            present |= std::uint64_t(1) << k;
    return built.insert(present).second;
}

} // namespace

// Every slot whose sources are missing writes its failure to stderr, a hundred lines an input;
// the run closes the program's stderr (libFuzzer and the sanitizers keep their own copy of it
// for their reports).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> arguments(*argv, *argv + *argc);
    static char closeStderr[] = "-close_fd_mask=2";
    arguments.insert(arguments.begin() + 1, closeStderr);
    arguments.push_back(nullptr);
    *argc = static_cast<int>(arguments.size()) - 1;
    *argv = arguments.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureFuzzHeaps();
    if (size > MAX_INPUT_BYTES)
        return 0;
    (void)graphics(); // the program switch the slots test
    const RRef<PieceLoader> loader(
        new PieceLoader(std::string_view(reinterpret_cast<const char*>(data), size)));
    if (!loader)
        return 0;
    // A registry of its own per input: everything the input made is gone when it returns, so no
    // input leaves state for the next and libFuzzer sees no allocation outlive its input.
    RShaderRegistry registry;
    registry.setSourceLoader(loader);
    if (registry.setDefinition(registry.readSource(RShaderRegistry::DEFINITION_PATH)))
        (void)registry.definition().toString();
    if (buildIsNew(*loader)) {
        registry.build();
        for (const ShaderBuildFailure& failure : registry.buildFailures())
            if (failure.slot <= 0)
                __builtin_trap();
    }
    for (std::size_t k = 1; k < loader->pieceCount(); ++k) // the sources after the definition
        if (const RRef<RMemBlock> source = registry.readSource(sourcePaths().paths[k]))
            checkSourceText(source);
    return 0;
}
