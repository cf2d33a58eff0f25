/*
 * Turns two constant phrase tables into win-quote documents and lists every line they can show.
 * The small text functions look up the speaker's row, and for an addressed line also the
 * opponent's name in the same language. Both the document builder and the string list call those
 * functions, so a changed phrase reaches both without a second edit. Registration only stores
 * paths and generator functions; a document is built and encoded when its generator is called.
 */
#include "tools/content/win_quote_content.h"

#include <utility>

#include "game/app/arcade_ladder.h"
#include "game/app/screen_text_tables.h"
#include "tools/writers/document_writer.h"

namespace {

// A character's name and phrases in one language. A versus or story line is the opponent's
// name, the separator and the phrase.
struct QuoteVoice {
    // Read when this character is the one addressed. The character's own phrases do not contain
    // it, except that in a mirror match the speaker is also the listener.
    std::u16string_view name;
    std::u16string_view versus;  // the winner to the opponent
    std::u16string_view general; // to any other opponent
    std::u16string_view storyWin;
    std::u16string_view storyLose;
};

// A row's place is the character number minus one, so character 3 is the row of Garn at index 2.
// Moving a row gives its name and phrases to another number. A missing row would still compile and
// leave empty texts at the end of the table.
constexpr QuoteVoice QUOTE_VOICES_JP[WIN_QUOTE_CHARACTER_COUNT] = {
    {u"トヴァン", u"いい勝負だった。休んでくれ。", u"いい戦いだった。次は誰だ？",
     u"道はまだ先へ続く。", u"まだ終わりじゃない…"},
    {u"ベルリック", u"力の差は見ての通りだ。", u"立て。もう一度だ。",
     u"ここで止まる訳にはいかない。", u"この借りは必ず返す。"},
    {u"ガルン", u"ハッハ！もっと来い！", u"腹が減ったな。帰るか。", u"いい腕だ。だが俺が上だ。",
     u"くそっ、油断した…"},
    {u"ミレス", u"その動き、もう見切ったわ。", u"静かにしてくれる？", u"答えはこの先にあるはず。",
     u"次は負けないわ。"},
    {u"オスウェン", u"風はこちらに吹いている。", u"また会おう、友よ。", u"風が道を示している。",
     u"風が止んだか…"},
    {u"クェリン", u"ふふ、楽しかったよ。", u"もう少し遊ぼうよ。", u"まだまだ遊び足りないな。",
     u"あれ？おかしいな…"},
    {u"ドルン", u"鍛え直して来い。", u"まだ温まってもいないぞ。", u"この拳に迷いはない。",
     u"ぐっ…まだ足りんか。"},
    {u"ヴァスコール", u"影から逃げる事はできない。", u"闇は全てを見ている。",
     u"邪魔をするなら消えてもらう。", u"この闇は消えない…"},
    {u"ピムジー", u"やったー！わたしの勝ち！", u"ねえねえ、もう一回！", u"えへへ、すごいでしょ！",
     u"うう、くやしい～！"},
    {u"ハルヴォ", u"年季が違うのだよ。", u"若いのは元気でいい。", u"まだ若い者には負けん。",
     u"わしも年を取ったか…"},
    {u"エルヴァリン", u"美しく散りなさい。", u"退屈な戦いだったわ。", u"私の歌を聞きなさい。",
     u"こんな事、認めないわ…"},
    {u"トブレル", u"計算通りの結果だ。", u"データは十分に取れた。", u"予測の範囲内だ。",
     u"計算が合わない…"},
    {u"イェッサ", u"祈りが届いたみたい。", u"怪我はない？", u"この先へ行かなきゃ。",
     u"ごめんなさい…まだ行けない。"},
    {u"スネラヴェル", u"凍える前に帰りな。", u"氷の様に冷たい風だ。", u"止まって見えたぞ。",
     u"溶けてしまったか…"},
    {u"マーヴィク", u"賭けは俺の勝ちだ。", u"次はもっと高く賭けよう。", u"運も実力のうちさ。",
     u"今日はついてないな…"},
    {u"リラエ", u"星はもう決めていたの。", u"夜が明けるわ。", u"星の導く先へ。", u"星が見えない…"},
};

// Rows must keep the order of the Japanese table, because the same character number indexes both.
// The versus and story phrases begin in lower case unless they start with "I", since they follow a
// name and a comma; the general phrase stands alone and begins with a capital.
constexpr QuoteVoice QUOTE_VOICES_EN[WIN_QUOTE_CHARACTER_COUNT] = {
    {u"Tovan", u"you fought well. Rest now.", u"A good fight. Who is next?",
     u"my road goes on past you.", u"I am not finished yet."},
    {u"Belric", u"now you see the difference.", u"Stand up. Once more.", u"I cannot stop here.",
     u"I will repay this."},
    {u"Garn", u"ha! Come at me harder!", u"I am hungry. Time to go home.",
     u"good arm, but mine is better.", u"blast, I let my guard down..."},
    {u"Mireth", u"I saw through every move.", u"Could you be quiet now?",
     u"the answer lies beyond you.", u"next time I will not lose."},
    {u"Oswen", u"the wind blows my way.", u"Until we meet again, friend.",
     u"the wind shows me the road.", u"so the wind has stopped..."},
    {u"Quellin", u"hehe, that was fun.", u"Let us play a little longer.",
     u"I have not played enough yet.", u"huh? That is strange..."},
    {u"Dorn", u"go and train again.", u"I have not even warmed up.", u"my fist does not waver.",
     u"not enough... not yet."},
    {u"Vaskor", u"no one escapes the shadow.", u"The dark sees everything.",
     u"stand in my way and vanish.", u"this darkness will not fade..."},
    {u"Pimsy", u"yay! I win!", u"Hey, hey, one more time!", u"see? Am I not great?",
     u"aww, no fair!"},
    {u"Harvo", u"experience wins the day.", u"Ah, the energy of youth.",
     u"I am not beaten by the young yet.", u"have I grown old at last..."},
    {u"Elvarine", u"fall, and fall gracefully.", u"What a dull fight.", u"listen to my song.",
     u"I will not accept this..."},
    {u"Tobrel", u"the result I calculated.", u"Enough data collected.", u"well within my forecast.",
     u"the numbers do not add up..."},
    {u"Yessa", u"it seems my prayer was heard.", u"Are you hurt?", u"I must go on ahead.",
     u"sorry... I cannot go on yet."},
    {u"Snerravel", u"go home before you freeze.", u"A wind as cold as ice.",
     u"you looked frozen in place.", u"so I melted after all..."},
    {u"Mavik", u"the bet is mine.", u"Next time we bet higher.", u"luck is part of skill.",
     u"not my lucky day..."},
    {u"Lirae", u"the stars had already decided.", u"The night is ending.",
     u"on to where the stars lead.", u"I cannot see the stars..."},
};

// Gives null for a character outside 1..16 or a language other than 0 and 1, and each caller turns
// that into an empty text. The pointer leads into a constant table, so it stays valid for the
// whole run.
const QuoteVoice* quoteVoice(std::int32_t language, std::int32_t character) {
    if (character < 1 || character > WIN_QUOTE_CHARACTER_COUNT)
        return nullptr;
    if (language == 0)
        return &QUOTE_VOICES_JP[character - 1];
    if (language == 1)
        return &QUOTE_VOICES_EN[character - 1];
    return nullptr;
}

// An unknown opponent gives an empty line, not the phrase without a name. In language 1, opponent
// 3 and the phrase "go and train again." give "Garn, go and train again."
std::u16string addressedLine(std::int32_t language, std::int32_t opponent,
                             std::u16string_view phrase) {
    const QuoteVoice* listener = quoteVoice(language, opponent);
    if (!listener)
        return {};
    std::u16string line(listener->name);
    // The Japanese separator is the full-width comma, which takes no space after it; the English
    // one brings its own space.
    line += language == 0 ? u"、" : u", ";
    line += phrase;
    return line;
}

// The variant is made a table before the first key is set, so an empty member list also gives a
// table.
RVariant quoteEntry(std::initializer_list<std::pair<std::u16string_view, RVariant>> members) {
    RVariant entry;
    entry.setEmptyTable();
    for (const auto& [key, value] : members)
        entry.set(key, value);
    return entry;
}

// Language and character are template parameters because the file list takes the bare address of a
// function without arguments. Each pair therefore has its own instantiation, which knows which
// document to build.
template <std::int32_t LANGUAGE, std::int32_t CHARACTER> RRef<RMemBlock> makeWinQuoteDocument() {
    return encodeDocument(winQuoteDocument(LANGUAGE, CHARACTER), DocumentForm::jsonText);
}

// The static array belongs to one instantiation, so each language and character pair has its own
// two paths, built on the first call.
template <std::int32_t LANGUAGE, std::int32_t CHARACTER>
void appendWinQuoteFilesOf(std::vector<ContentFile>& files) {
    // Both families' names, each path kept for the life of the program as the list requires.
    static const std::u16string paths[] = {
        std::u16string(winQuoteFolder(ScreenFamily::ARCADE, LANGUAGE)) +
            std::u16string(winQuoteFile(ScreenFamily::ARCADE, CHARACTER)),
        std::u16string(winQuoteFolder(ScreenFamily::CONSUMER, LANGUAGE)) +
            std::u16string(winQuoteFile(ScreenFamily::CONSUMER, CHARACTER)),
    };
    // The two paths share one generator, which is what keeps the text the same for both families.
    // The stored pointers stay good because the array is constant and is never resized.
    for (const std::u16string& path : paths)
        files.push_back({path.c_str(), &makeWinQuoteDocument<LANGUAGE, CHARACTER>});
}

// The index pack runs from 0 to 15 and the added 1 makes it the character number. The comma fold
// runs from left to right, so the files are appended in character order.
template <std::int32_t LANGUAGE, std::size_t... INDEX>
void appendLanguageFiles(std::vector<ContentFile>& files, std::index_sequence<INDEX...>) {
    (appendWinQuoteFilesOf<LANGUAGE, static_cast<std::int32_t>(INDEX) + 1>(files), ...);
}

} // namespace

