// The controller-settings screen's device and row captions.
#include "game/app/controller_captions.h"

namespace {

// The slot is the index, so the pad number in a caption equals its slot: slot 2 is "<< GamePad 2
// >>".
constexpr std::u16string_view DEVICE_CAPTIONS[DEVICE_CAPTION_COUNT] = {
    u"<< Keyboard >>",
    u"<< GamePad 1 >>",
    u"<< GamePad 2 >>",
    u"<< GamePad 3 >>",
};

// \u3000 is the full-width space that follows the circled button letters.
constexpr ControllerCaption CONTROLLER_CAPTIONS[2][CONTROLLER_CAPTION_ROW_COUNT] = {
    {
        {0, -1, CONTROLLER_ROW_HEADING, u"コントローラー："},
        {1, 4, CONTROLLER_ROW_BINDING, u"Ⓐ\u3000弱攻撃"},
        {2, 5, CONTROLLER_ROW_BINDING, u"Ⓑ\u3000中攻撃"},
        {3, 6, CONTROLLER_ROW_BINDING, u"Ⓒ\u3000強攻撃 / 戻る"},
        {4, 7, CONTROLLER_ROW_BINDING, u"Ⓓ\u3000サポートリンク / 決定"},
        {5, 8, CONTROLLER_ROW_BINDING, u"エモーション"},
        {6, 9, CONTROLLER_ROW_BINDING, u"A + B"},
        {7, 10, CONTROLLER_ROW_BINDING, u"A + C"},
        {8, 11, CONTROLLER_ROW_BINDING, u"B + C"},
        {9, 12, CONTROLLER_ROW_BINDING, u"A + B + C"},
        {10, 13, CONTROLLER_ROW_BINDING, u"A + サポート"},
        {11, 14, CONTROLLER_ROW_BINDING, u"B + サポート"},
        {12, 15, CONTROLLER_ROW_BINDING, u"C + サポート"},
        {13, 16, CONTROLLER_ROW_BINDING, u"ダミー操作の記録開始"},
        {14, 17, CONTROLLER_ROW_BINDING, u"ダミー操作の記録再生"},
        {15, 18, CONTROLLER_ROW_BINDING, u"SYSTEM / トレーニングリスタート"},
        {16, 19, CONTROLLER_ROW_BINDING, u"START"},
        {17, -1, CONTROLLER_ROW_COMMAND, u""},
        {18, -1, CONTROLLER_ROW_COMMAND, u"初期設定に戻す"},
        {19, -1, CONTROLLER_ROW_COMMAND, u"変更を適用する"},
        {20, -1, CONTROLLER_ROW_COMMAND, u"戻る"},
    },
    {
        {0, -1, CONTROLLER_ROW_HEADING, u"CONTROLER:"},
        {1, 4, CONTROLLER_ROW_BINDING, u"Light Attack Ⓐ"},
        {2, 5, CONTROLLER_ROW_BINDING, u"Medium Attack Ⓑ"},
        {3, 6, CONTROLLER_ROW_BINDING, u"Strong Attack Ⓒ\u3000/ Back"},
        {4, 7, CONTROLLER_ROW_BINDING, u"Support Link Ⓓ\u3000/ Confirm"},
        {5, 8, CONTROLLER_ROW_BINDING, u"Emotion"},
        {6, 9, CONTROLLER_ROW_BINDING, u"Ⓐ\u3000+ Ⓑ"},
        {7, 10, CONTROLLER_ROW_BINDING, u"Ⓐ\u3000+ Ⓒ"},
        {8, 11, CONTROLLER_ROW_BINDING, u"Ⓑ\u3000+ Ⓒ"},
        {9, 12, CONTROLLER_ROW_BINDING, u"Ⓐ\u3000+ Ⓑ\u3000+ Ⓒ"},
        {10, 13, CONTROLLER_ROW_BINDING, u"Ⓐ\u3000+ Ⓓ"},
        {11, 14, CONTROLLER_ROW_BINDING, u"Ⓑ\u3000+ Ⓓ"},
        {12, 15, CONTROLLER_ROW_BINDING, u"Ⓒ\u3000+ Ⓓ"},
        {13, 16, CONTROLLER_ROW_BINDING, u"Start recording"},
        {14, 17, CONTROLLER_ROW_BINDING, u"Play back recording"},
        {15, 18, CONTROLLER_ROW_BINDING, u"SYSTEM / Traning restart"},
        {16, 19, CONTROLLER_ROW_BINDING, u"START"},
        {17, -1, CONTROLLER_ROW_COMMAND, u""},
        {18, -1, CONTROLLER_ROW_COMMAND, u"Return to default settings"},
        {19, -1, CONTROLLER_ROW_COMMAND, u"Apply changes"},
        {20, -1, CONTROLLER_ROW_COMMAND, u"Back"},
    },
};

} // namespace

// The slot is signed, so both ends are checked before it is used as an index.
std::u16string_view deviceCaption(std::int32_t slot) {
    if (slot < 0 || slot >= DEVICE_CAPTION_COUNT)
        return u"";
    return DEVICE_CAPTIONS[slot];
}

// Both language blocks hold the same row, binding and kind at each index and differ only in the
// caption, so switching language never changes what a row edits. Within a block the row field
// equals the index, and binding rows 1..16 carry binding row + 3, that is 4..19. A row added or
// moved in one block has to be changed in the other too.
ControllerCaption controllerCaption(std::int32_t language, std::int32_t row) {
    // Both indices are checked before either is used. The row of -1 tells this answer apart from
    // the spacer, row 17, which is also a command with binding -1 and an empty caption.
    if (language < 0 || language > 1 || row < 0 || row >= CONTROLLER_CAPTION_ROW_COUNT)
        return {-1, -1, CONTROLLER_ROW_COMMAND, u""};
    // Language 1, row 4 answers binding 7 with the Support Link caption; language 0 answers the
    // same binding with the Japanese text. The caller gets a copy, so changing it leaves the table
    // as it is.
    return CONTROLLER_CAPTIONS[language][row];
}
