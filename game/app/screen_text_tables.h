// The per-character texts and paths of the character-select, versus-intro and result screens.
// Each of the three families of those screens reads its own copy; the copies differ only where
// noted below. Character ids are 1..16 in roster order; 0 and the ids above 16 are placeholders.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

enum class ScreenFamily : std::uint8_t {
    ONLINE,   // online character select (23), online versus intro (24), online result (25)
    CONSUMER, // consumer character select (16), consumer result (17)
    ARCADE,   // character select (8), versus intro (10), result (13)
};

// The family of a game mode id, or none for a mode that reads no character screen texts.
std::optional<ScreenFamily> screenFamilyOfMode(std::int32_t modeId);

constexpr std::int32_t CHARA_SHORT_CODE_COUNT = 20;    // ids 0..19
constexpr std::int32_t SCREEN_CHARA_RECORD_COUNT = 21; // ids 0..20
constexpr std::int32_t WIN_QUOTE_FOLDER_COUNT = 2;     // by text language index

// Every view answered below is of a literal, so its data() ends in a zero. An index outside a
// table, or a table the family does not have, answers an empty string.

// The short code in the versus pictures ("/spec_win/ui/vs/cutin/vs_%ls_%02d.rtex", ...): empty
// for id 0, "tovan" for ids 17..19. Online and arcade families only.
std::u16string_view charaShortCode(ScreenFamily family, std::int32_t characterId);

// The result screens' art prefix ("/spec_win/ui/result/chara/%ls%02d.rtex"), icon name
// ("/spec_win/ui/result/charaicon/%ls%02d.rtex") and name-plate stem
// ("/spec_win/ui/chara_name/%ls.rtex"); all empty for ids 0 and 17..20.
struct ResultCharaName {
    std::u16string_view prefix;
    std::u16string_view icon;
    std::u16string_view stem;
};
ResultCharaName resultCharaName(ScreenFamily family, std::int32_t characterId);

// The win-quote folder of language 0 "/result_text/jp/" or 1 "/result_text/en/".
std::u16string_view winQuoteFolder(ScreenFamily family, std::int32_t language);

// The win-quote document's file name, ".rson" in the online and consumer families and ".json"
// in the arcade family; ids 0 and 17..20 answer character 1's.
std::u16string_view winQuoteFile(ScreenFamily family, std::int32_t characterId);

// The win-quote folder of the current text language followed by the file name, or an empty
// string when either is missing.
std::u16string winQuotePath(ScreenFamily family, std::int32_t characterId);

// The win quote of a quote document that is missing or empty, in two lines.
constexpr std::u16string_view WIN_QUOTE_FILE_ERROR_TEXT =
    u"ファイルエラー\nJSONファイルがありません";

// The name plate put after "/spec_win/ui/chara_name/": ids 0, 17 and 18 answer character 1's,
// ids 19 and 20 are empty. Online and arcade families only.
std::u16string_view namePlateTexture(ScreenFamily family, std::int32_t characterId);

// One resource the select screens load into their resource map under its key.
enum : std::int16_t {
    SELECT_RESOURCE_TEXTURE_FILE = 0, // a texture file by path
    SELECT_RESOURCE_SHEET_FRAME = 1,  // the texture of one frame of the screen's sprite sheet
};
struct SelectResource {
    std::u16string_view path;
    std::int16_t key = -1;
    std::int16_t kind = SELECT_RESOURCE_TEXTURE_FILE;
    std::int32_t frame = 0; // used by SELECT_RESOURCE_SHEET_FRAME
};

// The select screens' resources, ending with a record whose key is -1 (included in the span).
// Key 9 (sheet frame 4) is in the online and consumer lists only.
std::span<const SelectResource> selectResourceList(ScreenFamily family);

// The five-line message each side panel of the select screens shows while the opponent's card
// is authenticated.
std::u16string_view cardWaitMessage(ScreenFamily family);
