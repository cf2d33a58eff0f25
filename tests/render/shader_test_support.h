// Test helper for shader tests: a file source over the built-in archive in which single paths
// can be hidden or replaced, and (from text_bytes.h) blocks made from text.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/app/builtin_archive.h"
#include "engine/core/file_loader.h"
#include "engine/core/mem_block.h"
#include "tests/support/text_bytes.h"

class OverridingLoader : public RFileLoader {
public:
    // Over the built-in archive as the program embeds it.
    static RRef<OverridingLoader> overBuiltinArchive() {
        return RRef<OverridingLoader>(
            new OverridingLoader(RExpandedMemfsFileLoader::create(builtInShaderArchive())));
    }

    // Reads of path answer bytes instead (null: the file is missing).
    void replace(std::u16string path, RRef<RMemBlock> bytes) {
        m_overrides[std::move(path)] = std::move(bytes);
    }
    void hide(std::u16string path) { replace(std::move(path), nullptr); }

    RRef<RMemBlock> read(std::u16string_view path, int heapId, std::uint32_t alignment) override {
        auto it = m_overrides.find(std::u16string(path));
        if (it != m_overrides.end())
            return it->second;
        return m_inner ? m_inner->read(path, heapId, alignment) : nullptr;
    }
    bool exists(std::u16string_view path) override {
        auto it = m_overrides.find(std::u16string(path));
        if (it != m_overrides.end())
            return static_cast<bool>(it->second);
        return m_inner && m_inner->exists(path);
    }
    bool hasArchive() const { return static_cast<bool>(m_inner); }

private:
    explicit OverridingLoader(RRef<RFileLoader> inner) : m_inner(std::move(inner)) {}
    RRef<RFileLoader> m_inner;
    std::map<std::u16string, RRef<RMemBlock>> m_overrides;
};
