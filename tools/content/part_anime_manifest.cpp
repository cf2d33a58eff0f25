#include "tools/content/part_anime_manifest.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/format.h"
#include "game/fighter/super_freeze.h"
#include "tools/content/main_menu_manifest.h"
#include "tools/content/result_screen_content.h"
#include "tools/content/select_screen_manifest.h"
#include "tools/content/title_screen_manifest.h"

namespace {

using anime_sheet::PageCell;
using anime_sheet::rgba;
using ss_writer::DrawRecord;

constexpr std::uint32_t OUTLINE = rgba(16, 16, 16);

// The loading animations: four dots in a row, 64 x 64 pictures side by side on one 256 x 64
// page; one dot after the other grows and lights up, four frames each, at 30 frames a second.
constexpr std::array<std::uint32_t, 4> DOT_COLOURS = {rgba(220, 40, 40), rgba(40, 180, 60),
                                                      rgba(50, 80, 220), rgba(230, 200, 40)};
constexpr std::int16_t DOT_SPACING = 48;
constexpr std::int32_t DOT_FRAMES_EACH = 4;

PartAnimeManifest loadingIcon(std::int32_t tableIndex, std::int32_t uiAnimeId,
                              const std::u16string& stem) {
    PartAnimeManifest manifest;
    manifest.tableIndex = tableIndex;
    manifest.uiAnimeId = uiAnimeId;
    const std::u16string base = u"/spec_win/ssdata/" + stem + u"/" + stem;
    manifest.binPath = base + u".bin";
    manifest.sheetPath = base + u".rson";
    manifest.pagePath = base + u".png";
    manifest.pageWidth = 256;
    manifest.pageHeight = 64;
    ss_writer::Animation spin;
    spin.framesPerSecond = 30;
    for (std::uint16_t key = 0; key < DOT_COLOURS.size(); ++key) {
        manifest.pictures.push_back({key, {64 * key, 0, 64, 64, DOT_COLOURS[key], OUTLINE}});
        spin.parts.push_back({"dot" + std::to_string(key), key});
    }
    const std::int32_t frames = DOT_FRAMES_EACH * static_cast<std::int32_t>(DOT_COLOURS.size());
    for (std::int32_t f = 0; f < frames; ++f) {
        ss_writer::Frame frame;
        const std::int32_t lit = f / DOT_FRAMES_EACH;
        for (std::uint16_t key = 0; key < DOT_COLOURS.size(); ++key) {
            DrawRecord dot;
            dot.part = key;
            dot.cellX = static_cast<std::uint16_t>(64 * key);
            dot.cellWidth = 64;
            dot.cellHeight = 64;
            dot.x = static_cast<std::int16_t>(DOT_SPACING * (2 * key - 3) / 2);
            const bool on = key == lit;
            dot.scaleX = dot.scaleY = on ? 0.75f : 0.5f;
            dot.alpha = on ? 255 : 128;
            if (on)
                dot.rotation = 22.5f * static_cast<float>(f % DOT_FRAMES_EACH);
            frame.records.push_back(dot);
        }
        spin.frames.push_back(frame);
    }
    manifest.file.animations = {spin};
    return manifest;
}

// The cut-in entries 4 to 19, by the stems of their files; the fighter's table gives the
// picture codes.
constexpr std::array<const char16_t*, 16> CUT_IN_STEMS = {
    u"tovan", u"belric", u"garn",   u"mireth",   u"oswen", u"quellin",   u"dorn",  u"vaskor",
    u"pimsy", u"harvo",  u"tobrel", u"elvarine", u"yessa", u"snerravel", u"mavik", u"lirae",
};
constexpr std::int32_t FIRST_CUT_IN_ENTRY = 4;
constexpr std::int32_t FIRST_CUT_IN_SHEET = 19;
constexpr std::array<std::int32_t, 5> CUT_IN_COLOUR_NUMBERS = {1, 2, 3, 4, 7};

// The cut-in: one part showing picture key 0 (the fighter's picture replaces it), drawn about
// the layer's origin, which stands at the middle of the screen: it slides in from the left in 8
// frames, drifts for 24 and slides out fading in 8, at 60 frames a second.
constexpr std::int32_t CUT_IN_IN_FRAMES = 8;
constexpr std::int32_t CUT_IN_HOLD_FRAMES = 24;
constexpr std::int32_t CUT_IN_OUT_FRAMES = 8;
constexpr std::int16_t CUT_IN_Y = -100;

std::int16_t cutInX(std::int32_t f) {
    const std::int32_t outStart = CUT_IN_IN_FRAMES + CUT_IN_HOLD_FRAMES;
    if (f < CUT_IN_IN_FRAMES)
        return static_cast<std::int16_t>(-1000 + 760 * f / (CUT_IN_IN_FRAMES - 1));
    if (f < outStart)
        return static_cast<std::int16_t>(-240 + 40 * (f - CUT_IN_IN_FRAMES) / CUT_IN_HOLD_FRAMES);
    return static_cast<std::int16_t>(-200 - 100 * (f - outStart + 1));
}

PartAnimeManifest cutIn(std::int32_t n) {
    PartAnimeManifest manifest;
    manifest.tableIndex = FIRST_CUT_IN_ENTRY + n;
    manifest.uiAnimeId = FIRST_CUT_IN_SHEET + n;
    const std::u16string base =
        std::u16string(u"/spec_win/ssdata/cut_in/cutin_") + CUT_IN_STEMS[std::size_t(n)];
    manifest.binPath = base + u".bin";
    manifest.sheetPath = base + u".rson";
    manifest.pagePath = base + u".png";
    manifest.pageWidth = CUT_IN_PICTURE_WIDTH;
    manifest.pageHeight = CUT_IN_PICTURE_HEIGHT;
    std::int32_t character = 1;
    for (std::int32_t id = 1; id <= 16; ++id)
        if (cutInCodes(id).partAnimeIndex == manifest.tableIndex)
            character = id;
    manifest.pictures = {{0,
                          {0, 0, CUT_IN_PICTURE_WIDTH, CUT_IN_PICTURE_HEIGHT,
                           cutInPictureColour(character, 1), OUTLINE}}};
    ss_writer::Animation slide;
    slide.framesPerSecond = 60;
    slide.parts = {{"cut_in", 0}};
    const std::int32_t frames = CUT_IN_IN_FRAMES + CUT_IN_HOLD_FRAMES + CUT_IN_OUT_FRAMES;
    for (std::int32_t f = 0; f < frames; ++f) {
        DrawRecord picture;
        picture.cellWidth = CUT_IN_PICTURE_WIDTH;
        picture.cellHeight = CUT_IN_PICTURE_HEIGHT;
        picture.x = cutInX(f);
        picture.y = CUT_IN_Y;
        const std::int32_t fading = f - (CUT_IN_IN_FRAMES + CUT_IN_HOLD_FRAMES);
        if (fading >= 0)
            picture.alpha = static_cast<std::uint16_t>(224 - 28 * fading);
        slide.frames.push_back({{picture}});
    }
    manifest.file.animations = {slide};
    return manifest;
}

// The round calls: one caption plate per animation 0 to 23 of the round-message table, each a
// 480 x 64 picture of its own colour with a darker band, which zooms in over 8 frames, holds
// for 40 and fades out over 8, at 60 frames a second, about the middle of the screen.
constexpr std::int32_t ROUND_CALL_COUNT = 24;
constexpr std::int32_t CAPTION_WIDTH = 480;
constexpr std::int32_t CAPTION_HEIGHT = 64;

std::uint32_t captionColour(std::int32_t n) {
    const auto level = [](std::int32_t v) { return static_cast<std::uint8_t>(60 + (v % 4) * 60); };
    return rgba(level(n), level(n / 2 + 1), level(n / 3 + 2));
}

PartAnimeManifest roundCalls() {
    PartAnimeManifest manifest;
    manifest.tableIndex = 29;
    manifest.uiAnimeId = 44;
    const std::u16string base = u"/spec_win/ssdata/round_anm/round_anm";
    manifest.binPath = base + u".bin";
    manifest.sheetPath = base + u".rson";
    manifest.pagePath = base + u".png";
    manifest.pageWidth = CAPTION_WIDTH;
    manifest.pageHeight = CAPTION_HEIGHT * ROUND_CALL_COUNT;
    for (std::int32_t n = 0; n < ROUND_CALL_COUNT; ++n) {
        const auto key = static_cast<std::uint16_t>(n);
        manifest.pictures.push_back(
            {key,
             {0, CAPTION_HEIGHT * n, CAPTION_WIDTH, CAPTION_HEIGHT, captionColour(n), OUTLINE}});
        ss_writer::Animation call;
        call.framesPerSecond = 60;
        call.parts = {{"caption", key}};
        for (std::int32_t f = 0; f < 56; ++f) {
            DrawRecord plate;
            plate.cellY = static_cast<std::uint16_t>(CAPTION_HEIGHT * n);
            plate.cellWidth = CAPTION_WIDTH;
            plate.cellHeight = CAPTION_HEIGHT;
            if (f < 8) {
                plate.scaleX = plate.scaleY = 2.0f - static_cast<float>(f) / 8.0f;
                plate.alpha = static_cast<std::uint16_t>(32 * (f + 1) - 1);
            } else if (f >= 48) {
                plate.alpha = static_cast<std::uint16_t>(255 - 30 * (f - 47));
            }
            call.frames.push_back({{plate}});
        }
        manifest.file.animations.push_back(call);
    }
    return manifest;
}

// Training's damage panel and its recording marks: animation 0 the panel (a 320 x 96 plate),
// 1 the recording mark (a red dot blinking every 30 frames), 2 the playback mark (green).
PartAnimeManifest trainingDamage() {
    PartAnimeManifest manifest;
    manifest.tableIndex = 42;
    manifest.uiAnimeId = 57;
    const std::u16string base = u"/spec_win/ssdata/training_damage/training_damage";
    manifest.binPath = base + u".bin";
    manifest.sheetPath = base + u".rson";
    manifest.pagePath = base + u".png";
    manifest.pageWidth = 320;
    manifest.pageHeight = 144;
    manifest.pictures = {{0, {0, 0, 320, 96, rgba(30, 40, 80), OUTLINE}},
                         {1, {0, 96, 48, 48, rgba(220, 30, 30), OUTLINE}},
                         {2, {48, 96, 48, 48, rgba(40, 200, 60), OUTLINE}}};
    ss_writer::Animation panel;
    panel.framesPerSecond = 60;
    panel.parts = {{"panel", 0}};
    DrawRecord plate;
    plate.cellWidth = 320;
    plate.cellHeight = 96;
    plate.x = 150;
    plate.y = 190;
    panel.frames.push_back({{plate}});
    manifest.file.animations.push_back(panel);
    for (std::uint16_t key = 1; key <= 2; ++key) {
        ss_writer::Animation mark;
        mark.framesPerSecond = 60;
        mark.parts = {{key == 1 ? "recording" : "playback", key}};
        for (std::int32_t f = 0; f < 60; ++f) {
            DrawRecord dot;
            dot.part = 0;
            dot.cellX = static_cast<std::uint16_t>(48 * (key - 1));
            dot.cellY = 96;
            dot.cellWidth = 48;
            dot.cellHeight = 48;
            dot.x = -560;
            dot.y = 300;
            dot.alpha = f < 30 ? 255 : 96;
            mark.frames.push_back({{dot}});
        }
        manifest.file.animations.push_back(mark);
    }
    return manifest;
}

// The battle HUD's part animations share one shape: a manifest under a folder of ssdata with
// its pictures, one animation per entry of `animations`, each of `frames` frames whose records
// are made by `record` (frame, animation).
PartAnimeManifest hudManifest(std::int32_t tableIndex, std::int32_t uiAnimeId,
                              const std::u16string& stem, std::int32_t width, std::int32_t height,
                              std::vector<PartPicture> pictures) {
    PartAnimeManifest manifest;
    manifest.tableIndex = tableIndex;
    manifest.uiAnimeId = uiAnimeId;
    manifest.binPath = stem + u".bin";
    manifest.sheetPath = stem + u".rson";
    manifest.pagePath = stem + u".png";
    manifest.pageWidth = width;
    manifest.pageHeight = height;
    manifest.pictures = std::move(pictures);
    return manifest;
}

DrawRecord hudRecord(std::uint16_t part, const anime_sheet::PageCell& cell, std::int16_t x,
                     std::int16_t y) {
    return cellRecord(part, cell, x, y);
}

// The combo frame (animation 0): a plate behind the counter, drawn right of the centre (side 1
// flips it about the centre), fading in over its first 8 frames and then held.
PartAnimeManifest comboFrame() {
    const anime_sheet::PageCell plate{0, 0, 220, 64, rgba(60, 30, 90, 200), OUTLINE};
    PartAnimeManifest manifest =
        hudManifest(22, 37, u"/spec_win/ssdata/combo/combo", 256, 64, {{0, plate}});
    ss_writer::Animation frame;
    frame.framesPerSecond = 60;
    frame.parts = {{"combo", 0}};
    for (std::int32_t f = 0; f < 12; ++f) {
        DrawRecord record = hudRecord(0, plate, 500, -118);
        record.alpha = static_cast<std::uint16_t>(f < 8 ? 80 + 20 * f : 240);
        frame.frames.push_back({{record}});
    }
    manifest.file.animations.push_back(frame);
    return manifest;
}

// The combo burst (animation 0): a flash over the counter growing and fading over 16 frames.
PartAnimeManifest comboBurst() {
    const anime_sheet::PageCell flash{0, 0, 64, 64, rgba(255, 240, 180), rgba(255, 200, 80)};
    PartAnimeManifest manifest =
        hudManifest(23, 38, u"/spec_win/ssdata/combo/combo_eff", 256, 64, {{0, flash}});
    ss_writer::Animation burst;
    burst.framesPerSecond = 60;
    burst.parts = {{"burst", 0}};
    for (std::int32_t f = 0; f < 16; ++f) {
        DrawRecord record = hudRecord(0, flash, 450, -118);
        record.scaleX = record.scaleY = 1.0f + 0.1f * static_cast<float>(f);
        record.alpha = static_cast<std::uint16_t>(255 - 15 * f);
        burst.frames.push_back({{record}});
    }
    manifest.file.animations.push_back(burst);
    return manifest;
}

// The technique captions: animation 0 shows the caption still, animation 1 slides it in, holds
// it and fades it over 60 frames; the caption is picture key 2, which the HUD replaces by the
// technique's own picture.
PartAnimeManifest techniqueCaption() {
    const anime_sheet::PageCell back{0, 0, 8, 8, rgba(0, 0, 0, 0), rgba(0, 0, 0, 0)};
    const anime_sheet::PageCell caption{0, 0, 256, 32, rgba(200, 200, 200), OUTLINE};
    PartAnimeManifest manifest = hudManifest(24, 39, u"/spec_win/ssdata/combo_tec/combo_tec", 256,
                                             64, {{0, back}, {1, back}, {2, caption}});
    ss_writer::Animation still;
    still.framesPerSecond = 60;
    still.parts = {{"tec", 2}};
    still.frames.push_back({{hudRecord(0, caption, 480, 0)}});
    manifest.file.animations.push_back(still);
    ss_writer::Animation shown;
    shown.framesPerSecond = 60;
    shown.parts = {{"tec", 2}};
    for (std::int32_t f = 0; f < 60; ++f) {
        DrawRecord record =
            hudRecord(0, caption, static_cast<std::int16_t>(f < 8 ? 440 + 5 * f : 480), 0);
        record.alpha = static_cast<std::uint16_t>(f < 48 ? 255 : 255 - 20 * (f - 48));
        shown.frames.push_back({{record}});
    }
    manifest.file.animations.push_back(shown);
    return manifest;
}

// The round-win marks: animation w (1..5) shows side 0's w marks left of the centre, 5 + w side
// 1's right of it, each mark popping in over 6 frames; parts "win-off" and "win-off_1" are the
// unlit marks the HUD hides. Picture key 0 holds the round plate's strip at (1, 144).
PartAnimeManifest roundMarks() {
    const anime_sheet::PageCell plate{1, 144, 134, 32, rgba(50, 50, 70), OUTLINE};
    const anime_sheet::PageCell lit{0, 0, 24, 24, rgba(250, 210, 40), OUTLINE};
    const anime_sheet::PageCell unlit{24, 0, 24, 24, rgba(90, 90, 90), OUTLINE};
    PartAnimeManifest manifest =
        hudManifest(25, 40, u"/spec_win/ssdata/battle/battle", 256, 176, {{0, plate}, {1, lit}});
    ss_writer::Animation none;
    none.framesPerSecond = 60;
    none.parts = {{"win", 1}};
    none.frames.push_back({{}});
    manifest.file.animations.push_back(none);
    for (std::int32_t a = 1; a <= 10; ++a) {
        const bool right = a > 5;
        const std::int32_t wins = right ? a - 5 : a;
        ss_writer::Animation marks;
        marks.framesPerSecond = 60;
        marks.parts = {{"win", 1}, {"win-off", 1}, {"win-off_1", 1}};
        for (std::int32_t f = 0; f < 6; ++f) {
            ss_writer::Frame frame;
            for (std::int32_t m = 0; m < wins; ++m) {
                const std::int32_t x = right ? 67 + 27 * m + 13 : -96 - 27 * m + 13;
                DrawRecord record = hudRecord(0, lit, static_cast<std::int16_t>(x), -237);
                record.scaleX = record.scaleY = 0.5f + 0.1f * static_cast<float>(f);
                frame.records.push_back(record);
            }
            frame.records.push_back(hudRecord(1, unlit, right ? 240 : -240, -237));
            frame.records.push_back(hudRecord(2, unlit, right ? 270 : -270, -237));
            marks.frames.push_back(frame);
        }
        manifest.file.animations.push_back(marks);
    }
    return manifest;
}

// The special-move background (entry 3, sheet 18): a dark violet plate stretched over the whole
// screen, its light pulsing on a 32-frame loop.
PartAnimeManifest specialBackground() {
    PartAnimeManifest manifest =
        hudManifest(3, 18, u"/spec_win/ssdata/sp_bg/sp_bg", 64, 64,
                    {{0, {0, 0, 64, 64, rgba(40, 20, 70), rgba(40, 20, 70)}}});
    ss_writer::Animation loop;
    loop.framesPerSecond = 60;
    loop.parts = {{"plate", 0}};
    for (std::int32_t f = 0; f < 32; ++f) {
        DrawRecord plate;
        plate.cellWidth = 64;
        plate.cellHeight = 64;
        plate.scaleX = 1280.0f / 64.0f;
        plate.scaleY = 720.0f / 64.0f;
        plate.alpha = static_cast<std::uint16_t>(200 + (f < 16 ? f : 32 - f) * 3);
        loop.frames.push_back({{plate}});
    }
    manifest.file.animations = {loop};
    return manifest;
}

// The link attack's pair cut-in (entry 20, drawn without a sheet): animation 0 shows picture key
// 1 (the partner's cut-in picture) sliding in from the left above the middle, animation 1 key 0
// (the caller's) from the right below it; each holds its last frame.
PartAnimeManifest linkCutIn() {
    PartAnimeManifest manifest =
        hudManifest(20, 35, u"/spec_win/ssdata/link_force_attack/link_force_attack",
                    2 * CUT_IN_PICTURE_WIDTH, CUT_IN_PICTURE_HEIGHT, {});
    for (std::uint16_t key = 0; key < 2; ++key)
        manifest.pictures.push_back({key,
                                     {CUT_IN_PICTURE_WIDTH * key, 0, CUT_IN_PICTURE_WIDTH,
                                      CUT_IN_PICTURE_HEIGHT, rgba(90, 90, 90), OUTLINE}});
    for (std::uint16_t animation = 0; animation < 2; ++animation) {
        const std::uint16_t key = animation == 0 ? 1 : 0;
        const std::int16_t side = animation == 0 ? -1 : 1;
        ss_writer::Animation slide;
        slide.framesPerSecond = 60;
        slide.parts = {{"cut_in", key}};
        for (std::int32_t f = 0; f < 12; ++f) {
            DrawRecord picture;
            picture.cellX = static_cast<std::uint16_t>(CUT_IN_PICTURE_WIDTH * key);
            picture.cellWidth = CUT_IN_PICTURE_WIDTH;
            picture.cellHeight = CUT_IN_PICTURE_HEIGHT;
            picture.x = static_cast<std::int16_t>(side * (900 - 660 * std::min(f, 8) / 8));
            picture.y = static_cast<std::int16_t>(side * 140);
            slide.frames.push_back({{picture}});
        }
        manifest.file.animations.push_back(slide);
    }
    return manifest;
}

// The finishing blow (entry 21, sheet 36): a golden band across the middle of the screen that
// swells in over 10 frames and pulses, looping.
PartAnimeManifest finishBand() {
    PartAnimeManifest manifest =
        hudManifest(21, 36, u"/spec_win/ssdata/akebono_finish/akebono_finish", 640, 128,
                    {{0, {0, 0, 640, 128, rgba(250, 200, 70), rgba(120, 70, 10)}}});
    ss_writer::Animation band;
    band.framesPerSecond = 60;
    band.parts = {{"band", 0}};
    for (std::int32_t f = 0; f < 40; ++f) {
        DrawRecord record;
        record.cellWidth = 640;
        record.cellHeight = 128;
        record.scaleX = 2.0f;
        record.scaleY = f < 10 ? 0.1f * static_cast<float>(f + 1) : 1.0f;
        record.alpha = static_cast<std::uint16_t>(f < 10 ? 255 : 200 + (f % 10) * 5);
        band.frames.push_back({{record}});
    }
    manifest.file.animations = {band};
    return manifest;
}

const std::vector<PartAnimeManifest>& manifests() {
    static const std::vector<PartAnimeManifest> all = [] {
        std::vector<PartAnimeManifest> list = {loadingIcon(0, 15, u"saveicon"),
                                               loadingIcon(1, 16, u"autosaveicon"),
                                               loadingIcon(2, 17, u"nowloading"),
                                               specialBackground()};
        for (std::int32_t n = 0; n < static_cast<std::int32_t>(CUT_IN_STEMS.size()); ++n)
            list.push_back(cutIn(n));
        list.push_back(linkCutIn());
        list.push_back(finishBand());
        list.push_back(comboFrame());
        list.push_back(comboBurst());
        list.push_back(techniqueCaption());
        list.push_back(roundMarks());
        list.push_back(roundCalls());
        list.push_back(trainingDamage());
        list.push_back(characterSelectManifest());
        list.push_back(titleScreenManifest());
        list.push_back(resultScreenManifest());
        list.push_back(gameOverManifest());
        list.push_back(mainMenuManifest());
        list.push_back(guideBackgroundManifest());
        std::stable_sort(list.begin(), list.end(),
                         [](const PartAnimeManifest& a, const PartAnimeManifest& b) {
                             return a.tableIndex < b.tableIndex;
                         });
        return list;
    }();
    return all;
}

// Plain, clearly different colours by character id.
constexpr std::array<std::uint32_t, 17> CHARACTER_COLOURS = {
    rgba(128, 128, 128), rgba(220, 40, 40),   rgba(40, 180, 60),  rgba(50, 80, 220),
    rgba(230, 200, 40),  rgba(200, 60, 200),  rgba(40, 200, 210), rgba(240, 140, 30),
    rgba(140, 90, 40),   rgba(120, 230, 120), rgba(90, 40, 150),  rgba(250, 160, 190),
    rgba(30, 110, 110),  rgba(180, 220, 60),  rgba(110, 30, 40),  rgba(70, 160, 250),
    rgba(250, 100, 80),
};

std::uint8_t channel(std::uint32_t colour, int shift) {
    return static_cast<std::uint8_t>(colour >> shift);
}

} // namespace

