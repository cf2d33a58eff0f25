#include "tools/content/content_files.h"

#include <iterator>
#include <vector>

#include "engine/media/game_sound.h"
#include "game/profile/user_data.h"
#include "tools/content/effect_set_content.h"
#include "tools/content/fighter_content.h"
#include "tools/content/hud_content.h"
#include "tools/content/hud_icon_content.h"
#include "tools/content/movie_content.h"
#include "tools/content/part_anime_content.h"
#include "tools/content/result_screen_content.h"
#include "tools/content/scene_content.h"
#include "tools/content/script_content.h"
#include "tools/content/select_screen_manifest.h"
#include "tools/content/sound_content.h"
#include "tools/content/story_window_content.h"
#include "tools/content/access_code_content.h"
#include "tools/content/system_guide_content.h"
#include "tools/content/title_screen_manifest.h"
#include "tools/content/transition_content.h"
#include "tools/content/ui_sheet_content.h"
#include "tools/content/versus_intro_content.h"
#include "tools/content/win_quote_content.h"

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
// never played holds, with a name and a comment, so that a fresh profile's select panel shows
// both (printable ASCII: the fonts always have those characters).
RRef<RMemBlock> makeDefaultProfile() {
    UserData fresh;
    fresh.setName(DEFAULT_PROFILE_NAME);
    fresh.setComment(DEFAULT_PROFILE_COMMENT);
    fresh.setPlayerNameChanged(true);
    return encodeDocument(fresh.writeDocument(), DocumentForm::rson);
}

constexpr ContentFile CONTENT_FILES[] = {
    {APP_INFO_PATH, makeAppInfo},
    {DEFAULT_PROFILE_DOCUMENT_PATH, makeDefaultProfile},
    {COMMON_SE_BANK_PATH, makeCommonSoundBank},
    {u"/spec_win/adv/sound/voice.memfs", makeVoiceArchive},
    {u"/spec_win/movie/test.webm", makeTestMovie},
    {u"/spec_win/movie/vxcs_endrool.webm", makeEndingMovie},
    {u"/spec_win/rtex/logo_hxt.rtex", makeMakerLogoPicture},
    {u"/spec_win/rtex/tesk/displayAccessCodeMode_bg.png", makeAccessCodeBackground},
    {u"/script_tat/jp.memfs", makeScriptArchive},
    {u"/script_tat/en.memfs", makeScriptArchive},
};

} // namespace

// The fixed entries, then the character voice banks, the music tracks, the scenes, the shared
// effect set, the fighters, the UI sheets, the part animations, the transition masks, the
// button-guide strips, the story window's pictures, the win-quote documents, the versus
// intro's, the result screens' and the system guide's.
std::span<const ContentFile> contentFiles() {
    static const std::vector<ContentFile> files = [] {
        std::vector<ContentFile> all(std::begin(CONTENT_FILES), std::end(CONTENT_FILES));
        appendSoundFiles(all);
        appendSceneFiles(all);
        appendEffectSetFiles(all);
        appendFighterFiles(all);
        appendUiSheetFiles(all);
        appendPartAnimeFiles(all);
        appendHudFiles(all);
        appendHudIconFiles(all);
        appendTransitionFiles(all);
        appendStoryWindowFiles(all);
        appendWinQuoteFiles(all);
        appendVersusIntroFiles(all);
        appendResultScreenFiles(all);
        appendSystemGuideFiles(all);
        return all;
    }();
    return files;
}

AppInfo gameAppInfo() {
    return {u"" MORVANE_VERSION, KQLIB_VERSION, NET_PLAY_VERSION_ID};
}
