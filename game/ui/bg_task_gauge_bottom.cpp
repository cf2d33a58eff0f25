/*
 * Draws the force and support gauges of both sides from the records of the HUD feed. The
 * constructor builds the layers and effect scenes hidden; each update during a battle then reads
 * both sides, moves the drawn values a step toward the real ones, and places, cuts and tints the
 * layers to match. A drawn value of -1 means that nothing has been drawn yet. Visibility is one
 * flag that showAll stores and updateSide applies again to the stock layers, so an update does not
 * bring back a hidden HUD.
 */
#include "game/ui/bg_task_gauge_bottom.h"

#include <algorithm>
#include <string>

#include "engine/core/call_log.h"
#include "engine/core/file_system.h"
#include "engine/core/utf.h"
#include "engine/render/texture_loader.h"
#include "engine/scene/particle_emitter_node.h"
#include "game/ui/hud_feed.h"
#include "game/ui/hud_layers.h"

namespace {

constexpr std::uint16_t LOWER_HUD_GROUP = 0;
constexpr std::uint32_t EFFECT_UPDATE_MASK = 0x20000;
constexpr float FORCE_BAR_WIDTH = 270.0f;
constexpr float FORCE_BAR_HEIGHT = 13.0f;
constexpr std::int32_t FORCE_PER_BAR = 1000;
// Source y of each bar's strip in the shared force texture; the overlay takes the strip at y 0.
constexpr float FORCE_ROW[3] = {26.0f, 39.0f, 13.0f};
constexpr float STOCK_HEIGHT = 34.0f;
constexpr float OFF_SCREEN = -100.0f;
constexpr std::int32_t FIGHTER_KIND = 4;
constexpr const char16_t* LEVEL_EFFECT_FILES[3] = {
    u"screen_eff_01.rscn", u"screen_eff_01_02.rscn", u"screen_eff_02_03.rscn"};

RRef<RTexture> gaugeTexture(const char16_t* file) {
    std::u16string path = u"/spec_win/ui/battle_hud/gauge2/";
    path += file;
    return loadTexture(path, TEXTURE_FORMAT_INDEX_OWN, true, FILE_MODE_READ_DATA);
}

RRef<LImageLayer> makeLowerLayer(std::int32_t priority, const RRef<RTexture>& texture) {
    return makeHudImageLayer(LOWER_HUD_GROUP, priority, texture);
}

bool inRange(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value >= low && value <= high;
}

// One step of a drawn value toward its target: a part of the gap, truncated, plus one point.
std::int32_t chase(std::int32_t shown, std::int32_t target, std::int32_t divisor) {
    if (shown == target)
        return shown;
    // From 0 toward 1000 with divisor 16 the step is 62 and the result 63. The extra point closes
    // gaps smaller than the divisor, where the division gives 0, and it cannot overshoot because
    // the gap is at least 1 here.
    const std::int32_t step = (target - shown) / divisor;
    return shown + step + (target > shown ? 1 : -1);
}

} // namespace

