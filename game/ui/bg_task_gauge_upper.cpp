/*
 * Builds and drives the upper battle display: two sides with their gauges, and the round clock
 * between them. The constructor makes and places the layers and leaves them hidden until
 * setVisible shows them. While a battle runs, update resets a side whose active handle changed,
 * then pulls one record per side from the HUD feed and hands it to updateSide, which works through
 * the combo counter, life bars, flash, portraits, AP bar and win marks in that order. Drawing is
 * driven by differences from cached values, so resetSide sets the life and stock caches to -1 to
 * make the next record count as a change.
 */
#include "game/ui/bg_task_gauge_upper.h"

#include <algorithm>
#include <string>

#include "engine/core/call_log.h"
#include "engine/core/file_system.h"
#include "engine/render/texture_loader.h"
#include "game/ui/hud_feed.h"
#include "game/ui/hud_layers.h"
#include "game/ui/layer_behaviors.h"

namespace {

constexpr std::uint16_t UPPER_HUD_GROUP = 1;
constexpr std::int32_t PLAY_TYPE_TRAINING = 4;
// The two shares add up to 1. Each segment is drawn over the full bar width, so 1000 of 1000 life
// becomes 550 and 450 and both bars are full.
constexpr float FIRST_SHARE = 0.55f;
constexpr float SECOND_SHARE = 0.45f;
constexpr float AP_WIDTH = 143.0f;
// Both tables are indexed by plateRow. On side 0 a wider plate grows leftwards: x plus width stays
// at 571 or 572, as in 544 + 27 and 491 + 81.
constexpr float PLATE_WIDTH[5] = {27.0f, 54.0f, 81.0f, 108.0f, 134.0f};
constexpr float PLATE_X[5] = {544.0f, 518.0f, 491.0f, 464.0f, 437.0f};
constexpr float PLATE_X_RIGHT = 707.0f;
constexpr float PLATE_Y = 107.0f;
constexpr std::int32_t MARKS_ENTRY = 25;
constexpr std::int32_t MARKS_SHEET = 40;
constexpr std::int32_t COMBO_ENTRY = 22;
constexpr std::int32_t COMBO_SHEET = 37;
constexpr std::int32_t COMBO_EFF_ENTRY = 23;
constexpr std::int32_t COMBO_EFF_SHEET = 38;
constexpr std::int32_t TECHNIQUE_ENTRY = 24;
constexpr std::int32_t TECHNIQUE_SHEET = 39;
constexpr std::uint16_t TECHNIQUE_PICTURE_KEY = 2;
// The combo times count update calls: 60 at full alpha after the count last rose, then 30 of
// fading once the count is below 2.
constexpr std::uint16_t COMBO_SHOW_STEPS = 60;
constexpr std::uint16_t COMBO_FADE_STEPS = 30;
constexpr std::int32_t COMBO_SLIDE_STEPS = 12;
constexpr float COMBO_SLIDE_FROM = 200.0f;

RRef<RTexture> picture(std::u16string_view folder, std::u16string_view file) {
    std::u16string path(folder);
    path += file;
    return loadHudPicture(path);
}

RRef<RTexture> gaugePicture(std::u16string_view file) {
    return picture(u"/spec_win/ui/battle_hud/gauge2/", file);
}

RRef<LImageLayer> makeUpperLayer(std::int32_t priority, const RRef<RTexture>& texture) {
    return makeHudImageLayer(UPPER_HUD_GROUP, priority, texture);
}

// The crop needs the texture, so a layer without one is still returned, just uncropped. Callers
// check the layer before using it.
RRef<LImageLayer> makeCropped(std::int32_t priority, const RRef<RTexture>& texture, float u,
                              float v, float w, float h) {
    RRef<LImageLayer> layer = makeUpperLayer(priority, texture);
    if (layer && texture)
        layer->setTextureRect(u, v, texture, w, h);
    return layer;
}

// Without a feed the layer is made with a null sheet, so construction does not depend on the feed
// being there.
RRef<LSsLayer> makeSsLayer(std::int32_t priority, std::int32_t sheet, std::int32_t entry) {
    const HudFeed* feed = hudFeed();
    return RRef<LSsLayer>(
        new LSsLayer(UPPER_HUD_GROUP, priority, feed ? feed->uiSheet(sheet) : nullptr, entry));
}

// Depth sorting is switched on in the sprite as well as setting the depth, since the depth is
// meant to order layers of equal priority.
void placeAtDepth(const RRef<LImageLayer>& layer, float depth) {
    if (!layer)
        return;
    if (const RRef<RSprite> sprite = layer->sprite())
        sprite->setDepthSorting(true);
    layer->setDepth(depth);
}

// The amounts of a value in the first (55 %) and second (45 %) segment of maximum m.
void split(float value, float m, float (&out)[2]) {
    const float first = FIRST_SHARE * m;
    out[0] = std::min(value, first);
    // The second segment stays empty until the first is full: 775 of 1000 gives 550 and 225, while
    // 300 gives 300 and 0. With a maximum of 0 both come out as 0 for the non-negative values the
    // callers pass.
    out[1] = std::clamp(value - first, 0.0f, SECOND_SHARE * m);
}

// Pulls the round count into 1 to 5 before making it an index, so 0 reads row 0 and 9 reads row 4
// and the plate tables are not read past their ends.
std::int32_t plateRow(std::int32_t rounds) {
    return std::clamp(rounds, 1, 5) - 1;
}

} // namespace

