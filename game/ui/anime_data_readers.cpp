// The two readers of sprite-sheet definitions: the value document with its error boxes, and the
// older KEY=value text form.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "engine/core/file_system.h"
#include "engine/core/format.h"
#include "engine/core/path.h"
#include "engine/core/platform_state.h"
#include "engine/core/string_util.h"
#include "engine/core/value_document.h"
#include "game/ui/anime_data.h"

namespace {

void platformErrorBox(const std::u16string& caption, const std::u16string& text) {
    showMessageBox(caption, text);
}

AnimeDataErrorBox theErrorBox = &platformErrorBox;

// The picture extensions a version 101 sheet may use beside it, in the order they are tried.
constexpr std::u16string_view SIBLING_PICTURE_EXTENSIONS =
    u".rtex .png .tga .bmp .jpg .jpeg .tif .tiff";

const std::u16string& dashLine() {
    static const std::u16string line(50, u'-');
    return line;
}

// The box's text: caption word, the two lines of the kind, the file and the detail between two
// lines of dashes.
std::u16string errorBoxText(std::u16string_view kindLine, std::u16string_view path,
                            std::u16string_view detail) {
    std::u16string text(LAnimeData::ERROR_CAPTION);
    text += u"\n\n";
    text += kindLine;
    text += u"エラー箇所を修正してください。\n\nファイル名：\n\"";
    text += path;
    text += u"\"\n\nエラーの詳細：\n";
    text += dashLine() + u"\n";
    text += detail;
    text += u"\n" + dashLine() + u"\n";
    return text;
}

void showSyntaxError(std::u16string_view path, std::u16string_view detail) {
    theErrorBox(windowTitle() + LAnimeData::ERROR_CAPTION,
                errorBoxText(u"JSONファイルに文法エラーがあります。\n", path, detail));
}

void showDefinitionError(std::u16string_view path, std::u16string_view detail) {
    theErrorBox(LAnimeData::ERROR_CAPTION,
                errorBoxText(u"下記のファイルに定義エラーがあります。\n", path, detail));
}

const char16_t* missingFieldText(bool animeList) {
    return animeList ? u"必須のフィールド 'animeList' が見つかりません"
                     : u"必須のフィールド 'texurePathList' が見つかりません";
}

// A decimal integer as the text form writes it: leading spaces and tabs, an optional sign,
// digits; whatever follows is ignored and no digits read as 0. Saturates at the 32-bit range.
std::int32_t textValue(std::string_view value) {
    std::size_t at = 0;
    while (at < value.size() && (value[at] == ' ' || value[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < value.size() && (value[at] == '-' || value[at] == '+'))
        negative = value[at++] == '-';
    constexpr std::int64_t LIMIT = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at)
        magnitude = std::min(magnitude * 10 + (value[at] - '0'), LIMIT);
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(signedValue, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()));
}

bool isLineBreak(char c) {
    return c == '\r' || c == '\n';
}

// The text form's state while its lines arrive: the values persist from frame to frame.
struct TextFormState {
    std::uint16_t texture = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t delay = 0;
    bool pending = false;
};

} // namespace

AnimeDataErrorBox setAnimeDataErrorBox(AnimeDataErrorBox box) {
    const AnimeDataErrorBox previous = theErrorBox;
    theErrorBox = box ? box : &platformErrorBox;
    return previous == &platformErrorBox ? nullptr : previous;
}