// Empty when either the speaker or the opponent is unknown. The two may be the same character,
// which gives the line for a mirror match.
std::u16string winQuoteVersusText(std::int32_t language, std::int32_t character,
                                  std::int32_t opponent) {
    const QuoteVoice* speaker = quoteVoice(language, character);
    return speaker ? addressedLine(language, opponent, speaker->versus) : std::u16string();
}

// Carries no name, because the opponent is not known when this line is chosen.
std::u16string winQuoteAnyOpponentText(std::int32_t language, std::int32_t character) {
    const QuoteVoice* speaker = quoteVoice(language, character);
    return speaker ? std::u16string(speaker->general) : std::u16string();
}

std::u16string winQuoteStoryText(std::int32_t language, std::int32_t character,
                                 std::int32_t opponent, bool won) {
    const QuoteVoice* speaker = quoteVoice(language, character);
    if (!speaker)
        return {};
    return addressedLine(language, opponent, won ? speaker->storyWin : speaker->storyLose);
}

// The character is checked before its ladder row is fetched, so an unknown number gives an empty
// list.
std::vector<WinQuoteStoryFight> winQuoteStoryFights(std::int32_t character) {
    std::vector<WinQuoteStoryFight> fights;
    if (character < 1 || character > WIN_QUOTE_CHARACTER_COUNT)
        return fights;
    const ArcadeLadderTableStep* row = arcadeLadderRow(character);
    // A step counts only when both its fight and its opponent are set. Skipped steps leave gaps in
    // the codes: step 4 gets code 3 even if step 2 was left out.
    for (std::int32_t step = 0; step < ARCADE_LADDER_STEP_COUNT; ++step)
        if (row[step].fight != 0 && row[step].opponent != 0)
            fights.push_back({step - 1, row[step].opponent});
    return fights;
}