// Loads the combo pictures once and shares them between both sides, then builds each side's
// gauges. The order matters near the end: base must be set before the placing methods read it, and
// showAll(false) comes last so that it also hides the icon and online layers.
LBgTask_gaugeUpper::LBgTask_gaugeUpper() {
    RRef<RTexture> techniques[9];
    // The file number is a single character, k + 1, so this naming works for tec_01 to tec_09 and
    // no further.
    for (int k = 0; k < 9; ++k)
        techniques[k] = picture(u"/spec_win/ui/battle_hud/combo/",
                                u"tec_0" + std::u16string(1, static_cast<char16_t>(u'1' + k)) +
                                    u".rtex");
    RRef<RTexture> digits[10];
    for (int d = 0; d < 10; ++d)
        digits[d] = picture(u"/spec_win/ui/battle_hud/combo/",
                            u"hit0" + std::u16string(1, static_cast<char16_t>(u'0' + d)) +
                                u".rtex");
    const RRef<RTexture> label = picture(u"/spec_win/ui/battle_hud/combo/", u"hit10.rtex");
    for (int s = 0; s < 2; ++s)
        buildComboLayers(s, digits, label, techniques);

    const HudFeed* feed = hudFeed();
    // Without a feed one round is assumed, which selects the narrowest plate.
    roundsToWin = feed ? feed->roundsToWin() : 1;

    const RRef<RTexture> life = gaugePicture(u"hp_gauge_naka_ver2.0.rtex");
    const RRef<RTexture> ap = gaugePicture(u"AP_gauge_ver2.0.rtex");
    const std::int32_t row = plateRow(roundsToWin);
    for (int s = 0; s < 2; ++s) {
        UpperHudSide& h = side[s];
        h.marks = makeSsLayer(110, MARKS_SHEET, MARKS_ENTRY);
        if (h.marks) {
            h.marks->setDrawOffset(640, 360);
            h.marks->stop();
        }
        // The plate picture is taken from the marks sheet itself, so without a marks layer the
        // plate is made with no texture.
        const RRef<RTexture> plate = h.marks ? h.marks->frameTexture(0, 1) : nullptr;
        roundPlate[s] = makeCropped(111, plate, 1.0f, 144.0f, PLATE_WIDTH[row], 32.0f);
        if (roundPlate[s])
            roundPlate[s]->setPosition(s == 0 ? PLATE_X[row] : PLATE_X_RIGHT, PLATE_Y);
        // These rectangles pick rows of one shared life texture: 0 for the first limit bar, 17 for
        // the second limit bar and the HP bars, 34 for the overlay. updateSide repeats the rows 0
        // and 17 when it resizes the bars, so both places must change together.
        h.overlay = makeCropped(116, life, 0.0f, 34.0f, BAR_WIDTH, 17.0f);
        h.limitBars[0] = makeCropped(114, life, 0.0f, 0.0f, BAR_WIDTH, 17.0f);
        h.limitBars[1] = makeCropped(114, life, 0.0f, 17.0f, BAR_WIDTH, 17.0f);
        for (RRef<LImageLayer>& bar : h.hpBars)
            bar = makeCropped(114, life, 0.0f, 17.0f, BAR_WIDTH, 17.0f);
        flashLayer[s] = makeCropped(112, life, 34.0f, 83.0f, 384.0f, 23.0f);
        h.apFrame = makeCropped(123, ap, 0.0f, 26.0f, 144.0f, 13.0f);
        h.apFill = makeCropped(122, ap, 0.0f, 0.0f, 144.0f, 13.0f);
        buildIconLayers(s);
        if (h.limitBars[1])
            h.limitBars[1]->setColor2(0.0f, 1.0f, 0.0f, 1.0f);
        // The limit and HP bars share a priority; their depths put the HP bars in front
        // whatever ids their sprites were given.
        for (const RRef<LImageLayer>& bar : h.limitBars)
            placeAtDepth(bar, 1.0f);
        for (const RRef<LImageLayer>& bar : h.hpBars)
            placeAtDepth(bar, -1.0f);
        for (const RRef<LImageLayer>& bar : h.hpBars)
            if (bar)
                bar->setColor2(0.0f, 0.0f, 224.0f / 255.0f, 1.0f);
        if (flashLayer[s])
            flashLayer[s]->setDrawMode(2);
        if (h.apFrame)
            h.apFrame->setColor2(136.0f / 255.0f, 136.0f / 255.0f, 136.0f / 255.0f, 1.0f);
        // Side 0 is the mirror image of side 1 for the life layers. The AP layers are not
        // mirrored; updateSide only shifts their fill.
        if (s == 0) {
            for (LImageLayer* layer : {h.overlay.get(), h.limitBars[0].get(),
                                       h.limitBars[1].get(), h.hpBars[0].get(), h.hpBars[1].get(),
                                       flashLayer[0].get()})
                if (layer)
                    layer->setMirrorX();
        }
        // Handle 0 is a starting value: the first update that sees another handle resets the side
        // again and refreshes the level texts.
        resetSide(s, 0);
    }
    const RRef<RTexture> clock = gaugePicture(u"hp_time_ver2.rtex");
    for (RRef<LImageLayer>& digit : clockDigits)
        digit = makeCropped(60, clock, 0.0f, 0.0f, 48.0f, 72.0f);
    base[0] = BASE_X;
    base[1] = BASE_Y;
    placeComboLayers();
    centreFrame = makeUpperLayer(111, gaugePicture(u"hp_gauge_ver2.0.rtex"));
    if (centreFrame) {
        centreFrame->setCentered();
        centreFrame->setPosition(BASE_X, BASE_Y);
    }
    infinityMark = makeUpperLayer(60, picture(u"/spec_win/ui/", u"hp_time_mugen.rtex"));
    if (infinityMark) {
        infinityMark->setCentered();
        infinityMark->setPosition(BASE_X, BASE_Y);
        infinityMark->setVisible(false);
    }
    buildOnlineLayers();
    placeGaugeLayers();
    showAll(false);
}

