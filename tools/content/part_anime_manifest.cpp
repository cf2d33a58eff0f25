#include "tools/content/part_anime_manifest.h"

#include <array>
#include <cmath>

#include "engine/core/format.h"
#include "game/fighter/super_freeze.h"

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
            {key, {0, CAPTION_HEIGHT * n, CAPTION_WIDTH, CAPTION_HEIGHT, captionColour(n), OUTLINE}});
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

const std::vector<PartAnimeManifest>& manifests() {
    static const std::vector<PartAnimeManifest> all = [] {
        std::vector<PartAnimeManifest> list = {loadingIcon(0, 15, u"saveicon"),
                                               loadingIcon(1, 16, u"autosaveicon"),
                                               loadingIcon(2, 17, u"nowloading")};
        for (std::int32_t n = 0; n < static_cast<std::int32_t>(CUT_IN_STEMS.size()); ++n)
            list.push_back(cutIn(n));
        list.push_back(roundCalls());
        list.push_back(trainingDamage());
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
