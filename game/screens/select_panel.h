// The player panel of the arcade and online selects: per side the profile's name and comment as
// texts, its plate and rank emblem inside the panel animation, and over each portrait the level
// the profile has reached with the character under the cursor, drawn as two digit sprites that
// follow the portrait's digit parts. One implementation over a small side interface, so that both
// screens keep their side records where they like.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "game/ui/ss_layer.h"
#include "game/ui/text_layer.h"

class UserData;

// What a side of a panel screen holds of its panel. The texts and digits are made by
// createSelectPanelSide and live as long as the screen.
struct SelectPanelSide {
    static constexpr int ONES_MAIN = 0;
    static constexpr int ONES_PARTNER = 1;
    static constexpr int TENS_MAIN = 2;
    static constexpr int TENS_PARTNER = 3;

    RRef<LTextLayer> nameText;
    RRef<LTextLayer> commentText;
    // 1 once the panel has shown a loaded profile; it also picks portrait variant 1.
    std::int32_t profileShown = 0;
    RRef<RSprite> digits[4];
    RRef<RTexture> plate;
    RRef<RTexture> emblem;
};

// What the panel asks of its screen.
class SelectPanelHost {
public:
    virtual SelectPanelSide& panelSide(int side) = 0;
    // The side's profile; null when the side has none.
    virtual UserData* panelProfile(int side) = 0;
    virtual LSsLayer* panelLayer(int side) = 0;
    // which 0 the main portrait, 1 the partner portrait.
    virtual LSsLayer* portraitLayer(int side, int which) = 0;
    // The character id of the grid cell under the choice's cursor.
    virtual std::int32_t cursorCharacter(int side, int which) const = 0;

protected:
    ~SelectPanelHost() = default;
};

// Panel animations by side: no loaded profile, a profile without comment, with comment.
constexpr std::int32_t SELECT_PANEL_ANIMATIONS[2][3] = {{107, 104, 105}, {175, 172, 173}};
constexpr std::uint16_t SELECT_PANEL_PLATE_KEY = 30;
constexpr std::uint16_t SELECT_PANEL_EMBLEM_KEY = 31;
constexpr float SELECT_PANEL_NAME_X[2] = {282.0f, 998.0f};
constexpr float SELECT_PANEL_NAME_Y = 604.0f;
constexpr float SELECT_PANEL_COMMENT_X[2] = {192.0f, 1088.0f};
constexpr float SELECT_PANEL_COMMENT_Y = 640.0f;
constexpr std::int32_t SELECT_PANEL_FADE_STEPS = 30;
// A digit's picture lies this many pixels right of the previous digit's, 0 at the part's own.
constexpr std::int32_t SELECT_LEVEL_DIGIT_STRIDE = 36;
// The shown level: the strip holds the digits 0..9, so two digits show at most 99.
constexpr std::int32_t SELECT_LEVEL_SHOWN_MAX = 99;

// The two texts (hidden) and the four digit sprites (hidden, on no screen) of a side.
void createSelectPanelSide(SelectPanelSide& panel);
// Drops the side's texts and digits with the fades still running on the texts.
void releaseSelectPanelSide(SelectPanelSide& panel);
// Fills and starts the side's panel: the texts fade in, the plate and emblem go into the panel
// animation. Without a profile nothing but hiding the texts happens.
void showSelectPanel(SelectPanelHost& host, int side);
// Dresses the two digit sprites of that portrait with the level of the character under the
// choice's cursor (0 without a shown profile), then places them.
void setUpSelectLevelDigits(SelectPanelHost& host, int side, int which, LSsLayer* portrait);
// Moves the two digit sprites onto the current frame's digit parts of the portrait, copying each
// part's position and colour; a digit whose part is missing there is hidden.
void placeSelectLevelDigits(SelectPanelHost& host, int side, int which);
// The level shown for the character: its record's level, at most 99.
std::int32_t selectShownLevel(const UserData* profile, bool profileShown, std::int32_t character);