void LBgTask_gaugeUpper::buildComboLayers(std::int32_t s, const RRef<RTexture> (&digits)[10],
                                          const RRef<RTexture>& label,
                                          const RRef<RTexture> (&techniques)[9]) {
    for (int d = 0; d < 10; ++d) {
        tensDigits[s][d] = makeUpperLayer(60, digits[d]);
        onesDigits[s][d] = makeUpperLayer(60, digits[d]);
    }
    // The combo and technique layers start hidden; updateCombo shows them when a count or a
    // technique bit asks for it.
    comboLayer[s] = makeSsLayer(110, COMBO_SHEET, COMBO_ENTRY);
    comboEffLayer[s] = makeSsLayer(117, COMBO_EFF_SHEET, COMBO_EFF_ENTRY);
    for (const RRef<LSsLayer>& layer : {comboLayer[s], comboEffLayer[s]})
        if (layer) {
            layer->setDrawOffset(640, 360);
            layer->setUpdateGroupMask(HUD_UPDATE_MASK);
            layer->setVisible(false);
        }
    hitLabel[s] = makeUpperLayer(59, label);
    for (int k = 0; k < 9; ++k) {
        RRef<LSsLayer>& layer = techniqueLabels[s][k];
        layer = makeSsLayer(110, TECHNIQUE_SHEET, TECHNIQUE_ENTRY);
        if (!layer)
            continue;
        // The nine labels share three heights: indices 2 and 5 at 330, 3 and 6 at 360, the rest at
        // 300.
        const std::int16_t y = k == 2 || k == 5 ? 330 : k == 3 || k == 6 ? 360 : 300;
        layer->setDrawOffset(s == 0 ? -352 : 640, y);
        layer->setPartImage(TECHNIQUE_PICTURE_KEY, techniques[k]);
        layer->setUpdateGroupMask(HUD_UPDATE_MASK);
        layer->setVisible(false);
    }
}

