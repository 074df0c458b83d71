// The conversations' pages: speaker, frames on screen, voice cue and the line. Cues name the
// handles the factory loads for the conversation (heroine 1..3 = A..C, 6..10 = G..K; stick
// 1..3 = D..F, 6..10 = L..P).
#include "objects/Information.h"

namespace {
// Short names keep the page rows narrow.
constexpr int H = kSpeakerHeroine;
constexpr int S = kSpeakerStick;

const stInformationPage kTalk0[] = {
    {H, 240, 1, u"さーーって！バリバリいくぞー！"},
    {S, 290, 1, u"まずは落ち着け。ボタンでステッキを回すんだ。"},
    {H, 520, 2, u"回して、当てて、やっつける！ね、かんたんでしょ？"},
    {S, 240, 2, u"……調子に乗るなよ。"},
};
const stInformationPage kTalk1[] = {
    {H, 300, 1, u"わっ、敵がいっぱい来たよ！"},
    {S, 220, 1, u"囲まれる前に動け！"},
    {H, 440, 2, u"走りながら回せば、近づく前に当てられるね。"},
    {S, 160, 2, u"その通りだ。"},
    {H, 250, 3, u"よーし、どんどん行こう！"},
};
const stInformationPage kTalk2[] = {
    {H, 300, 6, u"ねえねえ、この看板なにかな？"},
    {S, 160, 6, u"近くに立って読んでみろ。"},
    {H, 320, 7, u"回し方に、歩き方に……いろいろ書いてある！"},
    {S, 160, 7, u"全部覚えておけよ。"},
    {H, 280, 8, u"Ｃボタンで形が変わるんだって。"},
    {S, 160, 8, u"形ごとに技が違うぞ。"},
    {H, 140, 9, u"ためるとどうなるの？"},
    {S, 180, 9, u"必殺技が出せる。"},
    {H, 240, 10, u"宝石を集めてテンションも上げなきゃね！"},
    {S, 180, 10, u"その意気だ。先へ進め！"},
};
const stInformationPage kTalk3[] = {
    {H, 240, 6, u"なんだか空気が冷たくなってきた……"},       {S, 220, 6, u"この先は手強いぞ。"},
    {H, 380, 7, u"だいじょうぶ！ステッキがついてるもん。"}, {S, 250, 7, u"……おだてても何も出ないぞ。"},
    {H, 320, 8, u"えへへ、じゃあ行ってみよう！"},           {S, 290, 8, u"足元に気をつけろよ。"},
};
const stInformationPage kTalk4[] = {
    {H, 270, 1, u"大きな宝箱を見つけたよ！"},
    {S, 200, 1, u"ステッキを回せば開くはずだ。"},
    {H, 430, 2, u"右に回して、右に回して……"},
    {S, 120, 2, u"もっと速く！"},
    {H, 120, 3, u"開いたー！"},
    {S, 180, 3, u"中身を拾っておけ。"},
};
const stInformationPage kTalk5[] = {
    {S, 240, 6, u"待て。この先にボスがいる。"},
    {H, 270, 6, u"ボス？強いのかな……"},
    {S, 240, 7, u"体力を回復してから行け。"},
    {H, 280, 7, u"うん、準備ができたら行くよ！"},
};
const stInformationPage kTalk6[] = {
    {H, 180, 6, u"やったー！勝ったよ！"},
    {S, 200, 6, u"よくやった。だが油断するな。"},
    {H, 180, 7, u"はーい！"},
};
const stInformationPage kTalk7[] = {
    {H, 230, 1, u"ここが最後のステージ？"},
    {S, 260, 1, u"ああ。全部出し切れ。"},
    {H, 300, 2, u"ここまで来たんだもん、負けないよ！"},
    {S, 160, 2, u"行くぞ！"},
};
const stInformationPage kTalk8[] = {
    {H, 230, 0, u"あれ？道が二つに分かれてる。"},
    {S, 260, 0, u"どちらでも先へ行ける。"},
    {H, 300, 0, u"じゃあ、宝石が多そうな方！"},
};
const stInformationPage kTalk9[] = {
    {S, 260, 0, u"上を見ろ。足場が続いている。"},
    {H, 300, 0, u"ジャンプで届くかな？"},
    {S, 160, 0, u"やってみろ。"},
};
const stInformationPage kTalk10[] = {
    {S, 240, 0, u"トゲに触れると痛いぞ。"},
    {H, 270, 0, u"知ってるよー、もう三回さわったもん。"},
    {S, 240, 0, u"……覚えろ。"},
    {H, 280, 0, u"つ、次は気をつけます！"},
};
const stInformationPage kTalk11[] = {
    {H, 230, 0, u"この壁、動いてない？"},
    {S, 260, 0, u"つぶされないように走れ！"},
    {H, 300, 0, u"わわわ、急げー！"},
};
const stInformationPage kTalk12[] = {
    {H, 230, 0, u"ばねだ！乗ってみよう！"},
    {S, 260, 0, u"飛ばされる向きをよく見ろ。"},
    {H, 300, 0, u"びよーん！たのしい！"},
    {S, 260, 0, u"遊びに来たんじゃないぞ。"},
};
const stInformationPage kTalk13[] = {
    {H, 230, 0, u"ここ、すごく暗いね。"},
    {S, 260, 0, u"光る敵に気をつけろ。"},
    {H, 300, 0, u"ステッキ、ちょっと光ってくれない？"},
    {S, 260, 0, u"無理を言うな。"},
};
const stInformationPage kTalk14[] = {
    {H, 240, 0, u"雪だ！きれい……"},         {S, 260, 0, u"見とれている場合か。"},
    {S, 260, 0, u"氷の弾が飛んでくるぞ。"}, {H, 300, 0, u"ステッキで打ち返しちゃえ！"},
    {S, 260, 0, u"できるならな。"},
};
const stInformationPage kTalk15[] = {
    {S, 240, 0, u"泡の中に宝石が入っている。"},
    {H, 270, 0, u"割ったら出てくるの？"},
    {S, 240, 0, u"撃てば割れる。"},
    {H, 280, 0, u"じゃあ全部割っちゃおう！"},
    {S, 240, 0, u"ほどほどにな。"},
};
const stInformationPage kTalk16[] = {
    {H, 230, 0, u"スタッフさんたちの名前が飛んでる！"},
    {S, 260, 0, u"撃ってくるぞ、気をつけろ！"},
    {H, 300, 0, u"最後まで気が抜けないね！"},
    {S, 260, 0, u"ここを越えれば終わりだ。"},
};
// The single pages of conversations 100 and 200. InformationPage returns the same page for any
// page index, so these conversations never run out and Draw never ends them.
const stInformationPage kTalk100 = {H, 420, 0, u"なんだなんだ！"};
const stInformationPage kTalk200 = {H, 420, 0, u"ふふん♪"};

// One conversation as a pointer to its first page plus a page count; InformationPage and the line
// lookups use the count to bound the index.
struct stConversation {
    const stInformationPage* pages;
    int count;
};

// Takes the count from the array's type, so a conversation's count always matches its table.
template <int N>
constexpr stConversation Conversation(const stInformationPage (&pages)[N]) {
    return {pages, N};
}

// The position in this list is the conversation number, so kTalk0 must stay first and the order
// must be kept. Its length sets the range that ConversationHasPages accepts.
constexpr stConversation kConversations[] = {
    Conversation(kTalk0),  Conversation(kTalk1),  Conversation(kTalk2),  Conversation(kTalk3),
    Conversation(kTalk4),  Conversation(kTalk5),  Conversation(kTalk6),  Conversation(kTalk7),
    Conversation(kTalk8),  Conversation(kTalk9),  Conversation(kTalk10), Conversation(kTalk11),
    Conversation(kTalk12), Conversation(kTalk13), Conversation(kTalk14), Conversation(kTalk15),
    Conversation(kTalk16),
};
// This is 17 with the tables above, so conversations 0..16 are valid.
constexpr int kConversationCount = static_cast<int>(sizeof kConversations / sizeof kConversations[0]);
}  // namespace

