// The upper HUD's portraits and name labels (their sheets, the damage shake and tints, the
// support pulse) and, in net play, the player plates: name, frame, plate, rank and levels.
#include <algorithm>
#include <cmath>

#include "engine/core/format.h"
#include "game/profile/user_data.h"
#include "game/ui/bg_task_gauge_upper.h"
#include "game/ui/hud_feed.h"
#include "game/ui/hud_icon_sheets.h"
#include "game/ui/hud_layers.h"

namespace upper_hud_icons {

constexpr std::uint16_t ICON_RENDER_GROUP = 1;
constexpr float MAIN_ICON_Y = 0.0f;
constexpr float SUPPORT_ICON_Y = 108.0f;
constexpr float ICON_X[2] = {0.0f, 1024.0f};
constexpr float UNDERLAY_X[2] = {0.0f, 1133.0f};
constexpr float NAME_X[2] = {3.0f, 1149.0f};
constexpr float MAIN_NAME_Y = 83.0f;
constexpr float SUPPORT_NAME_Y = 169.0f;
constexpr float PULSE_START = 0.9f;
constexpr float PULSE_STEP = 0.05f;
// Stocks are whole thousands of the gauge, so 2500 counts as 2.
constexpr std::int32_t STOCK_UNIT = 1000;
constexpr std::uint16_t PLAYER_NAME_FONT = 1;
constexpr float PLAYER_NAME_SCALE = 0.4f;
constexpr float PLAYER_NAME_CENTRE[2] = {223.0f, 1057.0f};
constexpr float PLAYER_NAME_Y = 82.0f;
constexpr std::int32_t LEVEL_SHEET = 8;
constexpr char16_t LEVEL_GLYPHS[] = u"0123456789:";
// The file name of the plate table's first entry.
constexpr char16_t FIRST_PLATE_FILE[] = u"plate000.rtex";
constexpr std::int32_t RANK_COUNT = 16;
constexpr std::int32_t ROSTER_LIMIT = 20;

RRef<LImageLayer> makeIconLayer(std::int32_t priority, const RRef<RTexture>& texture) {
    return makeHudImageLayer(ICON_RENDER_GROUP, priority, texture);
}

void place(const RRef<LImageLayer>& layer, float x, float y) {
    if (layer)
        layer->setPosition(x, y);
}

void tint(const RRef<LImageLayer>& layer, float r, float g, float b) {
    if (layer)
        layer->setColor(r, g, b, 1.0f);
}

void crop(const RRef<LImageLayer>& layer, float u, float v, float w, float h) {
    if (layer)
        layer->setSourceRect(u, v, w, h);
}

// Gives the layer the sheet at the rectangle; the layer keeps its picture without a sheet.
void showSheet(const RRef<LImageLayer>& layer, const RRef<RTexture>& sheet, float u, float v,
               float w, float h) {
    if (layer && sheet)
        layer->setTextureRect(u, v, sheet, w, h);
}

// Returns false without a feed, for a side other than 0 and 1, or when the feed has no members to
// give. Callers that draw from the members return on false, except rebuildIconSheets, which goes
// on with the default-built ones.
bool membersOf(std::int32_t s, HudMembers& members) {
    const HudFeed* feed = hudFeed();
    return feed && (s == 0 || s == 1) && feed->sideMembers(s, members);
}

// Gives the sheet row of the active member, or of the other one. Any selected value but 1 counts
// as 0: with rows of 128 and selected 1, the active row is 128 and the other 0.
float selectedRow(const HudMembers& members, float rowHeight, bool other) {
    const std::int32_t a = members.selected == 1 ? 1 : 0;
    return rowHeight * static_cast<float>(other ? 1 - a : a);
}

} // namespace upper_hud_icons

using namespace upper_hud_icons;

// The portraits and names are made without a picture; rebuildIconSheets supplies it when the HUD
// is shown. Side 1 mirrors the portraits and underlay but not the name labels, whose text would
// read backwards.
void LBgTask_gaugeUpper::buildIconLayers(std::int32_t s) {
    iconUnderlay[s] = makeIconLayer(
        118, loadHudPicture(u"/spec_win/ui/battle_hud/gauge2/battle_chricon_under_verr2.0.rtex"));
    mainIcon[s] = makeIconLayer(117, nullptr);
    supportIcon[s] = makeIconLayer(117, nullptr);
    mainName[s] = makeIconLayer(116, nullptr);
    supportName[s] = makeIconLayer(116, nullptr);
    if (s == 1)
        for (const RRef<LImageLayer>& layer : {iconUnderlay[s], mainIcon[s], supportIcon[s]})
            if (layer)
                layer->setMirrorX();
    place(iconUnderlay[s], UNDERLAY_X[s], 0.0f);
    place(mainIcon[s], ICON_X[s], MAIN_ICON_Y);
    place(supportIcon[s], ICON_X[s], SUPPORT_ICON_Y);
    place(mainName[s], NAME_X[s], MAIN_NAME_Y);
    place(supportName[s], NAME_X[s], SUPPORT_NAME_Y);
    animateMainIcon(s, 0.0f);
}