// Places the life and AP layers symmetrically about base. With base x 640 the side 0 life bar runs
// from 149 to 553 and the side 1 bar starts at 727, each 87 from the centre. updateSide uses the
// same offsets when it moves cropped bars, so they must stay equal.
void LBgTask_gaugeUpper::placeGaugeLayers() {
    for (int s = 0; s < 2; ++s) {
        UpperHudSide& h = side[s];
        const float x = s == 0 ? base[0] - 491.0f : base[0] + 87.0f;
        const float y = base[1] - 22.0f;
        for (LImageLayer* layer : {h.overlay.get(), h.limitBars[0].get(), h.limitBars[1].get(),
                                   h.hpBars[0].get(), h.hpBars[1].get(), flashLayer[s].get()})
            if (layer)
                layer->setPosition(x, y);
        const float apX = s == 0 ? base[0] - 266.0f : base[0] + 123.0f;
        for (LImageLayer* layer : {h.apFrame.get(), h.apFill.get()})
            if (layer)
                layer->setPosition(apX, base[1] - 3.0f);
    }
}

void LBgTask_gaugeUpper::placeComboLayers() {
    // comboBase starts at -1, which differs from the base the constructor sets, so the first call
    // gets past this test. Later calls return at once while base is unchanged.
    if (comboBase[0] == base[0] && comboBase[1] == base[1])
        return;
    // The counter of side 0 stands on the right of the screen and that of side 1 on the left,
    // opposite to their gauges.
    constexpr float TENS_X[2] = {1042.0f, 18.0f};
    constexpr float ONES_X[2] = {1088.0f, 64.0f};
    constexpr float LABEL_X[2] = {1137.0f, 113.0f};
    constexpr float Y = 210.0f;
    for (int s = 0; s < 2; ++s) {
        for (int d = 0; d < 10; ++d) {
            if (tensDigits[s][d])
                tensDigits[s][d]->setPosition(TENS_X[s], Y);
            if (onesDigits[s][d])
                onesDigits[s][d]->setPosition(ONES_X[s], Y);
        }
        if (hitLabel[s])
            hitLabel[s]->setPosition(LABEL_X[s], Y);
    }
    comboBase[0] = base[0];
    comboBase[1] = base[1];
}

// The slides started in updateCombo were built on raw layer pointers. They are taken off here, in
// the destructor's body, because the layer references are released after it.
LBgTask_gaugeUpper::~LBgTask_gaugeUpper() {
    recordCall("LBgTask_gaugeUpper::~LBgTask_gaugeUpper");
    for (int s = 0; s < 2; ++s) {
        removeLayerBehaviorsOf(comboLayer[s].get());
        removeLayerBehaviorsOf(comboEffLayer[s].get());
        for (const RRef<LSsLayer>& layer : techniqueLabels[s])
            removeLayerBehaviorsOf(layer.get());
    }
}

void LBgTask_gaugeUpper::reset() {
    recordCall("LBgTask_gaugeUpper::reset");
    resetSide(0, 0);
    resetSide(1, 0);
}

// Makes the next record look new. A lastLimit of -1 forces the limit bars to be redrawn, a
// refillLevel of -1 lets a full limit fill the HP bars at once, and a stocksSeen of -1 starts a
// partner pulse.
void LBgTask_gaugeUpper::resetSide(std::int32_t s, std::uint32_t handle) {
    if (s != 0 && s != 1)
        return;
    UpperHudSide& h = side[s];
    h.activeHandle = handle;
    h.lastLimit = h.lastMaximum = h.lastHp = h.refillLevel = h.calmHp = -1;
    for (int i = 0; i < 2; ++i)
        h.hpFill[i] = h.hpTarget[i] = 0.0f;
    flash[s] = 0.0f;
    damaged[s] = false;
    stocksSeen[s] = stockMaxSeen[s] = -1;
    partnerPulse[s] = 0.0f;
    h.roundWinsSeen = 0;
    comboShowTimer[s] = comboFadeTimer[s] = comboShown[s] = comboLast[s] = 0;
}

void LBgTask_gaugeUpper::setVisible(bool shown) {
    recordCall("LBgTask_gaugeUpper::setVisible", shown ? 1 : 0);
    // The sheets are rebuilt after showAll, not before: the rebuild hides the portraits and names
    // whose sheet could not be made, and showAll would show them again.
    showAll(shown);
    // A colour or character change between rounds shows as soon as the HUD is shown again.
    if (shown)
        rebuildIconSheets();
}