bool LAnimeData::readDocument(const RRef<RMemBlock>& block) {
    std::u16string parserMessage;
    RVariant document = parseValueDocument(block, &parserMessage);
    if (document.isNull()) {
        showSyntaxError(m_path, parserMessage);
        return false;
    }
    const std::u16string fileType = document.get(u"@fileType").toString();
    if (fileType != u"LAnimeData" && fileType != u"LAnimeDataBinary") {
        showDefinitionError(m_path,
                            formatString(u"非対応のファイルタイプです : %ls", fileType.c_str()));
        return false;
    }
    const std::int32_t version = document.get(u"@version").toInt();
    if (version != 100 && version != 101) {
        showDefinitionError(m_path, formatString(u"非対応バージョンです : %d", version));
        return false;
    }
    m_animeList = document.get(u"animeList");
    m_texurePathList = document.get(u"texurePathList");
    m_animeNameToIndexTable = document.get(u"animeNameToIndexTable");
    if (version == 100 && !m_animeList) {
        showDefinitionError(m_path, missingFieldText(true));
        return false;
    }
    if (!m_texurePathList) {
        if (version == 100) {
            showDefinitionError(m_path, missingFieldText(false));
            return false;
        }
        if (!findSiblingPicture()) {
            showDefinitionError(
                m_path,
                std::u16string(u"アニメ定義ファイルに対応する画像ファイルが見つかりません。\n"
                               u"画像ファイルはアニメ定義ファイルと同じ名前で、\n"
                               u"下記のいずれかの拡張子にする必要があります。\n"
                               u"\n") +
                    std::u16string(SIBLING_PICTURE_EXTENSIONS));
            return false;
        }
    }
    if (!m_animeList) {
        showDefinitionError(m_path, missingFieldText(true));
        return false;
    }
    m_document = std::move(document);
    return true;
}

// A version 101 sheet without a texture list uses the first picture of its own stem beside it.
bool LAnimeData::findSiblingPicture() {
    const std::u16string stem = fileStem(m_path);
    const std::u16string folder = directoryOf(m_path);
    std::u16string_view rest = SIBLING_PICTURE_EXTENSIONS;
    while (!rest.empty()) {
        const std::size_t space = rest.find(u' ');
        const std::u16string_view extension = rest.substr(0, space);
        rest = space == std::u16string_view::npos ? std::u16string_view{} : rest.substr(space + 1);
        if (extension.empty())
            continue;
        const std::u16string name = stem + std::u16string(extension);
        if (fileExists(joinPath(folder, name, u"/"), FILE_MODE_READ_DATA)) {
            RVariant list;
            list.setEmptyArray();
            list.append(RVariant(std::u16string_view(name)));
            m_texurePathList = std::move(list);
            return true;
        }
    }
    return false;
}

// The text form: the last byte of the file stands for the end of the text and is never read,
// so the last line must still end in a line break without it. A line without "=" or a last
// line without a line break fails the read; frames ahead of the first row are dropped.
bool LAnimeData::readText(const RRef<RMemBlock>& block) {
    if (block->size() == 0)
        return false;
    const std::string_view text(reinterpret_cast<const char*>(block->data()), block->size() - 1);
    TextFormState state;
    const auto endFrame = [this, &state] {
        if (state.pending && !m_textRows.empty()) {
            const std::int32_t delay = std::max(state.delay / 60, 1);
            m_textRows.back().push_back(LAnimeFrame{
                state.texture, static_cast<std::uint16_t>(delay),
                static_cast<std::uint16_t>(state.x), static_cast<std::uint16_t>(state.y),
                static_cast<std::int16_t>(state.width), static_cast<std::int16_t>(state.height)});
        }
        state.pending = false;
    };
    std::size_t at = 0;
    while (at < text.size()) {
        if (isLineBreak(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && !isLineBreak(text[end]))
            ++end;
        if (end == text.size())
            return false;
        std::string_view line = text.substr(at, end - at);
        at = end;
        if (line.front() == ';')
            continue;
        while (!line.empty() && line.front() == '\t')
            line.remove_prefix(1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return false;
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        if (key == "PATTERN_NAME") {
            endFrame();
            m_patternNames.push_back(widenBytes(value));
            m_textRows.emplace_back();
        } else if (key == "FRAME_NUMBER") {
            endFrame();
            state.pending = true;
        } else if (key == "FILENAME") {
            const std::u16string name = fileName(widenBytes(value));
            auto found = std::find(m_textureNames.begin(), m_textureNames.end(), name);
            if (found == m_textureNames.end())
                found = m_textureNames.insert(m_textureNames.end(), name);
            state.texture = static_cast<std::uint16_t>(found - m_textureNames.begin());
        } else if (key == "SRC_X") {
            state.x = textValue(value);
        } else if (key == "SRC_Y") {
            state.y = textValue(value);
        } else if (key == "WIDTH") {
            state.width = textValue(value);
        } else if (key == "HEIGHT") {
            state.height = textValue(value);
        } else if (key == "DELAY") {
            state.delay = textValue(value);
        }
    }
    endFrame();
    return true;
}
