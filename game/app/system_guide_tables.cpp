// The system-guide pictures and topic documents.
#include "game/app/system_guide_tables.h"

namespace {

// Row order is part of the lookup: the frame pieces come first, and guideTopicHeadline finds a
// headline by adding the topic to GUIDE_FRAME_PIECE_COUNT. Adding or removing a frame piece
// therefore means changing that count as well. The number in a headline's file name is not its
// topic: topics 0..2 use 14..16, and 01 starts at topic 3.
constexpr GuideImage GUIDE_IMAGES[GUIDE_IMAGE_COUNT] = {
    {u"/spec_win/ui/systemGuide/system_setsumei_kazari_U.rtex", 256, 17},
    {u"/spec_win/ui/systemGuide/system_setsumei_kazari_D.rtex", 1300, 800},
    {u"/spec_win/ui/systemGuide/system_setsumei_window02.rtex", 25, 19},
    {u"/spec_win/ui/systemGuide/system_setsumei_select01.rtex", 32, 100},
    {u"/spec_win/ui/systemGuide/system_setsumei_select02.rtex", 46, 116},
    {u"/spec_win/ui/systemGuide/system_setsumei_sentakushi.rtex", 63, 103},
    {u"/spec_win/ui/systemGuide/system_setsumei_kazari_L.rtex", 0, 17},
    {u"/spec_win/ui/systemGuide/system_setsumei_screen_bg.rtex", 306, 163},
    {u"/spec_win/ui/systemGuide/system_setsumei_txt_waku.rtex", 282, 452},
    {u"/spec_win/ui/systemGuide/system_setsumei_kalvo.rtex", 1138, 510},
    // The headline images of topics 0..14; there is none numbered 09.
    {u"/spec_win/ui/systemGuide/system_setsumei_midashi_14.rtex", 301, 61}, // topic 0
    {u"/spec_win/ui/systemGuide/system_setsumei_midashi_15.rtex", 301, 61}, // topic 1
    {u"/spec_win/ui/systemGuide/system_setsumei_midashi_16.rtex", 301, 61}, // topic 2
    {u"/spec_win/ui/systemGuide/system_setsumei_midashi_01.rtex", 301, 61}, // topic 3
    {u"/spec_win/ui/systemGuide/system_setsumei_midashi_02.rtex", 301, 61}, // topic 4
    {u"/spec_win/ui/systemGuide/system_setsumei_midashi_03.rtex", 301, 61}, // topic 5
    {u"/spec_win/ui/systemGuide/system_setsumei_midashi_04.rtex", 301, 61}, // topic 6
    {u"/spec_win/ui/systemGuide/system_setsumei_midashi_05.rtex", 301, 61}, // topic 7
    {u"/spec_win/ui/systemGuide/system_setsumei_midashi_06.rtex", 301, 61}, // topic 8
    {u"/spec_win/ui/systemGuide/system_setsumei_midashi_07.rtex", 301, 61}, // topic 9
    {u"/spec_win/ui/systemGuide/system_setsumei_midashi_08.rtex", 301, 61}, // topic 10
    {u"/spec_win/ui/systemGuide/system_setsumei_midashi_10.rtex", 301, 61}, // topic 11
    {u"/spec_win/ui/systemGuide/system_setsumei_midashi_11.rtex", 301, 61}, // topic 12
    {u"/spec_win/ui/systemGuide/system_setsumei_midashi_12.rtex", 301, 61}, // topic 13
    {u"/spec_win/ui/systemGuide/system_setsumei_midashi_13.rtex", 301, 61}, // topic 14
};

// Row n belongs to the same topic as headline n above, so the two lists must be reordered
// together. Topics 0..2 are the manual pages and 3..14 the system guides. The file numbers of the
// two lists drift apart after the missing headline 09: topic 11 pairs document 09 with headline
// 10.
constexpr std::u16string_view GUIDE_TOPICS[GUIDE_TOPIC_COUNT] = {
    u"/script_tat/systemguide/manual01_gamen.json",
    u"/script_tat/systemguide/manual02_sousa.json",
    u"/script_tat/systemguide/manual03_chara.json",
    u"/script_tat/systemguide/systemguide01_throw.json",
    u"/script_tat/systemguide/systemguide02_highjump.json",
    u"/script_tat/systemguide/systemguide03_standing.json",
    u"/script_tat/systemguide/systemguide04_o_force.json",
    u"/script_tat/systemguide/systemguide05_d_force.json",
    u"/script_tat/systemguide/systemguide06_ex_attack.json",
    u"/script_tat/systemguide/systemguide07_reversal.json",
    u"/script_tat/systemguide/systemguide08_rejection.json",
    u"/script_tat/systemguide/systemguide09_suport1.json",
    u"/script_tat/systemguide/systemguide10_suport2.json",
    u"/script_tat/systemguide/systemguide11_suportint.json",
    u"/script_tat/systemguide/systemguide12_linkforce.json",
};

} // namespace

// Takes a row number over the whole table, so the headlines can be reached here too. A number
// outside it gives an empty path with zeros.
GuideImage guideImage(std::int32_t record) {
    if (record < 0 || record >= GUIDE_IMAGE_COUNT)
        return {u"", 0, 0};
    return GUIDE_IMAGES[record];
}

// The topic is checked before the frame-piece count is added, because the sum alone could still be
// a valid row: topic -1 would land on the last frame piece. With the ten pieces above, topic 3
// reads row 13, headline 01.
GuideImage guideTopicHeadline(std::int32_t topic) {
    if (topic < 0 || topic >= GUIDE_TOPIC_COUNT)
        return {u"", 0, 0};
    return GUIDE_IMAGES[GUIDE_FRAME_PIECE_COUNT + topic];
}

// A topic outside the table gives an empty view, so a caller can test for that before loading the
// document.
std::u16string_view guideTopicDocument(std::int32_t topic) {
    if (topic < 0 || topic >= GUIDE_TOPIC_COUNT)
        return u"";
    return GUIDE_TOPICS[topic];
}
