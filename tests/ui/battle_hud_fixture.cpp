/*
 * Feeds the HUD tasks scripted battle data and runs them over generated pictures, sheets and part
 * animations. A test writes the feed's public fields, the tasks read them through the HudFeed
 * interface that SetUp installs, step() advances tasks, behaviours and layers, and the probes
 * report what the screen would then draw. Content has to be in the data root, and the feed
 * scripted, before build() makes the tasks. TearDown drops the tasks before the feed, sheets and
 * graphics resources they use.
 */
#include "tests/ui/battle_hud_fixture.h"

#include "engine/render/graphics_system.h"
#include "engine/scene/particle_emitter_node.h"
#include "game/app/character_picture_paths.h"
#include "game/app/game_app.h"
#include "game/app/rank_tables.h"
#include "game/app/ui_resource_tables.h"
#include "game/ui/anime_data.h"
#include "game/ui/behavior_passes.h"
#include "game/ui/layer.h"
#include "game/ui/picture_layer.h"
#include "game/ui/ss_layer.h"
#include "tools/content/hud_content.h"
#include "tools/content/part_anime_content.h"
#include "tools/content/ui_sheet_content.h"

// The side must be 0 or 1, as it indexes the array directly. A side without a record returns false
// and leaves the output untouched; otherwise the caller gets a copy, so later edits by the test
// show at the next call.
bool ScriptedHudFeed::sideRecord(std::int32_t side, HudSideRecord& record) const {
    if (!records[side])
        return false;
    record = *records[side];
    return true;
}

// Replaces both records whole, which drops hits, technique bits and gauge values set before. The
// action entries are written for the current handles and others in the map stay.
void ScriptedHudFeed::fillBothSides() {
    for (int s = 0; s < 2; ++s) {
        HudSideRecord r;
        r.hp = r.hpLimit = r.hpMax = 10000;
        r.gaugeMax[0] = 3000;
        r.gaugeMax[1] = 4000;
        r.gaugeMax[2] = 100;
        records[s] = r;
        actions[active[s]] = 1;
        actions[other[s]] = 1;
    }
}

// False, with the output untouched, for a side outside 0..1 as well as for one without members.
bool ScriptedHudFeed::sideMembers(std::int32_t side, HudMembers& out) const {
    if (side < 0 || side > 1 || !members[side])
        return false;
    out = *members[side];
    return true;
}

// Hands out the test's own pointer, so the profile must outlive the tasks that read it.
const UserData* ScriptedHudFeed::sideProfile(std::int32_t side) const {
    return side == 0 || side == 1 ? profiles[side] : nullptr;
}

std::u16string ScriptedHudFeed::rankTextureKey(std::int32_t rank) const {
    return rankRow(rank).textureId;
}

// Slot 0 is the main member and slot 1 the partner; selected is the index of the one in play.
// Paths depend on the id alone, and the colour travels beside them as a number.
HudMembers hudMembers(std::int32_t mainId, std::int32_t mainColour, std::int32_t partnerId,
                      std::int32_t partnerColour, std::int32_t selected) {
    HudMembers members;
    const std::int32_t ids[2] = {mainId, partnerId};
    const std::int32_t colours[2] = {mainColour, partnerColour};
    for (int m = 0; m < 2; ++m) {
        const HudPaths paths = hudPaths(ids[m]);
        members.member[m] = {ids[m], colours[m], paths.mainIcon, paths.supportIcon,
                             paths.namePlate};
    }
    members.selected = selected;
    return members;
}

// -1 stands for a handle that is no fighter. fillBothSides() gives the four default handles action
// 1.
std::int32_t ScriptedHudFeed::fighterAction(std::uint32_t handle) const {
    const auto found = actions.find(handle);
    return found == actions.end() ? -1 : found->second;
}

// Sheets come from the running application, not from the script, and are null when there is no
// application.
RRef<LAnimeData> ScriptedHudFeed::uiSheet(std::int32_t id) const {
    GameApp* app = GameApp::instance();
    return app ? app->uiAnimeData(id) : nullptr;
}

RRef<RNode> ScriptedHudFeed::loadScene(std::u16string_view path, float /*x*/,
                                       float /*y*/) const {
    const std::u16string key(path);
    // A path listed as missing yields null and is not recorded in loaded.
    if (missingScenes.count(key))
        return nullptr;
    // One listed emitter, so that restart and stop show: it emits while the scene plays.
    RRef<RSceneNode> scene(new RSceneNode);
    RRef<RNode> emitter(new RParticleEmitterNode);
    scene->addChild(emitter);
    const RSceneNode::NamedNode nodes[] = {{emitter, u"emitter"}};
    // Indexing puts the emitter into the scene's node list, where scenePlays() looks for it as the
    // first entry.
    scene->buildNodeIndex(nodes);
    // Each call makes a new scene and keeps a reference under its path, so a test can inspect it
    // later; TearDown lets these go.
    loaded[key].push_back(scene);
    return scene;
}

