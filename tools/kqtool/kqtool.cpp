/*
 * Runs one kqtool command per call: runKqtool starts the engine runtime, picks the command by its
 * first argument and the argument count, and turns the outcome into an exit code. Packing,
 * listing, unpacking, document and image conversion are done here; the other commands go to their
 * own run functions. Inputs come in whole through readHostInput as heap blocks, and results leave
 * through writeHostFile, which also goes by way of a heap block, so both need the runtime to be up
 * first. Commands that read an archive call openArchive, then walk archivePaths and fetch each
 * payload from the opened bytes and body. Failures print a line starting with "kqtool:" to err and
 * give 1, while a call that matches no command prints the usage and gives 2.
 */
#include "tools/kqtool/kqtool.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <new>
#include <ostream>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/file_loader.h"
#include "engine/core/file_system.h"
#include "engine/core/heap_table.h"
#include "engine/core/rson.h"
#include "engine/core/rz_block.h"
#include "engine/core/utf.h"
#include "engine/core/value_document.h"
#include "engine/core/variant.h"
#include "engine/render/image_heaps.h"
#include "engine/render/image_reader.h"
#include "engine/render/pixel_convert.h"
#include "engine/render/pixel_format.h"
#include "engine/render/png_writer.h"
#include "engine/render/rtex_writer.h"
#include "platform/native_file.h"
#include "tools/kqtool/font_command.h"
#include "tools/kqtool/model_command.h"
#include "tools/kqtool/movie_command.h"
#include "tools/kqtool/save_command.h"
#include "tools/kqtool/sheet_command.h"
#include "tools/kqtool/sound_command.h"
#include "tools/kqtool/ssanim_command.h"
#include "tools/kqtool/story_command.h"
#include "tools/kqtool/tat_command.h"
#include "tools/writers/file_output.h"
#include "tools/writers/memfs_writer.h"
#include "tools/writers/writer_runtime.h"

namespace fs = std::filesystem;

namespace {

// The tat and story commands have no lines here: runKqtool prints TAT_USAGE and STORY_USAGE right
// after this text.
constexpr const char* USAGE =
    "usage: kqtool pack FOLDER OUT.memfs [--body] [--compress]\n"
    "       kqtool unpack ARCHIVE FOLDER\n"
    "       kqtool list ARCHIVE\n"
    "       kqtool doc IN OUT    (JSON or RSON by OUT's extension: .json is text)\n"
    "       kqtool image IN OUT.png|OUT.rtex    (IN: RTEX, BMP, TGA, PNG or JPEG)\n"
    "       kqtool font FONT.ttf OUT.fnt PAGE.png|PAGE.rtex --chars TEXT [--chars-file FILE]\n"
    "                   [--cell WxH] [--per-column K] [--size PX] [--fixed]\n"
    "       kqtool sound IN OUT.wav    (IN: WAVE, Ogg, XWMA or BANK.rarc:N; OUT: 16-bit PCM)\n"
    "       kqtool movie IN OUT_FOLDER [--frames N]    (IN: WebM or IVF; frames as PNG)\n"
    "       kqtool save IN OUT    (a save file to its JSON document when OUT is .json, else back)\n"
    "       kqtool save --new system|game|profile OUT    (the save a fresh game starts from)\n"
    "       kqtool model IN    (OBJ, LWO, RMDL, RXMODEL, RXSCENE, RSCN or a scene index)\n"
    "       kqtool sheet FILE    (a sprite sheet: .rson or .json document, else the text form)\n"
    "       kqtool ssanim FILE.bin [--frames]    (a part-animation file, checked and listed)\n";
// The PNG writer's limit on each side (the RTEX header's is larger).
constexpr std::uint32_t MAX_PNG_SIDE = 0x7FFF;
// The texture pixel format of the RTEX files written: 8-bit B, G, R, A.
constexpr std::uint32_t RTEX_FORMAT_BGRA = 1;

// Whole archives and documents live in heap 0; decoded images in the device heap.
constexpr std::size_t TOOL_MAIN_HEAP_SIZE = std::size_t{1} << 30;
// The shifts give 1 GiB for the main heap and 256 MiB for the others.
constexpr std::size_t TOOL_OTHER_HEAP_SIZE = std::size_t{256} << 20;

// An input of heap 0, where archives and documents are read.
RRef<RMemBlock> readHostFile(const fs::path& path, std::string& problem) {
    // Alignment 4 on heap 0, with the largest limit a 32-bit block size can express.
    return readHostInput(path, 4, 0, UINT32_MAX, problem);
}

// Archive keys start with a slash and use forward slashes on every platform: the relative path
// a/b.txt becomes "/a/b.txt". safeRelative takes that leading slash off again when unpacking.
std::u16string virtualPathOf(const fs::path& relative) {
    return u"/" + utf8ToUtf16(relative.generic_string());
}

// Paths come back relative to folder, so the place where the folder lies does not enter the
// archive. Folders are not listed themselves, so an empty one leaves no trace. A folder that
// cannot be walked makes the iterator throw, which runKqtool turns into exit code 1.
std::vector<fs::path> filesUnder(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), folder));
    // Directory iteration has no defined order; sorting gives the entries the same order for the
    // same set of files.
    std::sort(files.begin(), files.end());
    return files;
}

