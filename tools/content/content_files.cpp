#include "tools/content/content_files.h"

#include "game/profile/user_data.h"

#ifndef MORVANE_VERSION
#error "the build passes MORVANE_VERSION, the project's version text"
#endif

namespace {

constexpr char16_t KQLIB_VERSION[] = u"0.1.0";
// Compared between the peers of an online match.
constexpr std::int32_t NET_PLAY_VERSION_ID = 1;

RRef<RMemBlock> makeAppInfo() {
    return writeAppInfoDocument(gameAppInfo(), DocumentForm::rson);
}

// The values a fresh profile starts from: a cleared profile, which is what a profile that was
// never played holds.
RRef<RMemBlock> makeDefaultProfile() {
    return encodeDocument(UserData().writeDocument(), DocumentForm::rson);
}

constexpr ContentFile CONTENT_FILES[] = {
    {APP_INFO_PATH, makeAppInfo},
    {DEFAULT_PROFILE_DOCUMENT_PATH, makeDefaultProfile},
};

} // namespace

std::span<const ContentFile> contentFiles() {
    return CONTENT_FILES;
}

AppInfo gameAppInfo() {
    return {u"" MORVANE_VERSION, KQLIB_VERSION, NET_PLAY_VERSION_ID};
}