// Shows or hides the whole display. Training swaps the clock digits for the infinity mark and
// drops the round plates. The combo digits are hidden in both cases and come back when a count
// next rises.
void LBgTask_gaugeUpper::showAll(bool shown) {
    const HudFeed* feed = hudFeed();
    const bool training = feed && feed->playType() == PLAY_TYPE_TRAINING;
    for (int s = 0; s < 2; ++s) {
        UpperHudSide& h = side[s];
        for (LImageLayer* layer : {h.overlay.get(), h.limitBars[0].get(), h.limitBars[1].get(),
                                   h.hpBars[0].get(), h.hpBars[1].get(), h.apFrame.get(),
                                   h.apFill.get()})
            if (layer)
                layer->setVisible(shown);
        setHudLayerShown(flashLayer[s], false);
        showComboDigits(s, false);
        setHudLayerShown(roundPlate[s], !training && shown);
    }
    for (const RRef<LImageLayer>& digit : clockDigits)
        setHudLayerShown(digit, !training && shown);
    setHudLayerShown(infinityMark, training && shown);
    setHudLayerShown(centreFrame, shown);
    showIconLayers(shown);
    // updateSide reads this flag when it shows a bar again, so an update during a hidden phase
    // does not bring the bars back.
    visible = shown;
}

void LBgTask_gaugeUpper::showComboDigits(std::int32_t s, bool shown) {
    for (int d = 0; d < 10; ++d) {
        setHudLayerShown(tensDigits[s][d], shown);
        setHudLayerShown(onesDigits[s][d], shown);
    }
    setHudLayerShown(hitLabel[s], shown);
}

// Fades the digits, hit label and frame together; the burst layer is left out and keeps its own
// alpha.
void LBgTask_gaugeUpper::setComboAlpha(std::int32_t s, float alpha) {
    for (int d = 0; d < 10; ++d) {
        if (tensDigits[s][d])
            tensDigits[s][d]->setAlpha(alpha);
        if (onesDigits[s][d])
            onesDigits[s][d]->setAlpha(alpha);
    }
    if (hitLabel[s])
        hitLabel[s]->setAlpha(alpha);
    if (comboLayer[s])
        comboLayer[s]->setAlpha(alpha);
}

// Does nothing without a feed or a running battle, so the last picture stays. Handle changes on
// both sides are dealt with before any record is read, so updateSide does not compare a new
// fighter with the old one's values.
void LBgTask_gaugeUpper::update() {
    recordCall("LBgTask_gaugeUpper::update");
    const HudFeed* feed = hudFeed();
    if (!feed || !feed->battleRunning())
        return;
    bool changed = false;
    for (int s = 0; s < 2; ++s) {
        const std::uint32_t handle = feed->activeHandle(s);
        if (handle != side[s].activeHandle) {
            resetSide(s, handle);
            changed = true;
        }
    }
    if (changed)
        refreshLevelTexts();
    const std::int32_t step = feed->battleStep();
    // Outside battle steps 12 to 14 updateSide treats the hit count and technique bits as 0.
    const bool fighting = step >= 12 && step <= 14;
    for (int s = 0; s < 2; ++s) {
        HudSideRecord record;
        if (feed->sideRecord(s, record))
            updateSide(s, record, fighting);
    }
    updateClock();
}