LBgTask_gaugeBottom::LBgTask_gaugeBottom() {
    const RRef<RTexture> frames[2] = {gaugeTexture(u"sp_force_gauge_ver2.0_left.rtex"),
                                      gaugeTexture(u"sp_force_gauge_ver2.0_right.rtex")};
    const RRef<RTexture> force = gaugeTexture(u"force_gauge_ver2.0.rtex");
    const RRef<RTexture> support = gaugeTexture(u"support_gauge_ver2.0.rtex");
    // With base x 640 the left bar spans 88 to 358 and the right one 922 to 1192, mirrored about
    // the base. placeForceBars computes the same positions again, so the offsets must change in
    // both places.
    const float barX[2] = {base[0] - 552.0f, base[0] + 282.0f};
    const float barY = base[1] - 12.0f;
    const float frameX[2] = {0.0f, 826.0f};
    const float effectX[2] = {39.0f, 1241.0f};
    for (int s = 0; s < 2; ++s) {
        for (int k = 0; k < 3; ++k) {
            forceBars[s][k] = makeLowerLayer(101, force);
            if (forceBars[s][k]) {
                forceBars[s][k]->setTextureRect(0.0f, FORCE_ROW[k], force, FORCE_BAR_WIDTH,
                                                FORCE_BAR_HEIGHT);
                forceBars[s][k]->setPosition(barX[s], barY);
            }
        }
        forceBarOverlay[s] = makeLowerLayer(102, force);
        if (forceBarOverlay[s]) {
            forceBarOverlay[s]->setTextureRect(0.0f, 0.0f, force, FORCE_BAR_WIDTH,
                                               FORCE_BAR_HEIGHT);
            forceBarOverlay[s]->setPosition(barX[s], barY);
        }
        forceFrame[s] = makeLowerLayer(100, frames[s]);
        if (forceFrame[s])
            forceFrame[s]->setPosition(frameX[s], 616.0f);
        for (int k = 0; k < 3; ++k)
            levelEffects[s][k] = loadEffect(LEVEL_EFFECT_FILES[k], effectX[s], 657.0f);
        // Targets are clamped to 0 or more, so -1 differs from every target and the first update
        // with a record places the bars even for an empty gauge.
        forceTarget[s] = forceShown[s] = -1;
        supportTarget[s] = supportMax[s] = supportShown[s] = -1;
        activeHandle[s] = 0;
    }
    for (int s = 0; s < 2; ++s) {
        stockPartial[s] = makeLowerLayer(99, support);
        if (stockPartial[s]) {
            stockPartial[s]->setTextureRect(37.0f, 0.0f, support, 37.0f, 40.0f);
            // Only the scale and mirroring last; updateSide sets the source rectangle and position
            // from the fill.
            stockPartial[s]->setScale(1.0f, 0.95f);
            if (s == 0)
                stockPartial[s]->setMirrorX();
        }
    }
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < 4; ++i) {
            // Stock 0 lies nearest the middle and the others follow outward in steps of 30: the
            // left centres are 162.5, 132.5, 102.5 and 72.5.
            const float x = s == 0 ? base[0] - 477.5f - 30.0f * static_cast<float>(i)
                                   : base[0] + 478.5f + 30.0f * static_cast<float>(i);
            const float y = base[1] - 34.5f;
            stockGlow[s][i] = makeLowerLayer(99, support);
            if (stockGlow[s][i]) {
                stockGlow[s][i]->setTextureRect(111.0f, 0.0f, support, 37.0f, 40.0f);
                stockGlow[s][i]->setCentered();
                stockGlow[s][i]->setDrawMode(2);
                stockGlow[s][i]->setPosition(x, y);
            }
            stockIcon[s][i] = makeLowerLayer(98, support);
            if (stockIcon[s][i]) {
                stockIcon[s][i]->setTextureRect(0.0f, 0.0f, support, 37.0f, 40.0f);
                stockIcon[s][i]->setCentered();
                if (s == 0)
                    stockIcon[s][i]->setMirrorX();
                stockIcon[s][i]->setPosition(x, y);
            }
        }
    for (const auto& bars : forceBars)
        if (bars[0])
            bars[0]->setColor2(200.0f / 255.0f, 226.0f / 255.0f, 100.0f / 255.0f, 1.0f);
    topEffect = loadEffect(u"screen_eff_03.rscn", 640.0f, 96.0f);
    // Runs after all layers exist, since it hides each of them; the HUD stays hidden until
    // setVisible(true).
    showAll(false);
    firstUpdateDone = false;
}

// The emitters hold a pointer to m_effectRandom, which is declared last and so destroyed first
// among the members. The scenes are therefore released here, while the generator still exists.
LBgTask_gaugeBottom::~LBgTask_gaugeBottom() {
    recordCall("LBgTask_gaugeBottom::~LBgTask_gaugeBottom");
    for (auto& side : levelEffects)
        for (RRef<RSceneNode>& scene : side)
            releaseNodeTree(scene);
    releaseNodeTree(topEffect);
}