UiAppOptions BattleHudTest::options() const {
    UiAppOptions o;
    o.animeData = &createAnimeData;
    o.uiResourceFile = &readUiResourceFile;
    return o;
}

void BattleHudTest::SetUp() {
    UiTest::SetUp();
    ui().graphics().initResources(nullptr);
    files.emplace();
    for (const HudPicture& picture : hudPictures())
        files->put(picture.path, makeHudPicture(picture));
    entries.emplace();
    // Each manifest names the UI sheet its animation draws from, so the animation, the sheet
    // document and its page are registered together.
    for (const std::int32_t entry : {22, 23, 24, 25}) {
        const PartAnimeManifest* manifest = partAnimeManifest(entry);
        ASSERT_NE(manifest, nullptr);
        SsEntries::entries[entry] = makePartAnimeFile(*manifest);
        const UiSheetContent* sheet = uiSheetContent(manifest->uiAnimeId);
        ASSERT_NE(sheet, nullptr);
        files->put(sheet->sheetPath, makeUiSheetDocument(*sheet));
        files->put(sheet->pagePath, makeUiSheetPage(*sheet));
    }
    // Requested once the sheet files are in the data root, and held so the sheets stay loaded when
    // tasks are destroyed and rebuilt within a test.
    for (const std::int32_t id : {37, 38, 39, 40})
        pinnedSheets.push_back(app().uiAnimeData(id));
    feed.fillBothSides();
    setHudFeed(&feed);
}

void BattleHudTest::TearDown() {
    // The tasks go first because they use the feed and the sheets. The feed pointer is cleared
    // next, and scenes and sheets are released while the graphics system still has its resources.
    upper.reset();
    lower.reset();
    deleteAllLayerBehaviors();
    setHudFeed(nullptr);
    feed.loaded.clear();
    pinnedSheets.clear();
    SsEntries::entries.clear();
    entries.reset();
    files.reset();
    ui().graphics().releaseResources();
    UiTest::TearDown();
}

// Assigning over an existing task would construct the new one before destroying the old, so tests
// that rebuild reset both pointers first.
void BattleHudTest::build() {
    upper = std::make_unique<LBgTask_gaugeUpper>();
    lower = std::make_unique<LBgTask_gaugeBottom>();
}

void BattleHudTest::step(int count) {
    for (int i = 0; i < count; ++i) {
        // Either task may be absent, for instance between a reset and the next build().
        if (upper)
            upper->update();
        if (lower)
            lower->update();
        // Behaviours run after the tasks that start them and before the layers are updated, so a
        // layer's update sees the offsets set in the same step.
        updateLayerBehaviors();
        updateAllLayers();
    }
}

void BattleHudTest::settleLower(int limit) {
    for (int i = 0; i < limit; ++i) {
        step();
        bool settled = true;
        // Sides without a record are skipped. A negative target counts as unsettled even when the
        // shown value equals it, since no real target has been set yet.
        for (int s = 0; s < 2; ++s)
            if (feed.records[s] && (lower->forceShown[s] != lower->forceTarget[s] ||
                                    lower->supportShown[s] != lower->supportTarget[s] ||
                                    lower->forceTarget[s] < 0))
                settled = false;
        if (settled)
            return;
    }
    ADD_FAILURE() << "the lower HUD did not settle";
}

ScreenProbe BattleHudTest::probe(std::uint16_t renderGroup) {
    return ScreenProbe::afterUpdate(*ui().screenOfGroup(renderGroup));
}

ProbedObject BattleHudTest::probed(std::uint16_t renderGroup, const LLayer* layer) {
    // The probe finds sprites, so only picture layers can be looked up; another kind fails the
    // test and returns an empty object, letting the caller run on.
    const auto* picture = dynamic_cast<const LPictureLayer*>(layer);
    EXPECT_NE(picture, nullptr);
    if (!picture)
        return {};
    const ScreenProbe p = probe(renderGroup);
    const ProbedObject* found = p.find(picture->pictureSprite().get());
    EXPECT_NE(found, nullptr);
    // Returned by value because the found object belongs to the local probe.
    return found ? *found : ProbedObject{};
}

// The side must have a record; SetUp gives one to both.
HudSideRecord& BattleHudTest::record(int side) {
    return *feed.records[side];
}

bool scenePlays(const RRef<RSceneNode>& scene) {
    if (!scene || scene->nodeList().empty())
        return false;
    // The list holds weak references, so a node that has gone locks to null and the scene counts
    // as not playing.
    const RRef<RNode> node = scene->nodeList()[0].lock();
    const auto* emitter = dynamic_cast<const RParticleEmitterNode*>(node.get());
    return emitter && emitter->emitting;
}
