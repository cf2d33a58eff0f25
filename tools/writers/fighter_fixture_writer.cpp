// Builds the .rani and .rbox descriptions of a fighter fixture and encodes them with the project's
// writers.
#include "tools/writers/fighter_fixture_writer.h"

#include <algorithm>
#include <span>

namespace {

// The .rbox track kind that fills each frame-box group.
constexpr std::uint8_t FIXTURE_TRACK_KIND_OF_GROUP[FIXTURE_BOX_GROUPS] = {0, 2, 1, 3, 4, 6, 7};
// Neither 5 nor 9 occurs in the table above, so a box track never shares its kind with the attack
// or event track.
constexpr std::uint8_t FIXTURE_ATTACK_TRACK_KIND = 5;
constexpr std::uint8_t FIXTURE_EVENT_TRACK_KIND = 9;
constexpr std::uint8_t FIXTURE_CANCEL_EVENT_KIND = 1;

std::uint16_t fixtureFrames(const FixtureMotion& motion) {
    return std::max<std::uint16_t>(motion.frameCount, 1);
}

// Returns the payload's index in d.payloads, a list shared by every motion of the description.
// Tracks hold these indices as their keys, so payloads must stay where they were appended.
std::uint16_t fixtureAddPayload(RboxDesc& d, const RboxPayloadDesc& payload) {
    d.payloads.push_back(payload);
    return static_cast<std::uint16_t>(d.payloads.size() - 1);
}

std::uint16_t fixtureAddTrack(RboxDesc& d, std::uint8_t kind, std::vector<std::uint16_t> keys) {
    d.tracks.push_back(RboxTrackDesc{kind, std::move(keys)});
    return static_cast<std::uint16_t>(d.tracks.size() - 1);
}

// An empty key of the frames, which fills a gap before a key or an event.
RboxPayloadDesc fixtureGap(std::uint16_t frames) {
    RboxPayloadDesc gap;
    gap.duration = frames;
    gap.empty = true;
    return gap;
}

// The span of entry i of a list of start frames, until the next start or the motion's end.
std::uint16_t fixtureSpan(std::uint16_t start, std::uint16_t next, std::uint16_t end) {
    // With a motion of 8 frames, start 4 and next 10 give 4 frames, as the motion's end comes
    // first. A start at or past the stop still gives 1, so no key has a zero duration.
    const std::uint16_t stop = std::min(next, end);
    return stop > start ? static_cast<std::uint16_t>(stop - start) : 1;
}

// Writes one track for each group that has a box in at least one key. Such a track carries all the
// motion's keys, not just those with boxes in the group, so its timing matches the other box
// tracks.
void fixtureAddBoxTracks(RboxDesc& d, const FixtureMotion& motion, RboxAnimeDesc& anime) {
    const std::uint16_t frames = fixtureFrames(motion);
    for (int group = 0; group < FIXTURE_BOX_GROUPS; ++group) {
        const bool used =
            std::any_of(motion.boxKeys.begin(), motion.boxKeys.end(),
                        [group](const FixtureBoxKey& key) { return !key.groups[group].empty(); });
        if (!used)
            continue;
        std::vector<std::uint16_t> keys;
        // Key times are never stored, only durations, so the frames before the first key need a
        // key of their own. Keys at 3 and 8 in a motion of 12 frames become durations 3 (gap), 5
        // and 4.
        if (!motion.boxKeys.empty() && motion.boxKeys.front().startFrame > 0)
            keys.push_back(fixtureAddPayload(d, fixtureGap(motion.boxKeys.front().startFrame)));
        for (std::size_t k = 0; k < motion.boxKeys.size(); ++k) {
            const FixtureBoxKey& key = motion.boxKeys[k];
            const std::uint16_t next =
                k + 1 < motion.boxKeys.size() ? motion.boxKeys[k + 1].startFrame : frames;
            RboxPayloadDesc payload;
            payload.duration = fixtureSpan(key.startFrame, next, frames);
            // A key without boxes in this group still becomes a box list, an empty one, which ends
            // the boxes of the key before it.
            payload.body = RboxBody::BOX_LIST;
            for (const FixtureBox& box : key.groups[group]) {
                // The index is read before the append, so it names the box pushed on the next
                // line.
                payload.boxes.push_back(static_cast<std::uint16_t>(d.boxes.size()));
                d.boxes.push_back(RboxBoxDesc{box.centre, box.halfExtents});
            }
            keys.push_back(fixtureAddPayload(d, payload));
        }
        anime.tracks.push_back(fixtureAddTrack(d, FIXTURE_TRACK_KIND_OF_GROUP[group], keys));
    }
}

void fixtureAddEventTrack(RboxDesc& d, const FixtureMotion& motion, bool coverMotion,
                          RboxAnimeDesc& anime) {
    const std::uint16_t frames = fixtureFrames(motion);
    std::vector<FixtureEvent> events;
    // The mask gives way to the first event. An event at frame 0 leaves it no frames, and no mask
    // key is written then.
    const std::uint16_t maskFrames =
        motion.events.empty() ? frames : motion.events.front().startFrame;
    if (motion.cancelMask && maskFrames > 0) {
        FixtureEvent cancel;
        cancel.frames = maskFrames;
        cancel.event.kind = FIXTURE_CANCEL_EVENT_KIND;
        cancel.event.cancelMask = *motion.cancelMask;
        events.push_back(cancel);
    }
    // The mask starts at frame 0 and was pushed first, so the joined list keeps its rising order.
    events.insert(events.end(), motion.events.begin(), motion.events.end());
    // A motion with neither mask nor events gets no event track, even when coverMotion is set.
    if (events.empty())
        return;
    std::vector<std::uint16_t> keys;
    // The frame at which the keys written so far end. Events at 4 (2 frames) and 10 (0 frames) in
    // a motion of 12 give gap 4, event 2, gap 4, event 2.
    std::uint16_t at = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const FixtureEvent& event = events[i];
        if (event.startFrame > at)
            keys.push_back(fixtureAddPayload(d, fixtureGap(event.startFrame - at)));
        const std::uint16_t next = i + 1 < events.size() ? events[i + 1].startFrame : frames;
        RboxPayloadDesc payload;
        payload.duration =
            event.frames ? event.frames : fixtureSpan(event.startFrame, next, frames);
        payload.body = RboxBody::EVENT;
        payload.event = event.event;
        keys.push_back(fixtureAddPayload(d, payload));
        // Keys play one after another, so an event that starts before at is laid behind the
        // previous one; the larger of the two is where this key really begins.
        at = static_cast<std::uint16_t>(std::max(at, event.startFrame) + payload.duration);
    }
    // An event's own frames count is not clipped to the motion, so at may already be at or past
    // the end, and then no closing gap is added.
    if (coverMotion && at < frames)
        keys.push_back(fixtureAddPayload(d, fixtureGap(frames - at)));
    anime.tracks.push_back(fixtureAddTrack(d, FIXTURE_EVENT_TRACK_KIND, keys));
}