// Turns one record into the side's picture. Negative amounts count as 0. The drawn HP trails its
// target, while the limit bars are redrawn at once when the limit or maximum changes.
void LBgTask_gaugeUpper::updateSide(std::int32_t s, const HudSideRecord& raw, bool fighting) {
    UpperHudSide& h = side[s];
    const std::int32_t hp = std::max<std::int32_t>(raw.hp, 0);
    const std::int32_t limit = std::max<std::int32_t>(raw.hpLimit, 0);
    const std::int32_t maximum = std::max<std::int32_t>(raw.hpMax, 0);
    const std::int32_t ap = std::max<std::int32_t>(raw.gauge[2], 0);
    const std::int32_t apMax = std::max<std::int32_t>(raw.gaugeMax[2], 0);
    HudSideRecord record = raw;
    if (!fighting) {
        record.hitCount = 0;
        record.techniqueBits[0] = record.techniqueBits[1] = 0;
        // Clearing the remembered count as well keeps updateCombo from seeing a drop from, say, 5
        // to 0 and playing the burst when a fight stops.
        comboLast[s] = 0;
    }
    const std::int32_t hits = std::max<std::int32_t>(record.hitCount, 0);
    updateCombo(s, hits, record);

    const float m = static_cast<float>(maximum);
    const float firstSize = FIRST_SHARE * m;
    const float secondSize = SECOND_SHARE * m;
    if (hits == 0) {
        // calmHp is the HP last seen outside a combo. It stays put during one, so refillLevel does
        // not chase damage that is still being counted.
        h.calmHp = hp;
        if (h.lastHp != hp) {
            h.lastHp = hp;
            split(static_cast<float>(hp), m, h.hpTarget);
        }
    } else if (h.lastHp != hp) {
        // While a combo is counted the bars wait: their targets only follow the limit drawn
        // before.
        float rest = 0.0f;
        // With a maximum of 1000, a last limit of 1000 sets the targets to 550 and 450. At 700 the
        // second target keeps its value, and at 500 it becomes 0 while the first keeps its value.
        // lastHp is left alone, so the real HP is split into targets once the count is back at 0.
        if (static_cast<float>(h.lastLimit) >= firstSize) {
            h.hpTarget[0] = firstSize;
            rest = static_cast<float>(h.lastLimit) - firstSize;
        }
        if (rest >= secondSize)
            h.hpTarget[1] = secondSize;
        else if (rest <= 0.0f)
            h.hpTarget[1] = 0.0f;
    }

    // This is the one place where the drawn HP rises, and it jumps: the easing further down only
    // lowers it. The old flash and pulse are dropped with it, though a changed limit or stock can
    // start new ones later in the same call.
    if (limit == maximum && h.refillLevel < limit) {
        h.refillLevel = limit;
        split(static_cast<float>(limit), m, h.hpFill);
        flash[s] = 0.0f;
        partnerPulse[s] = 0.0f;
    } else if (h.calmHp < h.refillLevel) {
        // The extra 1 makes the level arrive despite the integer division, without passing calmHp:
        // from 1000 towards 600 the first step is 400 / 8 + 1 = 51, and a gap of 1 closes in one
        // step.
        h.refillLevel -= (h.refillLevel - h.calmHp) / 8 + 1;
    }

    for (int i = 0; i < 2; ++i) {
        // An eighth of the gap goes per update, so 550 with a target of 150 becomes 500. Such
        // easing would not reach 0 by itself, so an amount of 10 or less snaps to 0 when its
        // target is 0.
        if (h.hpTarget[i] <= 0.0f && h.hpFill[i] <= 10.0f)
            h.hpFill[i] = 0.0f;
        else if (h.hpFill[i] > h.hpTarget[i])
            h.hpFill[i] += (h.hpTarget[i] - h.hpFill[i]) * 0.125f;
    }

    const float barX = s == 0 ? base[0] - 491.0f : base[0] + 87.0f;
    const float barY = base[1] - 22.0f;
    const float sizes[2] = {firstSize, secondSize};
    for (int i = 0; i < 2; ++i) {
        const RRef<LImageLayer>& bar = h.hpBars[i];
        if (!bar)
            continue;
        if (h.hpFill[i] <= 0.0f) {
            bar->setVisible(false);
            continue;
        }
        // The width is the filled share of this segment, not of all life: 225 of 450 gives 202 of
        // 404. A size of 0 gives width 0 instead of a division by it.
        const float w = sizes[i] > 0.0f ? h.hpFill[i] / sizes[i] * BAR_WIDTH : 0.0f;
        bar->setSourceRect(0.0f, 17.0f, w, 17.0f);
        // Side 0 keeps its right edge fixed and shortens from the left. At width 202 and base x
        // 640 the bar starts at 351 and still ends at 553.
        if (s == 0)
            bar->setPosition(barX + BAR_WIDTH - w, barY);
        bar->setVisible(visible);
    }

    if (h.lastLimit != limit || h.lastMaximum != maximum) {
        // Compares the old limit with the present HP, so it has to run before lastLimit is
        // overwritten. After a reset the old limit is -1, which makes the first flash a green one.
        damaged[s] = h.lastLimit > hp;
        h.lastLimit = limit;
        h.lastMaximum = maximum;
        float parts[2];
        split(static_cast<float>(limit), m, parts);
        const float l = static_cast<float>(limit);
        const int drawn = 1 + (l > firstSize ? 1 : 0) + (l - firstSize > secondSize ? 1 : 0);
        for (int i = 0; i < 2; ++i) {
            const RRef<LImageLayer>& bar = h.limitBars[i];
            if (!bar)
                continue;
            if (parts[i] <= 0.0f) {
                bar->setVisible(false);
                continue;
            }
            const float w = i < drawn && sizes[i] > 0.0f ? parts[i] / sizes[i] * BAR_WIDTH : 0.0f;
            bar->setSourceRect(0.0f, i == 0 ? 0.0f : 17.0f, w, 17.0f);
            if (s == 0)
                bar->setPosition(barX + BAR_WIDTH - w, barY);
            bar->setVisible(visible);
        }
        flash[s] = 0.9f;
    }

    if (const RRef<LImageLayer>& layer = flashLayer[s]) {
        if (flash[s] <= 0.0f) {
            flash[s] = 0.0f;
            layer->setColor(1.0f, 1.0f, 1.0f, 0.0f);
        } else {
            // The step is taken before drawing, so a flash started at 0.9 is first seen at 0.85.
            // The portrait below gets the same lowered value.
            flash[s] = std::clamp(flash[s] - 0.05f, 0.0f, 1.0f);
            if (damaged[s])
                layer->setColor(1.0f, 1.0f, 0.1f, flash[s]);
            else
                layer->setColor(0.0f, 1.0f, 0.0f, flash[s]);
            // A maximum of 0 draws no flash instead of dividing by it.
            const float w = h.lastMaximum > 0 ? static_cast<float>(h.lastLimit) /
                                                    static_cast<float>(h.lastMaximum) * BAR_WIDTH
                                              : 0.0f;
            layer->setSourceRect(34.0f, 83.0f, w, 23.0f);
            if (s == 0)
                layer->setPosition(barX + BAR_WIDTH - w, barY);
        }
    }

    // The sign carries the kind of flash: positive shakes the portrait for damage, negative
    // brightens it, and 0 puts it at rest.
    animateMainIcon(s, damaged[s] ? flash[s] : -flash[s]);
    updatePartnerPulse(s, record);

    if (const RRef<LImageLayer>& fill = h.apFill) {
        if (ap > 0) {
            const float f =
                apMax > 0 ? static_cast<float>(ap) / static_cast<float>(apMax) : 0.0f;
            // With 3 of 10 AP the width is 42.9 and the lower texture row is used with a yellow
            // second colour; from one half upwards it is the upper row with white. A maximum of 0
            // gives width 0.
            const float w = AP_WIDTH * f;
            if (f >= 0.5f) {
                fill->setSourceRect(0.0f, 0.0f, w, 13.0f);
                fill->setColor2(1.0f, 1.0f, 1.0f, 1.0f);
            } else {
                fill->setSourceRect(0.0f, 13.0f, w, 13.0f);
                fill->setColor2(1.0f, 1.0f, 0.0f, 1.0f);
            }
            if (s == 0)
                fill->setPosition(base[0] - 266.0f + AP_WIDTH - w, base[1] - 3.0f);
            fill->setVisible(visible);
        } else {
            fill->setVisible(false);
        }
    }

    const std::uint8_t wins = record.roundWins;
    // A change that arrives while the display is hidden is not marked as seen, so its animation
    // plays on the first update after showing.
    if (visible && h.roundWinsSeen != wins && h.marks) {
        h.roundWinsSeen = wins;
        if (wins == 0) {
            h.marks->stop();
        } else {
            const std::int32_t shown = std::min<std::int32_t>(wins, 5);
            // Side 0 uses animations 1 to 5 and side 1 uses 6 to 10, so three wins play 3 or 8.
            // More than five wins show as five.
            h.marks->playFromStart(s == 0 ? shown : 5 + shown, 1);
            h.marks->setVisible(true);
            h.marks->setPartVisible("win-off", 0);
            h.marks->setPartVisible("win-off_1", 0);
        }
    }
}