// Reads every file before anything is written, so one unreadable input ends the command with the
// output untouched. The entries hold all the blocks at once, so the files and the built archive
// have to fit in heap 0 together.
int pack(const fs::path& folder, const fs::path& output, bool body, bool compress,
         std::ostream& err) {
    const std::string problem =
        kq::platform::nativeInputProblem(folder.string(), kq::platform::NativePathKind::folder);
    // An empty string means the folder is usable; otherwise the text already names the path.
    if (!problem.empty()) {
        err << "kqtool: " << problem << "\n";
        return 1;
    }
    std::vector<MemfsEntry> entries;
    for (const fs::path& relative : filesUnder(folder)) {
        std::string why;
        RRef<RMemBlock> raw = readHostFile(folder / relative, why);
        if (!raw) {
            err << "kqtool: " << why << "\n";
            return 1;
        }
        entries.push_back({virtualPathOf(relative), raw});
    }
    MemfsImage image;
    // The order matters: writeMemfsArchive fills image, and the output file is touched only once
    // that has succeeded.
    if (!writeMemfsArchive(entries, body, compress, image) ||
        !writeHostFile(output, image.archive)) {
        err << "kqtool: cannot write " << output.string() << "\n";
        return 1;
    }
    if (body) {
        // The body goes beside the archive with only the extension changed, data.memfs giving
        // data.membody. openArchive derives the same name, so the two files have to be kept
        // together and renamed together.
        fs::path bodyPath = output;
        bodyPath.replace_extension(".membody");
        if (!writeHostFile(bodyPath, image.body.data(), image.body.size())) {
            err << "kqtool: cannot write " << bodyPath.string() << "\n";
            return 1;
        }
    }
    return 0;
}

} // namespace

bool openArchive(const fs::path& path, OpenArchive& archive, std::ostream& err) {
    std::string problem;
    archive.bytes = readHostFile(path, problem);
    if (!archive.bytes) {
        err << "kqtool: " << problem << "\n";
        return false;
    }
    archive.root = parseValueDocument(archive.bytes);
    // The table test comes first, so that the file type is looked up only in a value that has
    // keys.
    if (!archive.root.isTable() || archive.root.get(u"@fileType").toString() != u"kqlib/memfs") {
        err << "kqtool: not a memfs archive: " << path.string() << "\n";
        return false;
    }
    // The tool names the body itself, beside the archive it was given.
    fs::path bodyPath = fs::absolute(path);
    // For build/data.memfs opened from /work this gives /work/build/data.membody. The file is
    // opened only when the archive says it has a separate body; otherwise archive.body stays
    // unopened and a missing file does no harm.
    bodyPath.replace_extension(".membody");
    if (memfsHasSeparateBody(archive.bytes) &&
        !archive.body.open(utf8ToUtf16(bodyPath.string()), FILE_MODE_READ_NATIVE)) {
        err << "kqtool: cannot open " << bodyPath.string() << "\n";
        return false;
    }
    return true;
}

std::vector<std::u16string> archivePaths(const OpenArchive& archive) {
    std::vector<std::u16string> keys;
    const RVariant paths = archive.root.get(u"path");
    // Keys are built from pointer and length rather than up to a terminator, so a zero unit inside
    // a key survives to be caught by safeRelative.
    for (auto it = paths.tableBegin(); it.differs(paths.tableEnd()); it.advance())
        keys.emplace_back(it.key(), it.keyLength());
    std::sort(keys.begin(), keys.end());
    return keys;
}