// Builds both sheets anew for each side and points the four layers at them. It must follow
// showIconLayers, which would otherwise show again the layers hidden here for want of a sheet.
void LBgTask_gaugeUpper::rebuildIconSheets() {
    for (int s = 0; s < 2; ++s) {
        iconSheet[s] = buildHudIconSheet(s);
        nameSheet[s] = buildHudNameSheet(s);
        HudMembers members;
        membersOf(s, members);
        const float iconRow = selectedRow(members, 128.0f, false);
        const float nameRow = selectedRow(members, 32.0f, false);
        // The main portraits are the left column of the sheet and the support portraits the column
        // at 256. With member 1 active the main icon takes row 128 and the support icon row 0, so
        // the two show different members.
        showSheet(mainIcon[s], iconSheet[s], 0.0f, iconRow, 256.0f, 128.0f);
        showSheet(supportIcon[s], iconSheet[s], 256.0f, 128.0f - iconRow, 256.0f, 128.0f);
        showSheet(mainName[s], nameSheet[s], 0.0f, nameRow, 128.0f, 32.0f);
        showSheet(supportName[s], nameSheet[s], 0.0f, 32.0f - nameRow, 128.0f, 32.0f);
        // A sheet that could not be made shows nothing rather than the white placeholder.
        if (!iconSheet[s]) {
            setHudLayerShown(mainIcon[s], false);
            setHudLayerShown(supportIcon[s], false);
        }
        if (!nameSheet[s]) {
            setHudLayerShown(mainName[s], false);
            setHudLayerShown(supportName[s], false);
        }
    }
}

// Covers the online layers too; those are null for a side that did not get them, hence the checks
// on the text layers.
void LBgTask_gaugeUpper::showIconLayers(bool shown) {
    for (int s = 0; s < 2; ++s) {
        for (const RRef<LImageLayer>& layer :
             {iconUnderlay[s], mainIcon[s], supportIcon[s], mainName[s], supportName[s],
              nameFrame[s], plate[s], rankMark[s], levelBadges[s][0], levelBadges[s][1]})
            setHudLayerShown(layer, shown);
        if (playerName[s])
            playerName[s]->setVisible(shown);
        for (const RRef<LAnimeTextLayer>& text : levelTexts[s])
            if (text)
                text->setVisible(shown);
    }
}

// Runs from each updateSide call and sets the picture row again, so a change of active member
// shows without a new sheet. The damage branch returns early, leaving the name label and underlay
// untouched until the flash is over.
void LBgTask_gaugeUpper::animateMainIcon(std::int32_t s, float v) {
    HudMembers members;
    if (!membersOf(s, members))
        return;
    const float row = selectedRow(members, 128.0f, false);
    if (v > 0.0f) {
        // The shake shrinks with the flash. At v = 0.85, c is 8 and h is 4, so dy lies between -2
        // and 2 for a draw below 1; at v = 0.05, c is 0 and dy is 0.
        const auto c = static_cast<std::int32_t>(10.0f * v);
        const std::int32_t h = c / 2;
        const std::int32_t lo = std::min(0, h);
        const std::int32_t hi = std::max(0, h);
        // The icon jumps outwards: leftwards on side 0.
        std::int32_t dx = randomIntFrom(shakeRandom, 0, c);
        if (s == 0)
            dx = -dx;
        const float r = shakeRandom.nextFloat();
        // The + 1 gives the last value of the range its own share of the draw, because the cast
        // cuts the fraction off. Subtracting c / 4 centres the movement about the resting height.
        const std::int32_t dy =
            static_cast<std::int32_t>(r * static_cast<float>(hi - lo + 1)) + lo - c / 4;
        place(mainIcon[s], ICON_X[s] + static_cast<float>(dx),
              MAIN_ICON_Y + static_cast<float>(dy));
        // The stronger the flash, the less green and blue remain: 0.85 leaves about 0.69, and a
        // flash near 0 leaves almost 0.9.
        const float fade = 0.9f - 0.25f * v;
        tint(mainIcon[s], 1.0f, fade, fade);
        crop(mainIcon[s], 0.0f, row, 256.0f, 128.0f);
        return;
    }
    place(iconUnderlay[s], UNDERLAY_X[s], 0.0f);
    // The resting state is restored first, which undoes the last shake and tint; a negative v then
    // only replaces the tint.
    tint(mainIcon[s], 1.0f, 1.0f, 1.0f);
    place(mainIcon[s], ICON_X[s], MAIN_ICON_Y);
    crop(mainIcon[s], 0.0f, row, 256.0f, 128.0f);
    crop(mainName[s], 0.0f, selectedRow(members, 32.0f, false), 128.0f, 32.0f);
    if (v < 0.0f) {
        // At v = -0.85 green and blue rise to about 1.21 while red stays at 1.
        const float glow = 1.0f + 0.25f * std::fabs(v);
        tint(mainIcon[s], 1.0f, glow, glow);
    }
}