void LBgTask_gaugeUpper::updateCombo(std::int32_t s, std::int32_t hits,
                                     const HudSideRecord& record) {
    for (int k = 2; k <= 8; ++k) {
        // Labels 2 to 7 follow the bits of the same number in the first byte and label 8 follows
        // bit 0 of the second. A first value of 0x08 therefore starts label 3.
        const bool triggered = k <= 7 ? (record.techniqueBits[0] >> k) & 1
                                      : record.techniqueBits[1] & 1;
        const RRef<LSsLayer>& label = techniqueLabels[s][k];
        if (!triggered || !label)
            continue;
        removeLayerBehaviorsOf(label.get());
        if (!label->isInvalid())
            label->playFromStart(1, 0);
        label->setVisible(true);
    }

    const std::int32_t last = comboLast[s];
    std::uint16_t& show = comboShowTimer[s];
    std::uint16_t& fade = comboFadeTimer[s];
    const RRef<LSsLayer>& frame = comboLayer[s];
    const RRef<LSsLayer>& burst = comboEffLayer[s];
    if (hits >= 2 && hits > last) {
        // The frame restarts and slides in only for a new combo whose predecessor is no longer on
        // show. A new combo inside the 60 updates just changes the digits in place.
        if (last <= 1 && show == 0) {
            if (frame) {
                frame->playFromStart(0, 1);
                frame->setVisible(true);
            }
            // Each counter comes in from its own screen edge, moving from an offset of 200 or -200
            // to 0 in 12 steps. An earlier slide is removed first so that two do not move one
            // layer.
            const float from = s == 0 ? COMBO_SLIDE_FROM : -COMBO_SLIDE_FROM;
            for (const RRef<LSsLayer>& layer : {frame, burst}) {
                if (!layer)
                    continue;
                removeLayerBehaviorsOf(layer.get());
                // The allocation may give null; the counter then appears in place without sliding.
                if (auto* slide = new (std::nothrow) LLayerBehavior_moveOffset(
                        layer.get(), from, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, COMBO_SLIDE_STEPS))
                    linkLayerBehavior(slide);
            }
        }
        if (burst) {
            burst->playFromStart(0, 0);
            burst->setVisible(true);
        }
        show = COMBO_SHOW_STEPS;
        fade = COMBO_FADE_STEPS;
        setComboAlpha(s, 1.0f);
    }
    // This also plays the burst when a combo of two or more ends or its count falls, cases which
    // the branch above does not cover.
    if (last > 1 && last != hits && burst) {
        burst->playFromStart(0, 0);
        burst->setVisible(true);
    }
    if (s == 1) {
        if (frame)
            frame->setFlip(true, false);
        if (burst)
            burst->setFlip(true, false);
    }
    comboLast[s] = static_cast<std::uint16_t>(hits);
    // The timer is lowered later in this call, so it equals 60 only in the call where the count
    // rose. The digits are thus redrawn once per rise and keep the last count after the combo
    // ends.
    if (show == COMBO_SHOW_STEPS) {
        comboShown[s] = static_cast<std::uint16_t>(hits);
        // Two digits are the limit, so 137 hits show 99. Below 10 the tens stay hidden instead of
        // showing a 0.
        const std::int32_t n = std::min(hits, 99);
        showComboDigits(s, false);
        setHudLayerShown(onesDigits[s][n % 10], true);
        if (comboShown[s] >= 10)
            setHudLayerShown(tensDigits[s][(n / 10) % 10], true);
        setHudLayerShown(hitLabel[s], true);
    }
    // Full alpha lasts while the show time runs. After that a combo still at two or more stays as
    // it is; otherwise the alpha falls from 29/30 to 0 and the digits and frame are hidden.
    if (show > 0) {
        --show;
        setComboAlpha(s, 1.0f);
    } else if (hits < 2) {
        if (fade > 0) {
            --fade;
            setComboAlpha(s, static_cast<float>(fade) / static_cast<float>(COMBO_FADE_STEPS));
            if (fade == 0) {
                showComboDigits(s, false);
                if (frame)
                    frame->setVisible(false);
            }
        }
        comboLast[s] = 0;
    }
}