// Agrees with InformationPage: true for exactly the numbers that can yield a page. Negative
// numbers, 17..99 and any number besides 100 and 200 give false.
bool ConversationHasPages(int conversation) {
    return (conversation >= 0 && conversation < kConversationCount) || conversation == 100 ||
           conversation == 200;
}

// For 100 and 200 the page is ignored. For other conversations a page outside 0..count-1 gives
// null, which Draw treats as the end of the talk. For example, conversation 6 has three pages, so
// page 3 gives null.
const stInformationPage* InformationPage(int conversation, int page) {
    if (conversation == 100) return &kTalk100;
    if (conversation == 200) return &kTalk200;
    if (conversation < 0 || conversation >= kConversationCount) return nullptr;
    const stConversation& c = kConversations[conversation];
    if (page < 0 || page >= c.count) return nullptr;
    return &c.pages[page];
}

// Two lines for conversations 100 and 200, plus every page of 0..16, in the same order that
// InformationLine walks.
int InformationLineCount() {
    int n = 2;
    for (const stConversation& c : kConversations) n += c.count;
    return n;
}

// Indices 0 and 1 are the lines of 100 and 200, and from 2 on the pages of the conversations
// follow in order. For example, index 2 is kTalk0's first page, and index 6 is kTalk1's first
// page, since kTalk0 has four pages. Any index out of range, negative ones included, gives null.
const char16_t* InformationLine(int index) {
    if (index == 0) return kTalk100.text;
    if (index == 1) return kTalk200.text;
    index -= 2;
    for (const stConversation& c : kConversations) {
        if (index >= 0 && index < c.count) return c.pages[index].text;
        index -= c.count;
    }
    return nullptr;
}