DrawRecord cellRecord(std::uint16_t part, const anime_sheet::PageCell& cell, std::int32_t x,
                      std::int32_t y, float scaleX, float scaleY, std::uint16_t alpha) {
    DrawRecord record;
    record.part = part;
    record.cellX = static_cast<std::uint16_t>(cell.x);
    record.cellY = static_cast<std::uint16_t>(cell.y);
    record.cellWidth = static_cast<std::uint16_t>(cell.width);
    record.cellHeight = static_cast<std::uint16_t>(cell.height);
    record.x = static_cast<std::int16_t>(x);
    record.y = static_cast<std::int16_t>(y);
    record.scaleX = scaleX;
    record.scaleY = scaleY;
    record.alpha = alpha;
    return record;
}

PartAnimeManifest partAnimeManifestAt(std::int32_t tableIndex, std::int32_t uiAnimeId,
                                      std::u16string_view stem, std::int32_t pageWidth,
                                      std::int32_t pageHeight) {
    PartAnimeManifest manifest;
    manifest.tableIndex = tableIndex;
    manifest.uiAnimeId = uiAnimeId;
    const std::u16string base(stem);
    manifest.binPath = base + u".bin";
    manifest.sheetPath = base + u".rson";
    manifest.pagePath = base + u".png";
    manifest.pageWidth = pageWidth;
    manifest.pageHeight = pageHeight;
    return manifest;
}

