/*
 * Builds the run's share text from the current save slot, stage status and score, and hands it to
 * the posting library when the player presses MENU. BuildShareText returns empty when the slot or
 * stick style is out of range, and PostShareMessage then sends nothing.
 */
#include "online/ShareMessage.h"

#include <cstdlib>
#include <string>

#include "engine/core/GameState.h"
#include "engine/core/SaveData.h"
#include "engine/input/Input.h"
#include "engine/sound/SoundHandles.h"
#include "engine/text/CharCode.h"
#include "online/ModuleFiles.h"
#include "platform/Log.h"
#include "stage/StageStatus.h"

namespace {
const char16_t* const kStyleNames[] = {
    u"ぽめりちゃん棒", u"あたり棒", u"金の延べ棒", u"お姫様の赤い杖", u"dezちゃんの鍵杖",
};
// Five, taken from the table's size, so adding a name widens the accepted style range.
constexpr int kStyleCount = sizeof(kStyleNames) / sizeof(kStyleNames[0]);

// Widens each ASCII character of std::to_string to UTF-16, e.g. -12 gives u"-12".
std::u16string Decimal(long long value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string ShareLink() {
    const char* value = std::getenv("GAME_SHARE_LINK");
    return value ? Utf8ToUtf16(FirstLineOf(value)) : std::u16string();
}

std::u16string RunRankTitle() {
    const char16_t* title = g_StageStatus.rankTitle;
    size_t length = 0;
    while (length < static_cast<size_t>(kRankTitleLength) && title[length] != u'\0') ++length;
    return std::u16string(title, length);
}
}  // namespace

std::u16string BuildShareText() {
    const int slot = g_CurrentSlot;
    if (!IsSaveSlot(slot)) return std::u16string();
    const int style = g_SaveData.m_StickStyle[slot];
    if (style < 0 || style >= kStyleCount) return std::u16string();
    std::u16string text;
    text += u"【ぱるてぃお】スコア：" + Decimal(g_Score.target) + u"点☆\u3000称号：" + RunRankTitle() +
            u"\u3000レベル：" + Decimal(g_StageStatus.level);
    text += u"\nMAXランク：" + Decimal(g_StageStatus.maxRank) + u"\u3000テンション：" +
            Decimal(g_SaveData.m_MaxTension[slot]) + u"  スタイル：" + kStyleNames[style];
    text += u"\n " + ShareLink() + u" #ぱるてぃお";
    return text;
}

void PostShareMessage() {
    // Only pad 0's MENU bit is tested.
    if (!(g_InputState[0].pressed & Button::MENU)) return;
    // Only a text handed to the posting library marks the entry posted; otherwise the entry
    // stays available and the log says why nothing was sent.
    if (!g_PostTwitterMessage) {
        LogWarning("share: no posting library (Chirpgate.so) beside the game; nothing posted");
        return;
    }
    const std::u16string text = BuildShareText();
    if (text.empty()) {
        LogWarning("share: the stick style has no share text; nothing posted");
        return;
    }
    g_PostTwitterMessage(text.c_str());
    g_StageStatus.sharePosted = 1;
    PlaySe(g_SeSecretmoon);
}
