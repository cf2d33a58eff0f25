// The dialog sub-mode: a message box pushed over the current mode with the story group masked,
// its frame and text shown, closing after its time limit and giving the mask back, or without a
// limit on the confirm button when it is of type 4.
#include <gtest/gtest.h>

#include "engine/scene/update_mask.h"
#include "game/app/game_app.h"
#include "game/app/message_dialog.h"
#include "game/screens/screen_factory.h"
#include "game/screens/sub_mode_dialog.h"
#include "game/ui/frame_layer.h"
#include "game/ui/text_layer.h"
#include "tests/support/ui/tick_driver.h"
#include "tests/support/ui/ui_app_fixture.h"

namespace sub_mode_dialog_tests {

class SubModeDialogTest : public UiTest {
protected:
    void TearDown() override {
        app().clearSubModes();
        setMessageDialogOpener(nullptr);
        UiTest::TearDown();
    }
};

TEST_F(SubModeDialogTest, AMessageMasksTheStoryGroupUntilItsTimeLimit) {
    installScreenServices();
    const std::size_t savedBefore = savedUpdateMaskCount();
    ASSERT_NE(activeUpdateMask() & LSubMode_dialog::STORY_BIT, 0u);
    showBattleMessageDialog(u"Connection Error.");
    ASSERT_EQ(app().subModes().size(), 1u);
    const auto* dialog = dynamic_cast<const LSubMode_dialog*>(app().subModes().back());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->text(), u"Connection Error.");
    EXPECT_EQ(dialog->timeLimit(), 1800);
    EXPECT_EQ(savedUpdateMaskCount(), savedBefore + 1);
    EXPECT_EQ(activeUpdateMask() & LSubMode_dialog::STORY_BIT, 0u);
    ASSERT_TRUE(dialog->textLayer());
    EXPECT_TRUE(dialog->textLayer()->isVisible());
    ASSERT_TRUE(dialog->frameLayer());
    EXPECT_TRUE(dialog->frameLayer()->isVisible());
    for (int step = 1; step < 1800; ++step)
        app().updateSubMode();
    EXPECT_EQ(app().subModes().size(), 1u) << "still open before its last step";
    app().updateSubMode();
    EXPECT_TRUE(app().subModes().empty());
    EXPECT_EQ(savedUpdateMaskCount(), savedBefore);
    EXPECT_NE(activeUpdateMask() & LSubMode_dialog::STORY_BIT, 0u);
}

// A box without a time limit stays until it is closed: a type-4 box by the confirm button of the
// first active device, any other type only by a mode change.
TEST_F(SubModeDialogTest, ABoxWithoutATimeLimitWaitsForConfirmWhenItIsOfType4) {
    TickDriver driver(app());
    for (const std::int32_t type : {4, 0}) {
        SCOPED_TRACE(type);
        LSubMode_dialog::openMessage(type, u"Offline.", 0);
        ASSERT_EQ(app().subModes().size(), 1u);
        for (int step = 0; step < 600; ++step)
            driver.step(TickInput::held(0));
        EXPECT_EQ(app().subModes().size(), 1u);
        driver.step(TickInput::held(0x4));
        driver.step(TickInput::held(0));
        EXPECT_EQ(app().subModes().size(), 1u) << "cancel does not close it";
        driver.step(TickInput::held(0x2));
        driver.step(TickInput::held(0));
        EXPECT_EQ(app().subModes().empty(), type == 4);
        app().clearSubModes();
    }
}

} // namespace sub_mode_dialog_tests