namespace {

// Prints one line per entry: path, tab, size. An entry whose payload cannot be opened shows "?"
// and the listing goes on with exit code 0, whereas unpack stops at such an entry.
int list(const fs::path& path, std::ostream& out, std::ostream& err) {
    OpenArchive archive;
    if (!openArchive(path, archive, err))
        return 1;
    for (const std::u16string& key : archivePaths(archive)) {
        RRef<RMemBlock> payload = memfsOpenFile(archive.bytes, &archive.body, key);
        out << utf16ToUtf8(key) << "\t" << (payload ? std::to_string(payload->size()) : "?")
            << "\n";
    }
    return 0;
}

// The archive's key as a path inside the output folder; empty when it would climb out. A key
// with a zero unit names no file: the system would cut it there, and "..\0x" would climb.
fs::path safeRelative(const std::u16string& key) {
    if (key.find(u'\0') != std::u16string::npos)
        return fs::path();
    // Dropping the root keeps an absolute key inside the output folder, and normalising moves any
    // ".." that cannot be resolved to the front, so looking at the first part is enough.
    // "/a/../b.txt" becomes b.txt and is accepted; "/a/../../x" becomes ../x and is refused.
    const fs::path relative = fs::path(utf16ToUtf8(key)).relative_path().lexically_normal();
    if (relative.empty() || *relative.begin() == "..")
        return fs::path();
    return relative;
}

// Creates the folders of relative under folder. False when a part of the way (the file's own
// name included) is a link: a link planted in the output folder would carry the write outside.
bool prepareUnpackTarget(const fs::path& folder, const fs::path& relative) {
    fs::path at = folder;
    // For a/b/c.txt this checks a, a/b and a/b/c.txt in turn, but creates only a and a/b; the last
    // part is left for the file write. Each level is checked before anything is made below it.
    for (auto part = relative.begin(); part != relative.end(); ++part) {
        at /= *part;
        // symlink_status looks at the link itself; a plain status call would follow it and report
        // the target.
        const fs::file_status status = fs::symlink_status(at);
        if (fs::is_symlink(status))
            return false;
        if (std::next(part) != relative.end() && !fs::exists(status))
            fs::create_directory(at);
    }
    return true;
}

// Extracts entries in sorted key order and stops at the first one that fails; files written before
// that stay in place.
int unpack(const fs::path& path, const fs::path& folder, std::ostream& err) {
    const std::string problem = outputFolderProblem(folder);
    if (!problem.empty()) {
        err << "kqtool: " << problem << "\n";
        return 1;
    }
    OpenArchive archive;
    if (!openArchive(path, archive, err))
        return 1;
    for (const std::u16string& key : archivePaths(archive)) {
        const fs::path relative = safeRelative(key);
        // A refused key is never looked up: its null payload takes the same error path as an entry
        // that cannot be opened.
        RRef<RMemBlock> payload =
            relative.empty() ? nullptr : memfsOpenFile(archive.bytes, &archive.body, key);
        if (!payload) {
            err << "kqtool: cannot extract " << utf16ToUtf8(key) << "\n";
            return 1;
        }
        const fs::path target = folder / relative;
        // prepareUnpackTarget makes one level at a time and needs the output folder to exist
        // already. As this stands inside the loop, an archive without entries succeeds without
        // creating the folder.
        fs::create_directories(folder);
        if (!prepareUnpackTarget(folder, relative)) {
            err << "kqtool: refusing to write through a link: " << target.string() << "\n";
            return 1;
        }
        if (!writeHostFile(target, payload)) {
            err << "kqtool: cannot write " << target.string() << "\n";
            return 1;
        }
    }
    return 0;
}

int convertDocument(const fs::path& input, const fs::path& output, std::ostream& err) {
    std::string problem;
    RRef<RMemBlock> bytes = readHostFile(input, problem);
    if (!bytes) {
        err << "kqtool: " << problem << "\n";
        return 1;
    }
    std::u16string message;
    RVariant value = parseValueDocument(bytes, &message);
    // Null is the sign of failure, so an input that parses to null is refused too. The parser's
    // message is used when there is one, the general wording otherwise.
    if (value.isNull()) {
        err << "kqtool: " << input.string() << ": "
            << (message.empty() ? std::string("not a data document") : utf16ToUtf8(message))
            << "\n";
        return 1;
    }
    std::string extension = output.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
    // The input's format plays no part in this choice: JSON to JSON or RSON to RSON simply encodes
    // the document again. Any extension other than .json, in any case of letters, gives RSON.
    RRef<RMemBlock> encoded = encodeValueDocument(value, extension == ".json");
    if (!encoded || !writeHostFile(output, encoded)) {
        err << "kqtool: cannot write " << output.string() << "\n";
        return 1;
    }
    return 0;
}

// The 4-4-4-4 orders other than 13 and the 5-6-5 pair have no row converter to RGBA: their
// pixels are put in their own layout untiled and unswizzled first, then read one at a time.
bool convertByPixels(const ImageBuffer& image, std::vector<std::uint8_t>& rgba) {
    // Only bases 10 to 12, 30 and 31 of pixel kind 0 are taken; for anything else the caller
    // reports the format as not convertible.
    const std::uint32_t base = pixelBase(image.format);
    if (pixelKind(image.format) != 0 || !((base >= 10 && base <= 12) || base == 30 || base == 31))
        return false;
    ImageBuffer linear;
    // The linear copy keeps the base and the swapped 5-6-5 flag and drops the other format bits,
    // so that readPixel finds plain rows. The returned byte count sizes the memory, and 0 counts
    // as failure below.
    const std::uint32_t bytes =
        linear.init(base | (image.format & PIXEL_SWAPPED_565), image.width, image.height);
    std::vector<std::uint8_t> memory(bytes);
    linear.pixels = memory.data();
    if (bytes == 0 ||
        !convertImage(linear, 0, 0, image, 0, 0, static_cast<std::int32_t>(image.width),
                      static_cast<std::int32_t>(image.height), nullptr))
        return false;
    for (std::uint32_t y = 0; y < image.height; ++y)
        for (std::uint32_t x = 0; x < image.width; ++x)
            linear.readPixel(x, y, &rgba[(std::size_t(y) * image.width + x) * 4]);
    // rgba must already hold width * height * 4 bytes. In a picture 100 wide, pixel x 3 of row 2
    // lands at (2 * 100 + 3) * 4 = 812.
    return true;
}

// The 8-bit picture as the file output names: a PNG, or an uncompressed-grid RTEX file of
// texture format 1 (B, G, R, A) sized to the picture; empty when it cannot be encoded.
std::vector<std::uint8_t> encodeImage(ImageFileKind kind, std::uint32_t width, std::uint32_t height,
                                      std::vector<std::uint8_t> rgba) {
    // Stays empty unless an encoder fills it, which is how the caller learns of a failure. Any
    // kind but PNG is written as RTEX, so the caller has to turn NONE away first.
    std::vector<std::uint8_t> bytes;
    if (kind == ImageFileKind::PNG) {
        encodePngRgba(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), rgba,
                      bytes);
        return bytes;
    }
    // The pixels arrive as R, G, B, A and the texture format wants B, G, R, A, so bytes 0 and 2 of
    // each pixel change places. This works on the function's own copy, hence the parameter taken
    // by value.
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        std::swap(rgba[i], rgba[i + 2]);
    const RRef<RMemBlock> rtex =
        writeRtexFile(RTEX_FORMAT_BGRA, width, height, width, height, rgba.data(),
                      static_cast<std::uint32_t>(rgba.size()), true);
    if (rtex)
        bytes.assign(rtex->data(), rtex->data() + rtex->size());
    return bytes;
}