RRef<RSceneNode> LBgTask_gaugeBottom::loadEffect(const char16_t* file, float x, float y) {
    std::u16string path = u"/spec_win/effect/";
    path += file;
    const HudFeed* feed = hudFeed();
    RRef<RSceneNode> scene = feed ? asSceneNode(feed->loadScene(path, x, y)) : nullptr;
    if (!scene) {
        // A missing feed counts as a failed load too, but there is then nothing to log to. Callers
        // keep the null scene and test it before use.
        effectsMissing = true;
        if (feed)
            feed->log("battle HUD: effect scene " + utf16ToUtf8(path) + " could not be loaded");
        return nullptr;
    }
    // The HUD draws from its own generator: its particles must not move the battle's.
    setEmitterRandomSourceInTree(*scene, &m_effectRandom);
    // A loaded scene waits stopped until applyLevelEffects or showAll restarts it.
    scene->stop();
    scene->setUpdateGroupMask(EFFECT_UPDATE_MASK);
    return scene;
}

void LBgTask_gaugeBottom::update() {
    recordCall("LBgTask_gaugeBottom::update");
    const HudFeed* feed = hudFeed();
    if (!feed || !feed->battleRunning())
        return;
    for (int s = 0; s < 2; ++s) {
        const std::uint32_t handle = feed->activeHandle(s);
        // A new fighter's gauges run up from -1 instead of sliding from the previous fighter's
        // values. After reset the stored handle is 0, so the next nonzero handle also lands here.
        if (handle != activeHandle[s]) {
            activeHandle[s] = handle;
            forceTarget[s] = forceShown[s] = -1;
            supportTarget[s] = supportMax[s] = supportShown[s] = -1;
        }
    }
    gaugeUpdate();
}

void LBgTask_gaugeBottom::gaugeUpdate() {
    for (int s = 0; s < 2; ++s)
        updateSide(s);
    // Set after both sides, so that side 1 also sees its first update as the first.
    firstUpdateDone = true;
}

