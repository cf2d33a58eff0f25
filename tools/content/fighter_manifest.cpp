/*
 * Checks fighter manifests, merges a unit's motions into the common ones and turns the result into
 * the fixture writer's description. Merging relies on both motion lists rising by id but does not
 * check it, and the conversion checks nothing either, so validateFighterManifest should pass
 * before a description is built. Box and hold positions remain fractions of the body until the
 * conversion scales them by the asset row's width and height. No state is kept between calls.
 */
#include "tools/content/fighter_manifest.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint16_t MANIFEST_MAX_FRAMES = 0x7FFF; // a payload's duration bits
constexpr std::size_t MANIFEST_MAX_BOXES = 16;        // the decoder keeps 16 boxes a group

// Always returns false, so a check can report and fail in one return statement. A null failure
// drops the message but not the refusal.
bool manifestRefuse(std::string* failure, const ManifestMotion& motion, const std::string& what) {
    if (failure)
        *failure = "motion " + std::to_string(motion.id) + ": " + what;
    return false;
}

bool keyHasTooManyBoxes(const ManifestKey& key) {
    // The limit holds for each group by itself: 16 hurt boxes and 16 push boxes in one key pass,
    // 17 hurt boxes do not.
    for (const std::vector<ManifestBox>* group : {&key.hurt, &key.guard, &key.push, &key.throwHurt,
                                                  &key.attack, &key.locatorA, &key.locatorB})
        if (group->size() > MANIFEST_MAX_BOXES)
            return true;
    return false;
}

// Start frames rising strictly from 0 and inside the motion.
template <class Key> bool startsRiseFromZero(const std::vector<Key>& keys, std::uint16_t frames) {
    // An empty list passes. In a motion of 10 frames, starts 0, 4, 9 pass, while 0, 4, 4 fails for
    // not rising and 0, 10 for starting past the last frame.
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const std::uint16_t start = keys[k].startFrame;
        if ((k == 0 && start != 0) || (k > 0 && start <= keys[k - 1].startFrame) || start >= frames)
            return false;
    }
    return true;
}

bool validateMotion(const ManifestMotion& motion, std::string* failure) {
    // Tested first because the key and event checks below use the frame count as their upper
    // bound.
    if (motion.frames < 1 || motion.frames > MANIFEST_MAX_FRAMES)
        return manifestRefuse(failure, motion,
                              std::to_string(motion.frames) + " frames, not 1 to 32767");
    if (!startsRiseFromZero(motion.keys, motion.frames))
        return manifestRefuse(failure, motion, "box keys do not rise from frame 0 inside it");
    if (!startsRiseFromZero(motion.attacks, motion.frames))
        return manifestRefuse(failure, motion, "attack keys do not rise from frame 0 inside it");
    for (const ManifestKey& key : motion.keys)
        if (keyHasTooManyBoxes(key))
            return manifestRefuse(failure, motion,
                                  "key at frame " + std::to_string(key.startFrame) +
                                      " has more than 16 boxes in a group");
    // Events may leave gaps and need not begin at frame 0, unlike keys. In a motion of 20 frames,
    // events (start 0, 4 frames), (6, 0 frames) and (12, 8 frames) end at 4, 12 and 20 and pass; 9
    // frames for the last would end at 21 and be refused.
    std::uint32_t free = 0; // the first frame no earlier event covers
    for (std::size_t i = 0; i < motion.events.size(); ++i) {
        const ManifestEvent& event = motion.events[i];
        // Held in 32 bits so that a start of 65535 plus 10 frames becomes 65545 and is refused,
        // where 16 bits would wrap to 9. A length of 0 runs to the next event's start or, for the
        // last event, to the end of the motion.
        const std::uint32_t end =
            event.frames
                ? std::uint32_t{event.startFrame} + event.frames
                : (i + 1 < motion.events.size() ? motion.events[i + 1].startFrame : motion.frames);
        // The middle test also refuses an open-ended event whose successor starts on the same
        // frame, since it would cover no frame.
        if (event.startFrame < free || end <= event.startFrame || end > motion.frames)
            return manifestRefuse(failure, motion,
                                  "event at frame " + std::to_string(event.startFrame) +
                                      " overlaps another or leaves the motion");
        free = end;
    }
    return true;
}

// Copies the fields of every kind whatever the event's own kind is, and passes a length of 0 on as
// it stands. Only the hold offset is scaled, by the same width and height as the boxes.
FixtureEvent fixtureEventOf(const ManifestEvent& event, const CharacterAssetRecord& row) {
    FixtureEvent out;
    out.startFrame = event.startFrame;
    out.frames = event.frames;
    out.event.kind = static_cast<std::uint8_t>(event.kind);
    out.event.cancelMask = event.cancelMask;
    out.event.soundKind = event.soundKind;
    out.event.soundNumber = event.soundNumber;
    out.event.holdAnime = static_cast<float>(event.holdAnime);
    out.event.holdOffset = Vec3{event.holdX * row.width, event.holdY * row.height, 0.0f};
    return out;
}

void putBoxes(std::vector<FixtureBox>& into, const std::vector<ManifestBox>& boxes,
              const CharacterAssetRecord& row) {
    for (const ManifestBox& box : boxes)
        into.push_back(manifestBoxFor(box, row));
}