// Arguments out of range do not fail here. An unknown character gives an empty story array and 17
// versus entries with empty texts, so a caller has to pass valid numbers to get a useful document.
RVariant winQuoteDocument(std::int32_t language, std::int32_t character) {
    RVariant story;
    story.setEmptyArray();
    for (const WinQuoteStoryFight& fight : winQuoteStoryFights(character))
        story.append(quoteEntry(
            {{u"stageno", RVariant(fight.fightCode)},
             {u"charaid", RVariant(fight.opponent)},
             {u"winmess", RVariant(winQuoteStoryText(language, character, fight.opponent, true))},
             {u"losemess",
              RVariant(winQuoteStoryText(language, character, fight.opponent, false))}}));
    RVariant versus;
    versus.setEmptyArray();
    // The speaker's own number is included, so a mirror match finds an entry too.
    for (std::int32_t opponent = 1; opponent <= WIN_QUOTE_CHARACTER_COUNT; ++opponent)
        versus.append(quoteEntry(
            {{u"charaid", RVariant(opponent)},
             {u"winmess", RVariant(winQuoteVersusText(language, character, opponent))}}));
    versus.append(
        quoteEntry({{u"charaid", RVariant(WIN_QUOTE_ANY_OPPONENT_ID)},
                    {u"winmess", RVariant(winQuoteAnyOpponentText(language, character))}}));
    RVariant document;
    document.setEmptyTable();
    document.set(u"1.mode_arcade", story);
    document.set(u"2.mode_vs", versus);
    return document;
}

// The languages are written out because they are template arguments and must be known at compile
// time. A further language needs a call here, a table and a branch in quoteVoice, and a higher
// language count. Two languages, 16 characters and two paths make 64 entries.
void appendWinQuoteFiles(std::vector<ContentFile>& files) {
    const auto characters = std::make_index_sequence<WIN_QUOTE_CHARACTER_COUNT>{};
    appendLanguageFiles<0>(files, characters);
    appendLanguageFiles<1>(files, characters);
}

void addWinQuoteStrings(std::vector<ProgramString>& list) {
    for (std::int32_t language = 0; language < WIN_QUOTE_LANGUAGE_COUNT; ++language)
        for (std::int32_t character = 1; character <= WIN_QUOTE_CHARACTER_COUNT; ++character) {
            // The label tells where a string came from: "win quote 1/3" is language 1, character
            // 3. All lines of one document share it.
            const std::string source =
                "win quote " + std::to_string(language) + "/" + std::to_string(character);
            for (std::int32_t opponent = 1; opponent <= WIN_QUOTE_CHARACTER_COUNT; ++opponent)
                list.push_back({source, winQuoteVersusText(language, character, opponent)});
            list.push_back({source, winQuoteAnyOpponentText(language, character)});
            // Walks the same fights as the document builder and takes both outcomes, so each story
            // line in a document is also in this list.
            for (const WinQuoteStoryFight& fight : winQuoteStoryFights(character))
                for (const bool won : {true, false})
                    list.push_back(
                        {source, winQuoteStoryText(language, character, fight.opponent, won)});
        }
    // This text belongs to no character or language, so it is added once, after the loops.
    list.push_back({"win quote file error", std::u16string(WIN_QUOTE_FILE_ERROR_TEXT)});
}
