/*
 * Decodes a picture into a tightly packed RGBA array and compares parts of it with colours or with
 * another picture. readFile and keep both go through fromBytes, which copies every pixel out of
 * the engine's image, so a Screenshot does not depend on the heap block afterwards. The checks
 * read through pixel and share within as their test of equality. They return GoogleTest results
 * whose message says where the outcome was decided.
 */
#include "tests/support/ui/screenshot_check.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/core/heap_table.h"
#include "engine/core/mem_block.h"
#include "engine/render/image_buffer.h"
#include "engine/render/image_reader.h"

namespace {

std::string describe(const Rgba8& c) {
    std::ostringstream out;
    out << "(" << int(c[0]) << ", " << int(c[1]) << ", " << int(c[2]) << ", " << int(c[3]) << ")";
    return out.str();
}

// The tolerance is inclusive and alpha counts like the colours: 250 against 255 passes with
// tolerance 5 and fails with 4.
bool within(const Rgba8& a, const Rgba8& b, int tolerance) {
    for (int i = 0; i < 4; ++i)
        if (std::abs(int(a[i]) - int(b[i])) > tolerance)
            return false;
    return true;
}

} // namespace

std::optional<Screenshot> Screenshot::readFile(const std::string& path, std::string& error) {
    // Binary mode keeps the bytes as stored; a text stream may translate line endings on some
    // platforms and spoil the image.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    return fromBytes(bytes, error);
}

std::optional<Screenshot> Screenshot::fromBytes(const std::vector<std::uint8_t>& bytes,
                                                std::string& error) {
    RRef<RMemBlock> block =
        RMemBlock_heap::create(static_cast<std::uint32_t>(bytes.size()), 4, MAIN_HEAP_ID);
    if (!block) {
        error = "no heap room for " + std::to_string(bytes.size()) + " bytes";
        return std::nullopt;
    }
    // An empty vector's data may be null, which memcpy must not be given even for a size of 0.
    if (!bytes.empty())
        std::memcpy(block->data(), bytes.data(), bytes.size());
    RRef<RImageFileReader> reader = createImageReader(block);
    if (!reader) {
        error = "not an image the engine reads";
        return std::nullopt;
    }
    // Decoding has to come before getImage, and is skipped for readers that say they do not need
    // it.
    if (reader->needsDecode() && !reader->decode(MAIN_HEAP_ID)) {
        error = "the image does not decode";
        return std::nullopt;
    }
    ImageBuffer image;
    const RRef<RMemBlock> pixels = reader->getImage(image);
    if (!pixels) {
        error = "the reader hands out no pixels";
        return std::nullopt;
    }
    Screenshot shot;
    shot.m_width = static_cast<int>(image.width);
    shot.m_height = static_cast<int>(image.height);
    shot.m_rgba.resize(static_cast<std::size_t>(shot.m_width) * shot.m_height * 4);
    for (int y = 0; y < shot.m_height; ++y) {
        for (int x = 0; x < shot.m_width; ++x) {
            // Four bytes per pixel, rows without gaps: in a picture 10 wide, pixel (3, 2) starts
            // at (2 * 10 + 3) * 4 = 92.
            std::uint8_t* out = &shot.m_rgba[(static_cast<std::size_t>(y) * shot.m_width + x) * 4];
            image.readPixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), out);
        }
    }
    return shot;
}

