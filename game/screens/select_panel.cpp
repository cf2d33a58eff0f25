// The arcade and online selects' player panel: name, comment, plate and emblem, level digits.
#include "game/screens/select_panel.h"

#include <string_view>

#include "engine/core/format.h"
#include "engine/render/texture_loader.h"
#include "game/app/rank_tables.h"
#include "game/profile/user_data.h"
#include "game/screens/select_sprite_slots.h"
#include "game/ui/hud_icon_sheets.h"
#include "game/ui/layer_behaviors.h"

namespace {

constexpr std::uint16_t PANEL_TEXT_GROUP = 0;
constexpr std::int32_t PANEL_TEXT_PRIORITY = 10;
constexpr std::uint16_t PANEL_TEXT_FONT = 1;
constexpr float PANEL_NAME_SCALE = 0.5f;
constexpr float PANEL_COMMENT_SCALE = 0.45f;
constexpr const char* PANEL_LABEL_PART = "chr_lv";
// The parts the ones and the tens digit sit on.
constexpr std::string_view PANEL_DIGIT_PARTS[2] = {"chr_lv_0", "chr_lv_0_1"};

// The text starts hidden and opaque white; showPanelTextCentred reveals it later. The reference
// may be empty, so the users of both texts test it first.
RRef<LTextLayer> makePanelText(std::int16_t spacing, float scale) {
    RRef<LTextLayer> text(
        new LTextLayer(PANEL_TEXT_GROUP, PANEL_TEXT_PRIORITY, PANEL_TEXT_FONT, spacing, 0));
    if (text) {
        text->setScale(scale, scale);
        text->setColor(1.0f, 1.0f, 1.0f, 1.0f);
        text->setVisible(false);
    }
    return text;
}

RRef<RTexture> loadPanelPicture(const std::u16string& path) {
    return loadTexture(path, SelectSpriteSlots::TEXTURE_FORMAT_HINT, true,
                       SelectSpriteSlots::TEXTURE_OPEN_MODE);
}

// Places the text centred on x and fades it in from alpha 0 over 30 steps.
void showPanelTextCentred(LTextLayer& text, float x, float y) {
    // The width is read here, so the caller must have set the text and rebuilt its glyphs before.
    // With x 282 and a width of 100 the left edge lands at 232.
    text.setPosition(x - text.measuredWidth() / 2.0f, y);
    text.setVisible(true);
    // The behavior is given the text's bare pointer, which is why releaseSelectPanelSide removes
    // it before dropping the text.
    linkLayerBehavior(new LLayerBehavior_changeAlpha(&text, SELECT_PANEL_FADE_STEPS, 0.0f, 1.0f));
}

// Matches the index constants of SelectPanelSide: both ones digits come first, then both tens
// digits. The partner's tens digit is 1 * 2 + 1 = 3, TENS_PARTNER.
constexpr int panelDigitIndex(int which, int tens) {
    return tens * 2 + which;
}

} // namespace

// The digits get no screen or texture here; setUpSelectLevelDigits supplies both.
void createSelectPanelSide(SelectPanelSide& panel) {
    panel.nameText = makePanelText(-1, PANEL_NAME_SCALE);
    panel.commentText = makePanelText(0, PANEL_COMMENT_SCALE);
    panel.profileShown = 0;
    for (RRef<RSprite>& digit : panel.digits) {
        digit = RRef<RSprite>(new RSprite(0));
        if (digit)
            digit->setVisible(false);
    }
}

void releaseSelectPanelSide(SelectPanelSide& panel) {
    // Must come before the assignment below, which lets go of the texts that running fades still
    // point to.
    for (RRef<LTextLayer>* text : {&panel.nameText, &panel.commentText})
        if (*text)
            removeLayerBehaviorsOf(text->get());
    // Assigning a fresh record drops the plate and emblem too and sets profileShown back to 0.
    panel = SelectPanelSide{};
}