// Puts the support portrait at rest with the inactive member's rows, then tints it for the pulse.
// Both rows are chosen again on each call, so they swap when the active member changes.
void LBgTask_gaugeUpper::animateSupportIcon(std::int32_t s, float w) {
    HudMembers members;
    if (!membersOf(s, members))
        return;
    tint(supportIcon[s], 1.0f, 1.0f, 1.0f);
    place(supportIcon[s], ICON_X[s], SUPPORT_ICON_Y);
    crop(supportIcon[s], 256.0f, selectedRow(members, 128.0f, true), 256.0f, 128.0f);
    crop(supportName[s], 0.0f, selectedRow(members, 32.0f, true), 128.0f, 32.0f);
    if (w > 0.0f) {
        // A gain of stock raises green most: w = 0.9 gives 1.225, 1.45 and 1.225.
        tint(supportIcon[s], 1.0f + 0.25f * w, 1.0f + 0.5f * w, 1.0f + 0.25f * w);
    } else if (w < 0.0f) {
        // A spent stock raises red most: w = -0.9 gives f = 0.81 and a tint of about 1.81, 1.41
        // and 1.20.
        const float f = 0.9f * std::fabs(w);
        tint(supportIcon[s], 1.0f + f, 1.0f + 0.5f * f, 1.0f + 0.25f * f);
    }
}

void LBgTask_gaugeUpper::updatePartnerPulse(std::int32_t s, const HudSideRecord& record) {
    const std::int32_t stocks = record.gauge[1] / STOCK_UNIT;
    const std::int32_t stockMax = record.gaugeMax[1] / STOCK_UNIT;
    if (stocks != stocksSeen[s] || stockMax != stockMaxSeen[s]) {
        // Only a fall in stocks, such as 2 to 1, pulses negative. A rise, a change of the maximum
        // alone and the first record after a reset, when stocksSeen is -1, all pulse positive.
        partnerPulse[s] = stocksSeen[s] > stocks ? -PULSE_START : PULSE_START;
        stocksSeen[s] = stocks;
        stockMaxSeen[s] = stockMax;
    }
    // The pulse is drawn before it is lowered, so a new one is first seen at its full 0.9. The max
    // and min below stop it at 0, as overshooting would flip its sign and with it the colour.
    animateSupportIcon(s, partnerPulse[s]);
    float& pulse = partnerPulse[s];
    if (pulse > 0.0f)
        pulse = std::max(0.0f, pulse - PULSE_STEP);
    else if (pulse < 0.0f)
        pulse = std::min(0.0f, pulse + PULSE_STEP);
}

// Runs once, from the constructor. Its checks on the feed and the profile are what allow the
// per-side version to dereference both unchecked.
void LBgTask_gaugeUpper::buildOnlineLayers() {
    const HudFeed* feed = hudFeed();
    if (!feed || !feed->netPlayActive())
        return;
    for (int s = 0; s < 2; ++s)
        if (feed->sideProfile(s))
            buildOnlineLayers(s);
}