Rgba8 Screenshot::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return {0, 0, 0, 0};
    const std::uint8_t* p = &m_rgba[(static_cast<std::size_t>(y) * m_width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

::testing::AssertionResult Screenshot::matches(const std::vector<ColourRegion>& regions) const {
    for (const ColourRegion& r : regions) {
        // Checked before any pixel is read, because pixel gives zeros outside the picture and a
        // region expecting zeros would match there. The far edges are exclusive: x 90 with width
        // 10 just fits a picture 100 wide. An empty region inside the picture passes with nothing
        // compared.
        if (r.x < 0 || r.y < 0 || r.width < 0 || r.height < 0 || r.x + r.width > m_width ||
            r.y + r.height > m_height)
            return ::testing::AssertionFailure()
                   << r.name << ": the region (" << r.x << ", " << r.y << ", " << r.width << " x "
                   << r.height << ") leaves the " << m_width << " x " << m_height << " picture";
        for (int y = r.y; y < r.y + r.height; ++y) {
            for (int x = r.x; x < r.x + r.width; ++x) {
                const Rgba8 found = pixel(x, y);
                if (!within(found, r.colour, r.tolerance))
                    return ::testing::AssertionFailure()
                           << r.name << ": pixel (" << x << ", " << y << ") is " << describe(found)
                           << ", expected " << describe(r.colour) << " within " << r.tolerance;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Screenshot::holdsPatch(const ColourRegion& area, int patch) const {
    const int left = std::max(area.x, 0);
    const int top = std::max(area.y, 0);
    const int right = std::min(area.x + area.width, m_width);
    const int bottom = std::min(area.y + area.height, m_height);
    // The patch's height of matching pixels ending at each row, per column, row by row.
    std::vector<int> run(static_cast<std::size_t>(std::max(right - left, 0)), 0);
    // Above the largest possible channel distance of 255, so the first pixel visited replaces it.
    // If clipping leaves no area, the loops do not run and the failure reports the pixel at the
    // clipped top-left corner.
    int closest = 1 << 30;
    int closestX = left;
    int closestY = top;
    for (int y = top; y < bottom; ++y) {
        int width = 0; // columns in a row whose run is at least patch tall
        for (int x = left; x < right; ++x) {
            const Rgba8 found = pixel(x, y);
            int& column = run[static_cast<std::size_t>(x - left)];
            // column counts the matching pixels straight up from this one, and a mismatch sets it
            // back to 0. width counts the neighbouring columns, up to this one, that are tall
            // enough. With patch 3, counts of 3, 4 and 3 side by side bring width to 3, so a full
            // 3 x 3 square has its bottom right corner here. One pass over the area is enough,
            // with one counter per column kept between rows.
            column = within(found, area.colour, area.tolerance) ? column + 1 : 0;
            width = column >= patch ? width + 1 : 0;
            if (width >= patch)
                return ::testing::AssertionSuccess()
                       << area.name << ": the patch ends at (" << x << ", " << y << ")";
            int distance = 0;
            // The largest difference over the four channels, the same measure within uses, so a
            // pixel matches exactly when its distance is at most the tolerance.
            for (int c = 0; c < 4; ++c)
                distance = std::max(distance, std::abs(found[c] - area.colour[c]));
            // Strictly less, so among equally close pixels the first in row order is reported.
            if (distance < closest) {
                closest = distance;
                closestX = x;
                closestY = y;
            }
        }
    }
    return ::testing::AssertionFailure()
           << area.name << ": no " << patch << " x " << patch << " patch of "
           << describe(area.colour) << " within " << area.tolerance << " in (" << area.x << ", "
           << area.y << ", " << area.width << " x " << area.height << "); the closest pixel is ("
           << closestX << ", " << closestY << ") " << describe(pixel(closestX, closestY));
}

::testing::AssertionResult Screenshot::differsFrom(const Screenshot& other, int tolerance, int x,
                                                   int y, int width, int height) const {
    // Success here means that a difference was found. Past this point both pictures have the same
    // size, so one pair of bounds serves both.
    if (other.m_width != m_width || other.m_height != m_height)
        return ::testing::AssertionSuccess() << "the sizes differ";
    // A zero in either size selects the whole picture and drops the given x and y as well.
    if (width == 0 || height == 0) {
        x = 0;
        y = 0;
        width = m_width;
        height = m_height;
    }
    // The region is clipped, not refused: x -5 with width 10 compares columns 0 to 4. A region
    // wholly outside compares nothing and ends in the failure below.
    for (int py = std::max(y, 0); py < std::min(y + height, m_height); ++py) {
        for (int px = std::max(x, 0); px < std::min(x + width, m_width); ++px) {
            if (!within(pixel(px, py), other.pixel(px, py), tolerance))
                return ::testing::AssertionSuccess()
                       << "pixel (" << px << ", " << py << ") differs: " << describe(pixel(px, py))
                       << " against " << describe(other.pixel(px, py));
        }
    }
    return ::testing::AssertionFailure()
           << "the region (" << x << ", " << y << ", " << width << " x " << height
           << ") is the same in both pictures within " << tolerance;
}

std::optional<Screenshot> Screenshot::keep(const std::vector<std::uint8_t>& png,
                                           const std::string& fileName) {
    const std::string saved = ::testing::TempDir() + fileName;
    // The temporary stream closes at the end of this statement. Writing comes before decoding, so
    // bytes that do not decode are still left to look at.
    std::ofstream(saved, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    std::string error;
    std::optional<Screenshot> shot = fromBytes(png, error);
    // Not fatal: the caller gets the empty optional back and has to check it before use.
    EXPECT_TRUE(shot) << error;
    return shot;
}