void showSelectPanel(SelectPanelHost& host, int side) {
    SelectPanelSide& panel = host.panelSide(side);
    // Both texts are hidden before any early return, so a side that has lost its profile shows no
    // old name or comment.
    if (panel.nameText)
        panel.nameText->setVisible(false);
    if (panel.commentText)
        panel.commentText->setVisible(false);
    UserData* profile = host.panelProfile(side);
    if (!profile)
        return;
    // Picks the column of the position and animation tables; any side other than 1 uses column 0,
    // while the host still receives the side as passed.
    const int s = side == 1 ? 1 : 0;
    // Stands when the profile is not registered; the branch below replaces it otherwise.
    std::int32_t animation = SELECT_PANEL_ANIMATIONS[s][0];
    if (profile->registered()) {
        if (LTextLayer* name = panel.nameText.get()) {
            name->setText(profile->displayName());
            name->rebuildGlyphs();
            showPanelTextCentred(*name, SELECT_PANEL_NAME_X[s], SELECT_PANEL_NAME_Y);
        }
        bool withComment = false;
        if (LTextLayer* comment = panel.commentText.get()) {
            comment->setText(profile->displayComment());
            comment->rebuildGlyphs();
            // The measured width decides, not the string: a comment that draws nothing stays
            // hidden and selects the animation without a comment.
            if (comment->measuredWidth() > 0.0f) {
                showPanelTextCentred(*comment, SELECT_PANEL_COMMENT_X[s], SELECT_PANEL_COMMENT_Y);
                withComment = true;
            }
        }
        // On side 1, for example, a registered profile gets 173 with a comment and 172 without.
        animation = SELECT_PANEL_ANIMATIONS[s][withComment ? 2 : 1];
        // The plate number is padded to three digits, so plate 7 loads plate007.rtex.
        panel.plate = loadPanelPicture(
            formatString(u"/spec_win/ui/plate/plate%03d.rtex", profile->plateNo()));
        // The rank id is first turned into a rank row, whose textureId gives the path; the
        // extension is added here.
        panel.emblem = loadPanelPicture(
            userRankTexturePath(rankRow(profile->playerRankId()).textureId) + u".rtex");
        // Also what lets setUpSelectLevelDigits show a real level instead of 0, so the panel has
        // to be shown before the digits are set up.
        panel.profileShown = 1;
    }
    LSsLayer* layer = host.panelLayer(side);
    if (!layer)
        return;
    layer->playFromStart(animation, LSsLayer::END_HOLD);
    // The offset is set only when it differs from the wanted one.
    if (layer->drawOffsetX() != 640 || layer->drawOffsetY() != 360)
        layer->setDrawOffset(640, 360);
    layer->setVisible(true);
    // Until a registered profile has been shown there are no loaded pictures to hand to the layer.
    if (panel.profileShown == 1) {
        layer->setPartImage(SELECT_PANEL_PLATE_KEY, panel.plate);
        layer->setPartImage(SELECT_PANEL_EMBLEM_KEY, panel.emblem);
    }
}

// The result always lies in 0..99, which the caller relies on to split it into two digits: a
// negative level gives 0, and 120 gives 99.
std::int32_t selectShownLevel(const UserData* profile, bool profileShown, std::int32_t character) {
    if (!profile || !profileShown)
        return 0;
    const std::int32_t level = profile->charaStats(character).level();
    if (level < 0)
        return 0;
    return level > SELECT_LEVEL_SHOWN_MAX ? SELECT_LEVEL_SHOWN_MAX : level;
}

