// PNG encoding through libpng's simplified writer, which reports errors without longjmp.
#include "engine/render/png_writer.h"

#include <png.h>

#include "platform/native_file.h"

bool encodePngRgba(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> rgba,
                   std::vector<std::uint8_t>& out) {
    out.clear();
    // The limit keeps the stride small, at most 32767 x 4 = 131068 bytes. The exact size check
    // matters because libpng receives a bare pointer and reads height rows from it.
    if (width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    const png_int_32 stride = width * 4;
    png_alloc_size_t size = 0;
    // The first call measures, the second writes.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), stride, nullptr)) {
        png_image_free(&image);
        return false;
    }
    out.resize(size);
    // On input size is the room in out, on return the bytes written, to which out is then cut.
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), stride, nullptr)) {
        png_image_free(&image);
        out.clear();
        return false;
    }
    out.resize(size);
    return true;
}

bool writePngFile(const std::string& path, std::int32_t width, std::int32_t height,
                  std::span<const std::uint8_t> rgba) {
    std::vector<std::uint8_t> bytes;
    if (!encodePngRgba(width, height, rgba, bytes))
        return false;
    kq::platform::NativeFile file;
    std::string temporary;
    if (!file.createTemporaryBeside(path, false, temporary))
        return false;
    // Synced before the rename, so that the path is not switched to a file whose bytes have yet to
    // reach the disk.
    const bool written = file.write(bytes.data(), bytes.size()) && file.sync();
    // close() comes first in the test so that it runs even after a failed write, and the file is
    // closed before it is renamed or removed.
    if (!file.close() || !written || !kq::platform::renameNativeFile(temporary, path)) {
        kq::platform::removeNativeFile(temporary);
        return false;
    }
    return true;
}