// Decodes any image file the readers know and writes it as an 8-bit RGBA PNG or RTEX file,
// as the output's name asks.
int convertImageFile(const fs::path& input, const fs::path& output, std::ostream& err) {
    // The output name is checked before the input is read, so a wrong extension costs no decoding.
    const ImageFileKind kind = imageFileKindOf(output);
    if (kind == ImageFileKind::NONE) {
        err << "kqtool: the image is written as a .png or .rtex file, not " << output.string()
            << "\n";
        return 1;
    }
    std::string problem;
    RRef<RMemBlock> bytes = readHostFile(input, problem);
    if (!bytes) {
        err << "kqtool: " << problem << "\n";
        return 1;
    }
    RRef<RImageFileReader> reader = createImageReader(bytes);
    if (!reader) {
        err << "kqtool: " << input.string()
            << ": not a readable RTEX, BMP, TGA, PNG or JPEG file\n";
        return 1;
    }
    // Decoding comes before getImage, and only for readers that ask for it.
    if (reader->needsDecode() && !reader->decode(defaultHeapId)) {
        err << "kqtool: " << input.string() << ": the pixel data cannot be decoded\n";
        return 1;
    }
    ImageBuffer image;
    RRef<RMemBlock> owner = reader->getImage(image);
    if (!owner) {
        err << "kqtool: " << input.string() << ": the reader hands out no pixels for its layout"
            << " (pixel format 0x" << std::hex << reader->pixelFormat() << std::dec
            << "), so it cannot be converted\n";
        return 1;
    }
    // The limit holds for RTEX output as well. It also keeps the pixel buffer within 32 bits, as
    // encodeImage's cast needs: 32767 * 32767 * 4 = 4294705156, just under 4294967295. Zero sides
    // are refused here, before any buffer is sized.
    if (image.width == 0 || image.height == 0 || image.width > MAX_PNG_SIDE ||
        image.height > MAX_PNG_SIDE) {
        err << "kqtool: " << input.string() << ": the image is " << image.width << "x"
            << image.height << " pixels; a PNG needs 1 to " << MAX_PNG_SIDE << " a side\n";
        return 1;
    }
    std::vector<std::uint8_t> rgba(std::size_t(image.width) * image.height * 4);
    ImageBuffer target;
    target.init(2, image.width, image.height);
    target.pixels = rgba.data();
    // The row converter is tried first, and convertByPixels runs only when it refuses the format.
    // Both write to the same buffer, since target.pixels points into rgba.
    if (!convertImage(target, 0, 0, image, 0, 0, static_cast<std::int32_t>(image.width),
                      static_cast<std::int32_t>(image.height), nullptr) &&
        !convertByPixels(image, rgba)) {
        err << "kqtool: " << input.string() << ": pixel format 0x" << std::hex << image.format
            << std::dec << " cannot be converted to RGBA\n";
        return 1;
    }
    // rgba is given away here, and target.pixels must not be used afterwards.
    const std::vector<std::uint8_t> file =
        encodeImage(kind, image.width, image.height, std::move(rgba));
    if (file.empty()) {
        err << "kqtool: " << input.string() << ": the pixels cannot be encoded as "
            << (kind == ImageFileKind::PNG ? "PNG" : "RTEX") << "\n";
        return 1;
    }
    if (!writeHostFile(output, file.data(), file.size())) {
        err << "kqtool: cannot write " << output.string() << "\n";
        return 1;
    }
    return 0;
}

} // namespace