void LBgTask_gaugeUpper::buildOnlineLayers(std::int32_t s) {
    const HudFeed& feed = *hudFeed();
    const UserData& profile = *feed.sideProfile(s);
    const float right = static_cast<float>(s);

    playerName[s] =
        RRef<LTextLayer>(new LTextLayer(ICON_RENDER_GROUP, 110, PLAYER_NAME_FONT, 0, 0));
    if (const RRef<LTextLayer>& name = playerName[s]) {
        name->setText(profile.displayName());
        name->setUniformScale(PLAYER_NAME_SCALE);
        // The glyphs are rebuilt after the text and scale are set and before the width is read,
        // because the centring needs the width of the final text. A width of 100 on side 0 puts
        // the name at x 173.
        name->rebuildGlyphs();
        name->setPosition(PLAYER_NAME_CENTRE[s] - name->measuredWidth() / 2.0f, PLAYER_NAME_Y);
    }

    nameFrame[s] = makeIconLayer(
        119, loadHudPicture(u"/spec_win/ui/battle_hud/gauge2/battle_username_ver2_03.rtex"));
    place(nameFrame[s], s == 0 ? 123.0f : 957.0f, 81.0f);
    if (s == 0 && nameFrame[s])
        nameFrame[s]->setMirrorX();

    plate[s] = makeIconLayer(
        119, loadHudPicture(formatString(u"/spec_win/ui/plate/%ls", FIRST_PLATE_FILE)));
    place(plate[s], s == 0 ? 132.0f : 942.0f, 113.0f);

    // A rank outside the table shows rank 0's emblem.
    const std::int32_t rank = profile.playerRankId();
    const std::u16string key = feed.rankTextureKey(rank >= 0 && rank < RANK_COUNT ? rank : 0);
    // An empty key gives a layer without a picture rather than a load from an incomplete path.
    rankMark[s] = makeIconLayer(
        119, key.empty() ? nullptr : loadHudPicture(userRankTexturePath(key) + u".rtex"));
    if (rankMark[s]) {
        rankMark[s]->setCentered();
        rankMark[s]->setPosition(s == 0 ? 224.0f : 1056.0f, 37.0f);
    }

    const RRef<RTexture> badge = loadHudPicture(u"/spec_win/ui/levelNum/battle_chrlv_ver2.rtex");
    const RRef<LAnimeData> glyphs = feed.uiSheet(LEVEL_SHEET);
    // The first row holds the heights of the badges and the second those of the level texts; the
    // columns are main and support.
    constexpr float ROW_Y[2][2] = {{58.0f, 143.0f}, {78.0f, 163.0f}};
    for (int m = 0; m < 2; ++m) {
        RRef<LImageLayer>& badgeLayer = levelBadges[s][m];
        badgeLayer = makeIconLayer(116, badge);
        if (badgeLayer && badge)
            badgeLayer->setTextureRect(2.0f, 38.0f, badge, 43.0f, 29.0f);
        place(badgeLayer, 55.0f + 1128.0f * right, ROW_Y[0][m]);
        RRef<LAnimeTextLayer>& text = levelTexts[s][m];
        text = RRef<LAnimeTextLayer>(new LAnimeTextLayer(ICON_RENDER_GROUP, 116, glyphs));
        if (!text)
            continue;
        text->setCharacterMap(LEVEL_GLYPHS, 0);
        text->setPosition(55.0f + 1138.0f * right, ROW_Y[1][m]);
    }
    // At this point ids outside the roster are skipped, so their texts stay unset until
    // refreshLevelTexts fills them on a handle change.
    setLevelTexts(s, true);
}

void LBgTask_gaugeUpper::setLevelTexts(std::int32_t s, bool onlyRoster) {
    const HudFeed* feed = hudFeed();
    HudMembers members;
    const UserData* profile = feed ? feed->sideProfile(s) : nullptr;
    if (!profile || !membersOf(s, members))
        return;
    const std::int32_t a = members.selected == 1 ? 1 : 0;
    // Index 0 is the active member, matching the main text, so the two levels trade places when
    // the selection changes and this method runs again.
    const std::int32_t ids[2] = {members.member[a].characterId, members.member[1 - a].characterId};
    for (int m = 0; m < 2; ++m) {
        const RRef<LAnimeTextLayer>& text = levelTexts[s][m];
        if (!text || (onlyRoster && (ids[m] < 1 || ids[m] > ROSTER_LIMIT)))
            continue;
        text->setTextFormat(u"%02d", profile->charaStats(ids[m]).level());
    }
}

// update calls this after a handle change. A side without a profile, members or text layers is
// passed over, so it does nothing outside net play.
void LBgTask_gaugeUpper::refreshLevelTexts() {
    for (int s = 0; s < 2; ++s)
        setLevelTexts(s, false);
}