void LBgTask_gaugeUpper::updateClock() {
    // The feed is dereferenced unchecked because update, the caller, has already returned if it is
    // null.
    const HudFeed& feed = *hudFeed();
    // A negative clock shows 0 and one above 99 seconds shows 99.
    const std::int32_t seconds = std::clamp(feed.roundTimer() / 72, 0, 99);
    const std::int32_t tens = seconds / 10;
    const std::int32_t ones = seconds % 10;
    const RRef<LImageLayer>& first = clockDigits[0];
    const RRef<LImageLayer>& second = clockDigits[1];
    if (first) {
        if (tens == 0) {
            // Below ten seconds the tens digit is shrunk and moved to the screen's corner, which
            // leaves its visibility to showAll. The ones digit moves from base x - 7 to base x -
            // 24, about half its width, and so stands in the centre.
            first->setSourceRect(0.0f, 0.0f, 1.0f, 1.0f);
            first->setPosition(1280.0f, 720.0f);
        } else {
            first->setSourceRect(48.0f * static_cast<float>(tens), 0.0f, 47.0f, 65.0f);
            first->setPosition(base[0] - 40.0f, base[1] - 33.0f);
        }
    }
    if (second) {
        second->setSourceRect(48.0f * static_cast<float>(ones), 0.0f, 47.0f, 65.0f);
        second->setPosition(base[0] - (tens == 0 ? 24.0f : 7.0f), base[1] - 33.0f);
    }
    const float shade = feed.subModeStacked() ? 0.6f : 1.0f;
    for (const RRef<LImageLayer>& digit : clockDigits)
        if (digit)
            digit->setColor(shade, shade, shade, 1.0f);
}