void LBgTask_gaugeBottom::updateSide(std::int32_t s) {
    // Relies on update having checked that the feed exists.
    const HudFeed& feed = *hudFeed();
    // The phase climbs from 0.04 in steps of 0.04 and wraps before it is used at 1 or more, a
    // cycle of about 24 updates. All glows of a side share it and pulse together.
    pulsePhase[s] += 0.04f;
    if (pulsePhase[s] >= 1.0f)
        pulsePhase[s] = 0.04f;
    HudSideRecord record;
    if (!feed.sideRecord(s, record))
        return;
    const std::int32_t force = std::max<std::int32_t>(record.gauge[0], 0);
    const std::int32_t forceMax = std::max<std::int32_t>(record.gaugeMax[0], 0);
    if (force < forceMax) {
        // The level follows the real force, not the drawn one, so the effect can start before the
        // bars arrive. With a maximum of 3000, 999 gives level 0, 1500 level 1 and 2500 level 2;
        // level 3 needs a full gauge, and a maximum of 0 counts as full.
        const std::int32_t bars = force / FORCE_PER_BAR;
        forceLevel[s] = static_cast<std::uint8_t>(bars == 1 || bars == 2 ? bars : 0);
        if (forceBars[s][0]) {
            if (force < 500)
                forceBars[s][0]->setColor2(120.0f / 255.0f, 180.0f / 255.0f, 80.0f / 255.0f, 1.0f);
            else
                forceBars[s][0]->setColor2(200.0f / 255.0f, 226.0f / 255.0f, 100.0f / 255.0f,
                                           1.0f);
        }
    } else {
        forceLevel[s] = 3;
    }
    forceTarget[s] = force;
    // The bars are moved only when the drawn value changes; otherwise their last placement stands.
    if (forceShown[s] != forceTarget[s]) {
        forceShown[s] = chase(forceShown[s], forceTarget[s], 16);
        placeForceBars(s);
    }

    supportTarget[s] = std::max<std::int32_t>(record.gauge[1], 0);
    supportMax[s] = std::max<std::int32_t>(record.gaugeMax[1], 0);
    if (supportShown[s] != supportTarget[s])
        supportShown[s] = chase(supportShown[s], supportTarget[s], 8);

    // Stocks needed for the glow to pulse. It stays 0 when either action is negative or no range
    // matches, so one full stock is then enough.
    std::int32_t required = 0;
    const std::int32_t active = feed.fighterAction(feed.activeHandle(s));
    const std::int32_t other = feed.fighterAction(feed.otherHandle(s));
    if (active >= 0 && other >= 0) {
        // The other fighter's action is tested first and overrides the active one's; 5 is more
        // than the four stocks on show, so the glow stays dim.
        if (inRange(other, 305, 314) || inRange(other, 272, 304) || other == 13) {
            required = 5;
        } else {
            if (inRange(active, 1, 13) || inRange(active, 256, 264))
                required = 1;
            if (inRange(active, 30, 196))
                required = 2;
            if (active == 269)
                required = 3;
        }
    }

    // With a maximum of 10000 a stock is 2500, so a drawn 6200 gives 2 full stocks and a rest of
    // 1200. A maximum below 4 makes the unit 0, and the tests avoid dividing by it.
    const std::int32_t unit = supportMax[s] / 4;
    const std::int32_t full = unit != 0 ? supportShown[s] / unit : 0;
    const std::int32_t rest = unit != 0 ? supportShown[s] % unit : 0;
    for (int i = 0; i < 4; ++i) {
        const RRef<LImageLayer>& glow = stockGlow[s][i];
        if (i < full) {
            setHudLayerShown(glow, visible);
            setHudLayerShown(stockIcon[s][i], visible);
            if (!glow)
                continue;
            if (required <= full) {
                // The glow grows while it fades: phase 0.04 gives scale 1.02 and alpha about 0.33,
                // phase 0.96 gives 1.48 and 0.02.
                const float scale = 1.0f + pulsePhase[s] / 2.0f;
                glow->setScale(scale, scale);
                glow->setColor(1.0f, 1.0f, 1.0f, 0.34f - pulsePhase[s] / 3.0f);
                glow->setDrawMode(2);
            } else {
                glow->setScale(1.0f, 1.0f);
                glow->setColor(0.2f, 0.2f, 0.2f, 0.2f);
                glow->setDrawMode(1);
                // Held at the start, so the pulse begins small and bright once enough stocks are
                // full.
                pulsePhase[s] = 0.04f;
            }
        } else {
            setHudLayerShown(glow, false);
            setHudLayerShown(stockIcon[s][i], false);
        }
    }

    if (const RRef<LImageLayer>& partial = stockPartial[s]) {
        if (full < 4) {
            // Half a stock gives height 17 and top 17. The source and the position both move down
            // by top, so the fill rises from below. The rest is less than the truncated unit,
            // which keeps the fraction under 1.
            const float quarter = static_cast<float>(supportMax[s]) * 0.25f;
            const float fraction = quarter != 0.0f ? static_cast<float>(rest) / quarter : 0.0f;
            const float height = STOCK_HEIGHT * fraction;
            const float top = STOCK_HEIGHT - height;
            partial->setSourceRect(40.0f, top + 3.0f, 30.0f, height);
            // The partial fill takes the slot after the last full stock. It is placed by its
            // corner: with 2 full on the left x is 87.5, 15 left of that slot's centre at 102.5.
            const float x = s == 0 ? base[0] - 492.5f - 30.0f * static_cast<float>(full)
                                   : base[0] + 462.5f + 30.0f * static_cast<float>(full);
            partial->setPosition(x, base[1] - 51.5f + top);
            partial->setVisible(visible);
        } else {
            partial->setVisible(false);
        }
    }

    // While hidden, a level change is not recorded as applied, so the first visible update still
    // finds the difference and plays it.
    if (visible && (!firstUpdateDone || forceLevel[s] != appliedForceLevel[s]))
        applyLevelEffects(s);
}

