/*
 * Holds the constant stage rows and looks them up in two ways: by index for the whole row, or by
 * key text for the scene path alone. The rows are fixed at compile time, so the pointers handed
 * out stay valid for the whole run.
 */
#include "game/battle/stage_table.h"

namespace {

// Every stage of rows 1 to 15 shares one box and tint. The stage numbers and the six further
// values belong to the screens that read them and are filled by them.
constexpr StageBoundsRow playableStage(const char16_t* displayName, const char16_t* idText,
                                       const char16_t* scenePath) {
    // The values are positional and must keep the member order of StageBoundsRow: after the tint
    // come left wall -6, ground 0, back limit -1, right wall 6, ceiling 8 and front limit 1, then
    // the camera area.
    return StageBoundsRow{
        displayName, idText, scenePath, 0,    {255, 255, 255, 255},       -6.0f, 0.0f,
        -1.0f,       6.0f,   8.0f,      1.0f, {-3.0f, 0.88f, 3.0f, 3.3f}, {}};
}

// A row's place is its stage number, and the digits in its key are not: STAGE_EVENT_5100 is stage
// 11. Inserting or reordering rows therefore changes what existing stage numbers mean.
constexpr StageBoundsRow STAGE_ROWS[STAGE_TABLE_ROW_COUNT] = {
    StageBoundsRow{u"", u"-", nullptr, 0, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, {}, {}},
    playableStage(u"港の広場", u"STAGE_VERSUS_0001", u"/spec_win/map/m0100.rscn"),
    playableStage(u"古城の中庭", u"STAGE_VERSUS_0002", u"/spec_win/map/m0200.rscn"),
    playableStage(u"森の神殿", u"STAGE_VERSUS_0003", u"/spec_win/map/m0300.rscn"),
    playableStage(u"夜の市場", u"STAGE_VERSUS_0004", u"/spec_win/map/m0400.rscn"),
    playableStage(u"雪原の砦", u"STAGE_VERSUS_0005", u"/spec_win/map/m0500.rscn"),
    playableStage(u"砂漠の遺跡", u"STAGE_VERSUS_0006", u"/spec_win/map/m0600.rscn"),
    playableStage(u"大闘技場", u"STAGE_VERSUS_0007", u"/spec_win/map/m0700.rscn"),
    playableStage(u"時計塔", u"STAGE_VERSUS_0008", u"/spec_win/map/m0800.rscn"),
    playableStage(u"地下水路", u"STAGE_VERSUS_0009", u"/spec_win/map/m0900.rscn"),
    playableStage(u"訓練場", u"STAGE_VERSUS_1000", u"/spec_win/map/m1000.rscn"),
    playableStage(u"玉座の間", u"STAGE_EVENT_5100", u"/spec_win/map/m5100.rscn"),
    playableStage(u"天空回廊", u"STAGE_EVENT_5200", u"/spec_win/map/m5200.rscn"),
    playableStage(u"炎の祭壇", u"STAGE_EVENT_5300", u"/spec_win/map/m5300.rscn"),
    playableStage(u"月光の湖", u"STAGE_EVENT_5400", u"/spec_win/map/m5400.rscn"),
    playableStage(u"試験場", u"STAGE_VERSUS_0099", u"/spec_win/map/m9900.rscn"),
};

} // namespace

const StageBoundsRow* stageTableRow(std::int32_t stageNumber) {
    // The number is signed, so the lower bound needs its own test.
    if (stageNumber < 0 || stageNumber >= STAGE_TABLE_ROW_COUNT)
        return nullptr;
    return &STAGE_ROWS[stageNumber];
}

std::u16string stageScenePath(std::u16string_view key) {
    for (std::int32_t n = 0; n < STAGE_TABLE_ROW_COUNT; ++n) {
        const StageBoundsRow& row = STAGE_ROWS[n];
        // The null test comes first because a string view cannot be compared with a null text. The
        // whole key must match, case included: "STAGE_VERSUS_1000" gives
        // "/spec_win/map/m1000.rscn".
        if (row.idText && key == row.idText)
            return row.scenePath ? std::u16string(row.scenePath) : std::u16string();
    }
    // An unknown key gives the same empty string as a row without a scene, so callers cannot tell
    // the two apart.
    return {};
}