RRef<RMemBlock> readHostInput(const fs::path& path, std::uint32_t alignment, int heapId,
                              std::uint64_t limit, std::string& problem) {
    kq::platform::NativeFile file;
    if (!kq::platform::openNativeInputFile(file, path.string(), problem))
        return nullptr;
    const std::int64_t size = file.size();
    // A negative size means it could not be found out and gets its own message. Whatever limit the
    // caller gives, the size is capped at 4294967295, because block sizes are 32-bit and the cast
    // below would otherwise cut it.
    if (size < 0 || static_cast<std::uint64_t>(size) > std::min<std::uint64_t>(limit, UINT32_MAX)) {
        problem =
            path.string() + (size < 0 ? ": its size cannot be had"
                                      : ": is larger than " + std::to_string(limit) + " bytes");
        return nullptr;
    }
    RRef<RMemBlock> block =
        RMemBlock_heap::create(static_cast<std::uint32_t>(size), alignment, heapId);
    if (!block) {
        problem = path.string() + ": no room for its " + std::to_string(size) + " bytes";
        return nullptr;
    }
    // A short read counts as failure: if the file shrinks from 1000 to 600 bytes after its size
    // was taken, the caller gets null rather than a block with an unfilled tail.
    if (file.read(block->data(), block->size()) != size) {
        problem =
            path.string() + ": cannot be read: " +
            std::error_code(kq::platform::lastNativeError(), std::generic_category()).message();
        return nullptr;
    }
    return block;
}

std::string outputFolderProblem(const fs::path& path) {
    using kq::platform::NativePathKind;
    // A missing path passes because unpack creates the folder later. Every other kind is handed to
    // nativeInputProblem, which words the refusal.
    const NativePathKind kind = kq::platform::nativePathKind(path.string());
    if (kind == NativePathKind::missing || kind == NativePathKind::folder)
        return {};
    return kq::platform::nativeInputProblem(path.string(), NativePathKind::folder);
}

