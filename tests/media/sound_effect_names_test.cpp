// The sound-effect name table: the named rows at their ids, every other row and every id outside
// the table without a name.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/media/sound_effect_names.h"

TEST(SoundEffectNames, TheNamedRowsStandAtTheirIdsAndNoOtherRowHasAName) {
    const std::map<std::int32_t, std::u16string> named = {
        {0, u"NONE"},     {1, u"INSERT_COIN"}, {2, u"START"},      {3, u"KETTEI"},
        {4, u"CANCEL"},   {5, u"CURSOR"},      {6, u"ERROR"},      {7, u"PAUSE"},
        {18, u"SYS_019"}, {22, u"SYS_023"},    {367, u"SE18_049"}, {369, u"SE19_113"},
    };
    EXPECT_EQ(SOUND_EFFECT_NAME_ROWS, 370);
    for (std::int32_t id = -2; id < SOUND_EFFECT_NAME_ROWS + 2; ++id) {
        SCOPED_TRACE(id);
        const char16_t* name = soundEffectName(id);
        const auto row = named.find(id);
        if (row == named.end())
            EXPECT_EQ(name, nullptr);
        else
            EXPECT_EQ(name ? std::u16string(name) : std::u16string(), row->second);
    }
    EXPECT_EQ(soundEffectName(INT32_MIN), nullptr);
    EXPECT_EQ(soundEffectName(INT32_MAX), nullptr);
}
