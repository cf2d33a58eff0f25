// The user-plate table: a picture, a title and a note for every plate number, and the reading of
// numbers outside the table.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/app/plate_table.h"

namespace plate_table_tests {

TEST(PlateTable, EveryPlateNamesItsOwnPictureAndHasATitle) {
    const auto table = plateTable();
    ASSERT_EQ(table.size(), 500u);
    std::set<std::u16string> files;
    for (const PlateRow& row : table) {
        EXPECT_FALSE(row.title.empty());
        EXPECT_FALSE(row.note.empty());
        files.insert(std::u16string(row.fileName));
    }
    EXPECT_EQ(files.size(), 500u) << "no two plates share a picture";
    EXPECT_EQ(table[7].fileName, u"plate007.rtex");
    EXPECT_EQ(table[499].fileName, u"plate499.rtex");
}

TEST(PlateTable, ANumberOutsideTheTableReadsPlateZero) {
    for (const std::int32_t n : {-1, 500, 1 << 30})
        EXPECT_EQ(plateRow(n).fileName, u"plate000.rtex") << n;
    EXPECT_EQ(plateRow(110).fileName, u"plate110.rtex");
}

} // namespace plate_table_tests
