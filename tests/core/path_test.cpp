// Path parts, splitting, joining, normalising and the absolute-path test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/path.h"
#include "engine/core/utf.h"

namespace {

// Checks the path helpers on UTF-16 text: taking a path apart, splitting and joining it,
// normalising it and telling absolute from relative. Each test is a table of literal paths with
// their expected results, and failures print the path as UTF-8. The helpers work on the text
// alone, and both slash and backslash count as separators.
TEST(Path, NameParts) {
    // The last dot of the name starts the extension, even as its first or last character: ".rc"
    // has an empty stem and "file." the extension ".". Dots in a directory do not count. A file
    // directly under the root has the directory "/", also when the path used a backslash.
    struct Case {
        const char16_t* path;
        const char16_t* name;
        const char16_t* stem;
        const char16_t* extension;
        const char16_t* directory;
    } cases[] = {
        {u"/data/chr/face.PNG", u"face.PNG", u"face", u".PNG", u"/data/chr"},
        {u"a/b/", u"", u"", u"", u"a/b"},
        {u"/x.png", u"x.png", u"x", u".png", u"/"},
        {u"x.png", u"x.png", u"x", u".png", u""},
        {u"dir.v2/name", u"name", u"name", u"", u"dir.v2"},
        {u"a.tar.gz", u"a.tar.gz", u"a.tar", u".gz", u""},
        {u"C:\\game\\.rc", u".rc", u"", u".rc", u"C:\\game"},
        {u"\\x", u"x", u"x", u"", u"/"},
        {u"mixed\\dir/file.", u"file.", u"file", u".", u"mixed\\dir"},
        {u"", u"", u"", u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileName(c.path), c.name) << "fileName " << utf16ToUtf8(c.path);
        EXPECT_EQ(fileStem(c.path), c.stem) << "fileStem " << utf16ToUtf8(c.path);
        EXPECT_EQ(fileExtension(c.path), c.extension) << "fileExtension " << utf16ToUtf8(c.path);
        EXPECT_EQ(directoryOf(c.path), c.directory) << "directoryOf " << utf16ToUtf8(c.path);
    }
    EXPECT_EQ(lowerFileExtension(u"/Data/IMG.RTex"), u".rtex");
}

// A separator at the end adds no empty part, so "a//b/" gives three parts. "/" gives one empty
// part, which stands for the root, and an empty path gives none.
TEST(Path, SplitKeepsInnerEmptyParts) {
    struct Case {
        const char16_t* path;
        std::vector<std::u16string> parts;
    } cases[] = {
        {u"a//b/", {u"a", u"", u"b"}},     {u"/a", {u"", u"a"}}, {u"", {}}, {u"/", {u""}},
        {u"C:\\x/y", {u"C:", u"x", u"y"}},
    };
    for (const Case& c : cases) {
        // The part already in the list shows that splitPath appends and does not clear.
        std::vector<std::u16string> parts{u"kept"};
        splitPath(c.path, parts);
        std::vector<std::u16string> expected{u"kept"};
        expected.insert(expected.end(), c.parts.begin(), c.parts.end());
        EXPECT_EQ(parts, expected) << utf16ToUtf8(c.path);
    }
}

// The given separator replaces those of both inputs. One leading separator of the relative path is
// dropped, so "/c" joins below "/a/b", while "//c" keeps an empty part. ".." removes the part
// before it and is kept when there is none: "a" with "../.." gives "..". From "/" it removes the
// root itself, leaving an empty path.
TEST(Path, JoinResolvesDotsAndNeverEndsWithASeparator) {
    struct Case {
        const char16_t* base;
        const char16_t* relative;
        const char16_t* separator;
        const char16_t* expected;
    } cases[] = {
        {u"C:\\game", u"fsroot/", u"/", u"C:/game/fsroot"},
        {u"/a/b", u"../c", u"/", u"/a/c"},
        {u"/", u"x.rtex", u"/", u"/x.rtex"},
        {u"a//b", u"c", u"/", u"a//b/c"},
        {u"/", u"..", u"/", u""},
        {u"", u"../x", u"/", u"../x"},
        {u"/a/b", u"/c", u"/", u"/a/b/c"},
        {u"/a/b", u"//c", u"/", u"/a/b//c"},
        {u"a", u"../..", u"/", u".."},
        {u"../a", u"..", u"/", u".."},
        {u"a/./b", u"./c/.", u"/", u"a/b/c"},
        {u"a", u"b", u"\\", u"a\\b"},
        {u"", u"", u"/", u""},
        {u"a//", u"", u"/", u"a"},
        {u"a", u"b//", u"/", u"a/b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(joinPath(c.base, c.relative, c.separator), c.expected)
            << utf16ToUtf8(c.base) << " + " << utf16ToUtf8(c.relative);
}

// Unlike joinPath, this drops empty parts inside a path, so "a//b" becomes "a/b". In
// "../a/../../b" the first inner ".." cancels "a" and the next finds only another "..", so it
// stays. Climbing above the root loses it: "/../b" becomes the relative "b".
TEST(Path, NormalizeUsesSlashesAndDropsEmptyParts) {
    struct Case {
        const char16_t* path;
        const char16_t* expected;
    } cases[] = {
        {u"a//b", u"a/b"},
        {u"C:\\a\\b", u"C:/a/b"},
        {u"/data/chr/", u"/data/chr"},
        {u"", u""},
        {u"/", u"/"},
        {u".", u"."},
        {u"./a", u"a"},
        {u"../a/../../b", u"../../b"},
        {u"/a/./b/../c", u"/a/c"},
        // The root stays while nothing climbs above it.
        {u"/a/..", u"/"},
        {u"/a/../b", u"/b"},
        {u"//a", u"/a"},
        {u"/..", u""},
        {u"/../b", u"b"},
        {u"\\\\server\\share", u"/server/share"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(normalizePath(c.path), c.expected) << utf16ToUtf8(c.path);
}

// A path is absolute if it starts with a slash or two backslashes, or has a colon before its first
// separator. "C:x" and ":" therefore count, while "a/b:c" and a single leading backslash do not.
TEST(Path, AbsolutePaths) {
    struct Case {
        const char16_t* path;
        bool absolute;
    } cases[] = {
        {u"/a", true},     {u"\\\\host\\x", true}, {u"C:x", true},     {u"C:\\x", true},
        {u"\\a", false},   {u"a/b:c", false},      {u"a\\b:c", false}, {u"", false},
        {u"rel/x", false}, {u":", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isAbsolutePath(c.path), c.absolute) << utf16ToUtf8(c.path);
}

} // namespace