void fixtureAddAttackTrack(RboxDesc& d, const FixtureMotion& motion, RboxAnimeDesc& anime) {
    const std::uint16_t frames = fixtureFrames(motion);
    // The key list wins over the single record. With neither, the motion has no attack track;
    // otherwise it has exactly one.
    if (motion.attackKeys.empty()) {
        if (!motion.attack)
            return;
        RboxPayloadDesc payload;
        payload.duration = frames;
        payload.body = RboxBody::ATTACK;
        payload.attack = *motion.attack;
        anime.tracks.push_back(
            fixtureAddTrack(d, FIXTURE_ATTACK_TRACK_KIND, {fixtureAddPayload(d, payload)}));
        return;
    }
    std::vector<std::uint16_t> keys;
    if (motion.attackKeys.front().startFrame > 0)
        keys.push_back(fixtureAddPayload(d, fixtureGap(motion.attackKeys.front().startFrame)));
    for (std::size_t k = 0; k < motion.attackKeys.size(); ++k) {
        const FixtureAttackKey& key = motion.attackKeys[k];
        const std::uint16_t next =
            k + 1 < motion.attackKeys.size() ? motion.attackKeys[k + 1].startFrame : frames;
        RboxPayloadDesc payload;
        payload.duration = fixtureSpan(key.startFrame, next, frames);
        payload.body = RboxBody::ATTACK;
        payload.attack = key.record;
        keys.push_back(fixtureAddPayload(d, payload));
    }
    anime.tracks.push_back(fixtureAddTrack(d, FIXTURE_ATTACK_TRACK_KIND, keys));
}

// Whether a key with attack boxes (group 0) covers the frame.
bool fixtureStrikes(const FixtureMotion& motion, std::uint16_t frame) {
    // The last key that starts at or before the frame wins, which relies on the keys' rising
    // order. With attack boxes only in the second of keys at 0, 4 and 7, frames 4 to 6 strike.
    // Before the first key there is no covering key, and the answer is false.
    const FixtureBoxKey* covering = nullptr;
    for (const FixtureBoxKey& key : motion.boxKeys)
        if (key.startFrame <= frame)
            covering = &key;
    return covering && !covering->groups[0].empty();
}