// Groups are addressed by their constants because the key's field order is not the group order. A
// list that is empty in the key adds nothing to its group.
FixtureBoxKey fixtureKeyOf(const ManifestKey& key, const CharacterAssetRecord& row) {
    FixtureBoxKey out;
    out.startFrame = key.startFrame;
    putBoxes(out.groups[BOX_GROUP_ATTACK], key.attack, row);
    putBoxes(out.groups[BOX_GROUP_HURT], key.hurt, row);
    putBoxes(out.groups[BOX_GROUP_GUARD], key.guard, row);
    putBoxes(out.groups[BOX_GROUP_PUSH], key.push, row);
    putBoxes(out.groups[BOX_GROUP_THROW_HURT], key.throwHurt, row);
    putBoxes(out.groups[BOX_GROUP_LOCATOR_A], key.locatorA, row);
    putBoxes(out.groups[BOX_GROUP_LOCATOR_B], key.locatorB, row);
    return out;
}

// The atLeast flag is left behind here: it matters only while manifests are merged.
FixtureMotion fixtureMotionOf(const ManifestMotion& motion, const CharacterAssetRecord& row) {
    FixtureMotion out;
    out.animeId = motion.id;
    out.frameCount = motion.frames;
    out.loop = motion.loop;
    out.pose = motion.pose;
    for (const ManifestKey& key : motion.keys)
        out.boxKeys.push_back(fixtureKeyOf(key, row));
    for (const ManifestAttackKey& key : motion.attacks) {
        FixtureAttackKey attack;
        attack.startFrame = key.startFrame;
        // Copied as raw bytes, so the fixture's record array must hold at least
        // sizeof(AttackRecord) bytes and AttackRecord must stay trivially copyable.
        std::memcpy(attack.record.data(), &key.record, sizeof(AttackRecord));
        out.attackKeys.push_back(attack);
    }
    for (const ManifestEvent& event : motion.events)
        out.events.push_back(fixtureEventOf(event, row));
    return out;
}

} // namespace

bool validateFighterManifest(const FighterManifest& manifest, std::string* failure) {
    for (std::size_t m = 0; m < manifest.motions.size(); ++m) {
        const ManifestMotion& motion = manifest.motions[m];
        // Strict rising also rules out duplicate ids, and mergeFighterManifest depends on this
        // order to pair motions in one pass.
        if (m > 0 && motion.id <= manifest.motions[m - 1].id)
            return manifestRefuse(failure, motion, "ids do not rise");
        if (motion.id >= MANIFEST_ANIME_TABLE_COUNT)
            return manifestRefuse(failure, motion, "id beyond the anime table");
        if (!validateMotion(motion, failure))
            return false;
    }
    return true;
}

bool mergeFighterManifest(const FighterManifest& common, const FighterManifest& unit,
                          FighterManifest& merged, std::string* failure) {
    // Starting from a copy of the unit keeps its shot, effect and preload lists; the common
    // manifest's lists are not carried over.
    FighterManifest out = unit;
    out.motions.clear();
    auto own = unit.motions.begin();
    // Walks both lists side by side. Common ids 0, 10, 20 with unit ids 10, 15, 30 give 0, the
    // unit's 10, 15, 20 and 30, still rising and without duplicates.
    for (const ManifestMotion& shared : common.motions) {
        for (; own != unit.motions.end() && own->id < shared.id; ++own)
            out.motions.push_back(*own);
        if (own == unit.motions.end() || own->id != shared.id) {
            out.motions.push_back(shared);
            continue;
        }
        // Equal length is accepted: against a common minimum of 40 frames, 40 passes and 39 is
        // refused. A common motion without atLeast can be replaced by one of any length.
        if (shared.atLeast && own->frames < shared.frames)
            return manifestRefuse(failure, *own,
                                  std::to_string(own->frames) + " frames, below the common " +
                                      std::to_string(shared.frames));
        // The unit's motion replaces the common one whole, with its keys, attacks, events, pose
        // and loop flag; nothing is blended. Stepping past it keeps it from being added a second
        // time.
        out.motions.push_back(*own++);
    }
    // Unit motions with ids above the last common one were not reached in the loop and are added
    // here.
    out.motions.insert(out.motions.end(), own, unit.motions.end());
    // Assigned only on success, so a refused merge leaves the caller's manifest as it was.
    merged = std::move(out);
    return true;
}

FixtureBox manifestBoxFor(const ManifestBox& box, const CharacterAssetRecord& row) {
    // For a body 0.8 wide, x 0.5 and halfX 0.25 become a centre of 0.4 and a half extent of 0.2.
    // The depth is not scaled, and every box is centred on depth 0.
    return FixtureBox{Vec3{box.x * row.width, box.y * row.height, 0.0f},
                      Vec3{box.halfX * row.width, box.halfY * row.height, MANIFEST_BOX_DEPTH_HALF}};
}

FighterFixtureDesc fighterFixtureOf(const FighterManifest& manifest,
                                    const CharacterAssetRecord& row, const FigureColours& colours) {
    FighterFixtureDesc desc;
    for (const ManifestMotion& motion : manifest.motions)
        desc.motions.push_back(fixtureMotionOf(motion, row));
    desc.animeTableCount = MANIFEST_ANIME_TABLE_COUNT;
    desc.eventsCoverMotion = true;
    // The figure takes the same width and height that scaled the boxes, so the drawing and its
    // boxes keep matching when a row's size changes.
    desc.figure = FixtureFigure{row.width, row.height, colours};
    return desc;
}