ImageFileKind imageFileKindOf(const fs::path& path) {
    // Only the last extension counts, so a.png.rtex is RTEX. A file named just ".png" has no
    // extension by the rules of std::filesystem and gives NONE.
    std::string extension = path.extension().string();
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes above 127 can be in a plain char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".png")
        return ImageFileKind::PNG;
    if (extension == ".rtex" || extension == ".rtx")
        return ImageFileKind::RTEX;
    return ImageFileKind::NONE;
}

fs::path unpackRelativePath(const std::u16string& key) {
    return safeRelative(key);
}

bool writeHostFile(const fs::path& path, const RRef<RMemBlock>& block) {
    // A null block answers false without touching the file, so callers may pass on the result of a
    // failed encode.
    return block && saveBlockToFile(path, block) == FILE_ERROR_NONE;
}

bool writeHostFile(const fs::path& path, const void* bytes, std::size_t size) {
    if (size > UINT32_MAX)
        return false;
    // The engine's save takes a block, so the bytes are copied to heap 0 first; the heap needs
    // room for that copy beside the caller's own data.
    RRef<RMemBlock> block = RMemBlock_heap::create(static_cast<std::uint32_t>(size), 4, 0);
    if (!block)
        return false;
    // With size 0 the pointer may be null, as for an empty vector's data(), and memcpy must not be
    // given a null pointer even for no bytes.
    if (size)
        std::memcpy(block->data(), bytes, size);
    return writeHostFile(path, block);
}

int runKqtool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    const std::string command = arguments.empty() ? "" : arguments[0];
    const std::size_t count = arguments.size();
    // Call this only with at least three arguments, since it starts past the command and its two
    // paths. Starting there also keeps a path that is spelled like a flag from being taken for
    // one.
    auto hasFlag = [&arguments](const char* flag) {
        return std::find(arguments.begin() + 3, arguments.end(), flag) != arguments.end();
    };
    // Declared outside the try block so that it outlives every block and reader a command holds;
    // those are released before the runtime goes down, also when an exception unwinds.
    WriterRuntime runtime(HeapTableConfig::sized(TOOL_MAIN_HEAP_SIZE, TOOL_OTHER_HEAP_SIZE));
    if (!runtime.start()) {
        err << "kqtool: the engine's platform services cannot be started\n";
        return 1;
    }
    try {
        // Each test pairs the name with the counts the command can index without further checks. A
        // known command with a wrong count matches nothing and falls through to the usage text, as
        // does an empty argument list.
        if (command == "pack" && count >= 3 && count <= 5)
            return pack(arguments[1], arguments[2], hasFlag("--body"), hasFlag("--compress"), err);
        if (command == "unpack" && count == 3)
            return unpack(arguments[1], arguments[2], err);
        if (command == "list" && count == 2)
            return list(arguments[1], out, err);
        if (command == "doc" && count == 3)
            return convertDocument(arguments[1], arguments[2], err);
        if (command == "image" && count == 3)
            return convertImageFile(arguments[1], arguments[2], err);
        // Only the command word, the font and the two outputs are ensured here; the options after
        // them are left to runFontCommand. The tat and story commands below get no count check at
        // all, so they have to check their arguments themselves.
        if (command == "font" && count >= 4)
            return runFontCommand(arguments, out, err);
        if (command == "sound" && count == 3)
            return runSoundCommand(arguments, out, err);
        if (command == "movie" && (count == 3 || count == 5))
            return runMovieCommand(arguments, out, err);
        if (command == "save" && (count == 3 || count == 4))
            return runSaveCommand(arguments, out, err);
        if (command == "model" && count == 2)
            return runModelCommand(arguments, out, err);
        if (command == "sheet" && count == 2)
            return runSheetCommand(arguments, out, err);
        if (command == "tat")
            return runTatCommand(arguments, out, err);
        if (command == "story")
            return runStoryCommand(arguments, out, err);
        if (command == "ssanim" && (count == 2 || (count == 3 && arguments[2] == "--frames")))
            return runSsanimCommand(arguments, out, err);
    } catch (const fs::filesystem_error& error) {
        // Reached mainly from the folder walking and creating in pack and unpack, whose
        // std::filesystem calls throw instead of returning an error.
        err << "kqtool: " << error.what() << "\n";
        return 1;
    } catch (const std::bad_alloc&) {
        err << "kqtool: out of memory\n";
        return 1;
    }
    err << USAGE << TAT_USAGE << STORY_USAGE;
    return 2;
}