// The figure's page with one part and one cell per pose, and one palette.
void fixtureAddFigure(RaniDesc& d, const FixtureFigure& figure) {
    d.pageWidth = FIGURE_PAGE_SIZE;
    d.pageHeight = FIGURE_PAGE_SIZE;
    // Takes the place of the description's own pixelScale: a height of 1 unit gives 0.02 units a
    // pixel.
    d.pixelScale = figure.height / FIGURE_STANDING_PIXELS;
    RaniPageDesc page;
    page.width = FIGURE_PAGE_SIZE;
    page.height = FIGURE_PAGE_SIZE;
    // A height of zero or less would make the division meaningless, so the share falls back to 0.
    page.pixels = drawFigurePage(figure.height > 0.0f ? figure.width / figure.height : 0.0f);
    d.pages = {page};
    // The figure's cells replace the single placeholder cell: the anime frames name figure
    // cells by their own numbers, so cell n must be pose n over part n of the figure page.
    d.parts.clear();
    // Cells name parts by index, so both lists are emptied and refilled together.
    d.cells.clear();
    const std::span<const FigureCell> cells = figureCells();
    for (std::size_t n = 0; n < cells.size(); ++n) {
        const FigureCell& cell = cells[n];
        // The part's offset is the negated origin, so that the origin pixel lands on the object's
        // position: an originX of 20 puts the left edge at -20.
        d.parts.push_back(RaniPartDesc{cell.x, cell.y, static_cast<std::int16_t>(-cell.originX),
                                       static_cast<std::int16_t>(-cell.originY), cell.width,
                                       cell.height});
        d.cells.push_back(RaniCellDesc{0, 0, 1, 1, {static_cast<std::uint16_t>(n)}});
    }
    RaniPaletteTableDesc palettes;
    palettes.palettes = {figurePalette(figure.colours)};
    d.palette0 = palettes;
}

} // namespace

RaniDesc fighterFixtureRaniDesc(const FighterFixtureDesc& desc) {
    // Without a figure this description's single cell stays, and every anime frame below names it
    // as cell 0.
    RaniDesc d = singleCellRaniDesc(desc.pixelScale);
    if (desc.figure)
        fixtureAddFigure(d, *desc.figure);
    std::uint16_t highest = 0;
    for (const FixtureMotion& motion : desc.motions)
        highest = std::max(highest, motion.animeId);
    // The table is indexed by anime id, so it must reach the highest one: ids 2 and 5 give six
    // entries, of which 0, 1, 3 and 4 stay empty. Without motions it still has one entry.
    d.animes.resize(
        std::max<std::size_t>(desc.motions.empty() ? 1u : highest + 1u, desc.animeTableCount));
    for (const FixtureMotion& motion : desc.motions) {
        RaniAnimeDesc& anime = d.animes[motion.animeId];
        anime.loop = motion.loop;
        anime.layer0.assign(fixtureFrames(motion), 0);
        if (!desc.figure)
            continue;
        // The cell is chosen frame by frame, because a motion can pass between wind-up and strike
        // as its box keys change.
        for (std::uint16_t f = 0; f < anime.layer0.size(); ++f)
            anime.layer0[f] = figureCellOf(motion.pose, f, fixtureStrikes(motion, f));
    }
    return d;
}

// Records follow the order of the motions list and carry their id, unlike the .rani table, where
// the id is the position.
RboxDesc fighterFixtureRboxDesc(const FighterFixtureDesc& desc) {
    RboxDesc d;
    for (const FixtureMotion& motion : desc.motions) {
        RboxAnimeDesc anime;
        anime.id = motion.animeId;
        anime.frameCount = fixtureFrames(motion);
        fixtureAddBoxTracks(d, motion, anime);
        fixtureAddAttackTrack(d, motion, anime);
        fixtureAddEventTrack(d, motion, desc.eventsCoverMotion, anime);
        d.animes.push_back(std::move(anime));
    }
    return d;
}

FighterFixtureFiles encodeFighterFixture(const FighterFixtureDesc& desc) {
    FighterFixtureFiles files;
    files.rani = encodeRani(fighterFixtureRaniDesc(desc));
    files.rbox = encodeRbox(fighterFixtureRboxDesc(desc));
    return files;
}