void LBgTask_gaugeBottom::placeForceBars(std::int32_t s) {
    const float barX = s == 0 ? base[0] - 552.0f : base[0] + 282.0f;
    const float barY = base[1] - 12.0f;
    for (int k = 0; k < 3; ++k) {
        const RRef<LImageLayer>& bar = forceBars[s][k];
        if (!bar)
            continue;
        const std::int32_t low = FORCE_PER_BAR * k;
        // Each bar covers its own 1000 points: a drawn 1500 fills bar 0, half fills bar 1 and
        // moves bar 2 away.
        if (forceShown[s] >= low + FORCE_PER_BAR) {
            bar->setPosition(barX, barY);
            bar->setSourceRect(0.0f, FORCE_ROW[k], FORCE_BAR_WIDTH, FORCE_BAR_HEIGHT);
        } else if (forceShown[s] > low) {
            // At least one unit wide, so 1001 still shows a sliver of bar 1 where the plain result
            // would be 0.27.
            const float width = std::max(1.0f, static_cast<float>(forceShown[s] - low) /
                                                    static_cast<float>(FORCE_PER_BAR) *
                                                    FORCE_BAR_WIDTH);
            if (s == 0) {
                // The left bar keeps its inner end at 358 and grows outward: width 135 puts it at
                // x 223 and cuts the source from 135. The right bar grows from its fixed left
                // edge.
                bar->setPosition(barX + FORCE_BAR_WIDTH - width, barY);
                bar->setSourceRect(FORCE_BAR_WIDTH - width, FORCE_ROW[k], width,
                                   FORCE_BAR_HEIGHT);
            } else {
                bar->setPosition(barX, barY);
                bar->setSourceRect(0.0f, FORCE_ROW[k], width, FORCE_BAR_HEIGHT);
            }
        } else {
            // Moved away rather than hidden, because the visible flag of the bars belongs to
            // showAll.
            bar->setPosition(OFF_SCREEN, OFF_SCREEN);
        }
    }
}

void LBgTask_gaugeBottom::applyLevelEffects(std::int32_t s) {
    // Level n plays the scene of level n and stops the others; a missing scene is skipped.
    for (int k = 0; k < 3; ++k) {
        const RRef<RSceneNode>& scene = levelEffects[s][k];
        if (!scene)
            continue;
        if (forceLevel[s] == k + 1)
            scene->restart();
        else
            scene->stop();
    }
    // Recorded even when the scene is missing, so the step is not repeated on every update.
    appliedForceLevel[s] = forceLevel[s];
}

void LBgTask_gaugeBottom::reset() {
    recordCall("LBgTask_gaugeBottom::reset");
    for (int s = 0; s < 2; ++s) {
        // Nothing is redrawn here; the layers keep their last look until an update runs during a
        // battle.
        activeHandle[s] = 0;
        forceTarget[s] = forceShown[s] = -1;
        supportTarget[s] = supportMax[s] = supportShown[s] = -1;
    }
}

void LBgTask_gaugeBottom::setVisible(bool shown) {
    recordCall("LBgTask_gaugeBottom::setVisible", shown ? 1 : 0);
    showAll(shown);
}

void LBgTask_gaugeBottom::showAll(bool shown) {
    for (int s = 0; s < 2; ++s) {
        for (const RRef<LImageLayer>& bar : forceBars[s])
            setHudLayerShown(bar, shown);
        for (int i = 0; i < 4; ++i) {
            // Shows all four slots whatever the fill; the next updateSide with a record hides
            // those that are not full.
            setHudLayerShown(stockIcon[s][i], shown);
            setHudLayerShown(stockGlow[s][i], shown);
        }
        setHudLayerShown(forceFrame[s], shown);
        setHudLayerShown(forceBarOverlay[s], shown);
        setHudLayerShown(stockPartial[s], shown);
    }
    if (topEffect) {
        if (shown)
            topEffect->restart();
        else
            topEffect->stop();
    }
    visible = shown;
}

void LBgTask_gaugeBottom::resetDisplay() {
    for (int s = 0; s < 2; ++s) {
        forceShown[s] = 1;
        supportShown[s] = 1;
        pulsePhase[s] = 0.0f;
        forceLevel[s] = 0;
        appliedForceLevel[s] = 0;
    }
    if (topEffect)
        topEffect->restart();
    // Cleared before the update so that a visible HUD applies its level effects even when the
    // level is 0, which equals the applied level just set. If no battle is running, update returns
    // early and the flag waits for a later one.
    firstUpdateDone = false;
    update();
}