std::span<const PartAnimeManifest> partAnimeManifests() {
    return manifests();
}

const PartAnimeManifest* partAnimeManifest(std::int32_t tableIndex) {
    for (const PartAnimeManifest& manifest : manifests())
        if (manifest.tableIndex == tableIndex)
            return &manifest;
    return nullptr;
}

std::span<const CutInPicture> cutInPictures() {
    static const std::vector<CutInPicture> all = [] {
        std::vector<CutInPicture> list;
        for (std::int32_t id = 1; id <= 16; ++id)
            for (const std::int32_t number : CUT_IN_COLOUR_NUMBERS)
                list.push_back({formatString(u"/spec_win/ssdata/cut_in/change/cut_in_%ls_%dp.rtex",
                                             cutInCodes(id).pictureCode, number),
                                id, number});
        return list;
    }();
    return all;
}

// Colour number 1 is the character's own colour; the others darken it step by step.
std::uint32_t cutInPictureColour(std::int32_t character, std::int32_t colourNumber) {
    const std::uint32_t base =
        CHARACTER_COLOURS[character >= 1 && character <= 16 ? std::size_t(character) : 0];
    const std::int32_t step = colourNumber >= 1 && colourNumber <= 7 ? colourNumber - 1 : 0;
    const auto shade = [step](std::uint8_t value) {
        return static_cast<std::uint8_t>(value * (8 - step) / 8);
    };
    return rgba(shade(channel(base, 0)), shade(channel(base, 8)), shade(channel(base, 16)));
}