// Takes each digit's look from a sprite made of the portrait's digit part, then shifts the picture
// to the wanted number. Call it again when the character under the cursor changes, since
// placeSelectLevelDigits only moves the digits and never recomputes the level.
void setUpSelectLevelDigits(SelectPanelHost& host, int side, int which, LSsLayer* portrait) {
    SelectPanelSide& panel = host.panelSide(side);
    RRef<RSprite> parts[2];
    if (portrait) {
        portrait->setPartVisible(PANEL_LABEL_PART, 1);
        for (int tens = 0; tens < 2; ++tens) {
            // The part is switched on while a sprite is made from it and hidden again afterwards,
            // so that the digit sprite takes its place on screen.
            portrait->setPartVisible(PANEL_DIGIT_PARTS[tens], 1);
            parts[tens] = portrait->createPartSpriteInCurrent(
                PANEL_DIGIT_PARTS[tens], static_cast<std::int32_t>(portrait->currentFrame()));
            portrait->setPartVisible(PANEL_DIGIT_PARTS[tens], 0);
        }
    }
    const std::int32_t level = selectShownLevel(host.panelProfile(side), panel.profileShown == 1,
                                                host.cursorCharacter(side, which));
    // Ones first, in the order of PANEL_DIGIT_PARTS: level 47 gives {7, 4}, and level 5 gives {5,
    // 0}, so the leading zero is drawn.
    const std::int32_t shown[2] = {level % 10, level / 10};
    bool placed = false;
    for (int tens = 0; tens < 2; ++tens) {
        RSprite* digit = panel.digits[panelDigitIndex(which, tens)].get();
        if (!digit)
            continue;
        const RSprite* part = parts[tens].get();
        // Without a portrait, or when the frame lacks the part, there is nothing to copy and the
        // digit is hidden.
        if (!part) {
            digit->setVisible(false);
            continue;
        }
        digit->setScreen(part->screen());
        digit->setTexture(part->texture());
        // Only u moves along the strip: a 7 starts 36 * 7 = 252 pixels right of the part's own
        // picture.
        digit->setUvRect(part->uvU() + static_cast<float>(SELECT_LEVEL_DIGIT_STRIDE * shown[tens]),
                         part->uvV(), part->uvWidth(), part->uvHeight());
        digit->setScale(part->scaleX(), part->scaleY());
        digit->setPriority(part->priority() - 1);
        constexpr std::uint16_t CENTRING =
            R2dRenderObject::FLAG_CENTRED_QUAD | R2dRenderObject::FLAG_CENTRED_COORDINATES;
        // Both centring bits are cleared first, because the next call only sets those the part
        // has; a bit left from an earlier portrait would otherwise shift the digit.
        digit->setFlagBits(CENTRING, false);
        digit->setFlagBits(part->flags() & CENTRING, true);
        placed = true;
    }
    // Position, colour and visibility are still missing at this point and come from the placing.
    // If no digit was dressed, the existing ones are already hidden.
    if (placed)
        placeSelectLevelDigits(host, side, which);
}

// Reads the portrait's current frame, so it has to be repeated as the animation advances for the
// digits to keep following their parts.
void placeSelectLevelDigits(SelectPanelHost& host, int side, int which) {
    SelectPanelSide& panel = host.panelSide(side);
    LSsLayer* portrait = host.portraitLayer(side, which);
    for (int tens = 0; tens < 2; ++tens) {
        RSprite* digit = panel.digits[panelDigitIndex(which, tens)].get();
        if (!digit)
            continue;
        // The query answers what a part sprite of the frame would hold, without making one (and
        // whether the part is shown or not). The part stays hidden under its digit: part
        // overrides outlive a change of the portrait's animation.
        std::optional<LSsLayer::PartPlacement> place;
        if (portrait && !portrait->isInvalid())
            place = portrait->partPlacementInCurrent(
                PANEL_DIGIT_PARTS[tens], static_cast<std::int32_t>(portrait->currentFrame()));
        // A digit without a texture has not been dressed by setUpSelectLevelDigits yet, so it
        // stays hidden even when the part has a place.
        if (!place || !digit->texture()) {
            digit->setVisible(false);
            continue;
        }
        digit->setPosition(place->x, place->y);
        digit->setColor(place->colour[0], place->colour[1], place->colour[2], place->colour[3]);
        // Set on every placing, so a digit hidden on a frame without its part returns as soon as a
        // later frame has it.
        digit->setVisible(true);
    }
}
