/*
 * Turns the texture list of a model document into textures, one result per element. Each element
 * is read into a plain description, its path is resolved against the folder, and the texture comes
 * from the cache when one is given and knows the path, else from the loader. Filter and wrap are
 * set afterwards, on cached and fresh textures alike. A picture that fails leaves a null entry and
 * does not stop the rest.
 */
#include "engine/render/texture_description.h"

#include <mutex>

#include "engine/core/path.h"
#include "engine/core/string_util.h"
#include "engine/render/graphics_system.h"
#include "engine/render/resource_path.h"
#include "engine/render/texture_loader.h"
#include "engine/render/texture_server.h"

namespace {

RRef<RTexture> loadDescribedTexture(const TextureDescription& description,
                                    std::u16string_view folder, int formatIndex, bool directDecode,
                                    std::uint32_t openMode, const RRef<RMemBlock>& archive,
                                    RFile* body, RTextureServer* cache) {
    const std::u16string path = resolveResourcePath(folder, description.filePath);
    if (path.empty())
        return nullptr;
    // The same narrowed key serves find and add. A hit returns the texture as it was first loaded,
    // whatever format index or decode flag this call asks for.
    const std::string key = narrowToAscii(path);
    if (cache) {
        if (RRef<RTexture> cached = cache->find(key.c_str()))
            return cached;
    }
    RRef<RTexture> texture = loadTexture(path, textureFormatIndexForPath(path, formatIndex),
                                         directDecode, openMode, archive, body);
    // A full cache only stops caching.
    if (texture && cache)
        cache->add(key.c_str(), texture);
    return texture;
}

} // namespace

std::uint8_t textureFilterFromName(std::u16string_view name) {
    return name == u"NEAREST" ? RTexture::FILTER_NEAREST : RTexture::FILTER_LINEAR;
}

std::uint8_t textureWrapFromName(std::u16string_view name) {
    if (name == u"CLAMP")
        return RTexture::WRAP_CLAMP;
    if (name == u"MIRROR")
        return RTexture::WRAP_MIRROR;
    return RTexture::WRAP_REPEAT;
}

TextureDescription readTextureDescription(const RVariant& element) {
    TextureDescription description;
    // A missing value becomes the text "null", so only a path written as empty reaches the black
    // texture; a missing one is looked up as a file named "null".
    description.filePath = element.get(u"filePath").toString();
    description.filter = textureFilterFromName(element.get(u"filter").toString());
    description.wrap = textureWrapFromName(element.get(u"wrap").toString());
    return description;
}

// The extension outranks the caller's choice: "a/b.RTEX" gives 11 even when 2 was passed.
int textureFormatIndexForPath(std::u16string_view path, int formatIndex) {
    const std::u16string extension = lowerFileExtension(path);
    return extension == u".rtex" || extension == u".rtx" ? TEXTURE_FORMAT_INDEX_OWN : formatIndex;
}

std::vector<RRef<RTexture>> loadTextureDescription(const RVariant& document,
                                                   std::u16string_view folder, int formatIndex,
                                                   bool directDecode, std::uint32_t openMode,
                                                   const RRef<RMemBlock>& archive, RFile* body,
                                                   RTextureServer* cache) {
    std::vector<RRef<RTexture>> textures;
    const RVariant list = document.get(u"texture");
    if (!list.isArray())
        return textures;
    const std::uint32_t count = list.arraySize();
    textures.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const TextureDescription description = readTextureDescription(list.get(i));
        if (description.filePath.empty()) {
            RGraphicsSystem* graphics = graphicsSystem();
            // The black texture is shared, so the element's filter and wrap are skipped; setting
            // them would change it for its other users.
            textures.push_back(graphics ? graphics->blackTexture() : nullptr);
            continue;
        }
        RRef<RTexture> texture = loadDescribedTexture(description, folder, formatIndex,
                                                      directDecode, openMode, archive, body, cache);
        if (texture) {
            // One lock spans both calls, so no other holder of it sees the new filter with the old
            // wrap. Elements that share a cached texture share these settings too, and the last
            // one read decides.
            std::lock_guard<kq::platform::RecursiveMutex> guard(textureLock());
            texture->setFilter(description.filter);
            texture->setWrap(description.wrap);
        }
        // Null is stored as well, since meshes refer to textures by index and a dropped entry
        // would shift those after it.
        textures.push_back(std::move(texture));
    }
    return textures;
}
