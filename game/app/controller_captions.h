// The captions of the controller-settings screen: the device caption of each input slot and the
// row captions, in Japanese and in English.
#pragma once

#include <cstdint>
#include <string_view>

constexpr std::int32_t DEVICE_CAPTION_COUNT = 4;          // input slots 0..3
constexpr std::int32_t CONTROLLER_CAPTION_ROW_COUNT = 21; // rows 0..20 per language

// "<< Keyboard >>" for slot 0, "<< GamePad 1 >>" .. "<< GamePad 3 >>" for slots 1..3; any other
// slot answers an empty string.
std::u16string_view deviceCaption(std::int32_t slot);

// What choosing a row does; the screen plays a different sound for each kind.
enum : std::int16_t {
    CONTROLLER_ROW_COMMAND = 0, // a command (reset, apply, back) or the empty spacer
    CONTROLLER_ROW_BINDING = 1, // a button binding
    CONTROLLER_ROW_HEADING = 2,
};

struct ControllerCaption {
    std::int16_t row = 0;
    std::int32_t binding = -1; // the button binding the row edits, or -1
    std::int16_t kind = CONTROLLER_ROW_COMMAND;
    std::u16string_view caption;
};

// Row 0..20 of language 0 (Japanese) or 1 (English). Any other language or row answers row -1,
// binding -1, a command row with an empty caption.
ControllerCaption controllerCaption(std::int32_t language, std::int32_t row);

// Every view these answer is of a literal, so its data() ends in a zero.
