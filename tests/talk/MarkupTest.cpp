#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "TalkFixture.h"
#include "platform/Log.h"

namespace {

using talktest::TalkTest;

class MarkupTest : public TalkTest {
protected:
    // The emitted pieces of a markup built from (0, 12) with line height 58, then "->" and
    // the pen after it; "ERROR" for the markup error.
    std::string Run(const std::string& markup, const CADVRect* wrap = nullptr) {
        MessageStructureList structures;
        try {
            CMessageParser(markup).ParseAll(structures);
        } catch (const char* error) {
            EXPECT_STREQ(error, "");
            return "ERROR";
        }
        std::string out;
        const MessageEmit emit = [&](eMessageType type, const char* text, int length,
                                     const DrawObjectPtr& piece) {
            char buf[96];
            const CADVRect& at = piece->GetPosition();
            if (type == eMessageType_FontChange) {
                const auto& change = static_cast<const TextChangeObject&>(*piece);
                std::snprintf(buf, sizeof buf, "F%d/%X/%08X ", change.fontSize, change.fontStyle,
                              change.fontColor);
            } else if (type == eMessageType_Icon) {
                std::snprintf(buf, sizeof buf, "icon(%g,%g) ", at.x, at.y);
            } else {
                std::snprintf(buf, sizeof buf, "%s%.*s(%g,%g) ", type == eMessageType_Ruby ? "r:" : "",
                              length, text, at.x, at.y);
            }
            out += buf;
        };
        CADVPoint pen{0, 12};
        for (const auto& s : structures) {
            CADVPoint next;
            s->Build(setting, *container, {0, 12}, pen, 58, emit, wrap, &next);
            pen = next;
        }
        char end[48];
        std::snprintf(end, sizeof end, "->%g,%g", pen.x, pen.y);
        return out + end;
    }
};

TEST_F(MarkupTest, GrammarEscapesOptionsRubyAndIcons) {
    const struct {
        const char* markup;
        const char* built;
    } cases[] = {
        {"abc", "a(0,12) b(18,12) c(36,12) ->54,12"},
        {"", "->0,12"},
        {"a\\<b", "a(0,12) <(18,12) b(36,12) ->54,12"},
        {"a\\<\\<b", "a(0,12) <(18,12) <(36,12) b(54,12) ->72,12"},
        {"x\\y", "x(0,12) \\(18,12) y(36,12) ->54,12"},
        {"a\nb", "a(0,12) b(0,70) ->18,70"},
        {"<red>赤</red>", "F36/0/FFFF0000 赤(0,12) F36/0/FFFFFFFF ->36,12"},
        {"<white><red>a</red></white>",
         "F36/0/FFFFFFFF F36/0/FFFF0000 a(0,12) F36/0/FFFFFFFF F36/0/FFFFFFFF ->18,12"},
        {"<red/>", "F36/0/FFFF0000 F36/0/FFFFFFFF ->0,12"},
        {"</>", "F36/0/FFFFFFFF F36/0/FFFFFFFF ->0,12"},
        {"<rubi:かんじ>漢字</rubi>",
         "漢(0,12) 字(36,12) F12/0/FFFFFFFF r:か(18,0) r:ん(30,0) r:じ(42,0) F36/0/FFFFFFFF ->72,12"},
        {"<rubi:x>a<red>b</red></rubi>",
         "F36/0/FFFF0000 b(0,12) F36/0/FFFFFFFF F12/0/FFFFFFFF r:x(6,0) F36/0/FFFFFFFF ->18,12"},
        {"<rubi:a\\/b>漢</rubi>",
         "漢(0,12) F12/0/FFFFFFFF r:a(9,0) r:/(15,0) r:b(21,0) F36/0/FFFFFFFF ->36,12"},
        {"<size:36>a</size>", "F36/0/FFFFFFFF a(0,12) F36/0/FFFFFFFF ->18,12"},
        {"<size:24>a</size>", "F24/0/FFFFFFFF a(0,12) F36/0/FFFFFFFF ->18,12"},
        {"<size : 36 >a</size >", "F36/0/FFFFFFFF a(0,12) F36/0/FFFFFFFF ->18,12"},
        {"<color:0xFF00FF00>a</color>", "F36/0/7FFFFFFF a(0,12) F36/0/FFFFFFFF ->18,12"},
        {"<color:-16711936>a</color>", "F36/0/FF00FF00 a(0,12) F36/0/FFFFFFFF ->18,12"},
        {"<color:0x7FFFFFFFFFFFFFFFFF>a</color>", "F36/0/7FFFFFFF a(0,12) F36/0/FFFFFFFF ->18,12"},
        {"<color:-99999999999>a</color>", "F36/0/80000000 a(0,12) F36/0/FFFFFFFF ->18,12"},
        {"<tume>a</tume>", "F36/8000/FFFFFFFF a(0,12) F36/0/FFFFFFFF ->18,12"},
        {"<unknown:x>a</unknown>", "F36/0/FFFFFFFF a(0,12) F36/0/FFFFFFFF ->18,12"},
        {"<icon:heart/>", "icon(0,12) ->30,12"},
        {"a<icon:heart/>b", "a(0,12) icon(18,12) b(48,12) ->66,12"},
        {"<Red>a</Red>", "F36/0/FFFFFFFF a(0,12) F36/0/FFFFFFFF ->18,12"},
        // The errors.
        {"<icon:heart>x</icon>", "ERROR"},
        {"<red>a", "ERROR"},
        {"<red>a</blue>", "ERROR"},
        {"<red", "ERROR"},
        {"<red/x", "ERROR"},
        {"<red:x", "ERROR"},
        {"<red:x/y>", "ERROR"},
        {"<red:x>", "ERROR"},
        {"<red\\>a</red>", "ERROR"},
        {"<rubi:x/>", "ERROR"},
        {"<rubi:x></rubi>", "ERROR"},
        {"<rubi>", "ERROR"},
        {"a</b>", "ERROR"},
    };
    for (const auto& c : cases) EXPECT_EQ(Run(c.markup), c.built) << c.markup;
}

TEST_F(MarkupTest, StructuresOfTheParse) {
    MessageStructureList structures;
    CMessageParser("<size : 36 >a</size >x<rubi:ab\xE3\x81\x82>b</rubi><icon:n/>").ParseAll(structures);
    ASSERT_EQ(structures.size(), 4u);
    const auto& option = static_cast<const TextOptionMessageStructure&>(*structures[0]);
    EXPECT_EQ(option.kind, 3);
    EXPECT_EQ(option.tagName, "size ");
    EXPECT_EQ(option.argument, " 36");
    EXPECT_EQ(structures[1]->kind, 0);
    const auto& ruby = static_cast<const RubiMessageStructure&>(*structures[2]);
    EXPECT_EQ(ruby.rubyText, "ab\xE3\x81\x82");
    EXPECT_EQ(ruby.rubyRun.text, ruby.rubyText);
    EXPECT_EQ(static_cast<const IconMessageStructure&>(*structures[3]).iconName, "n");

    // The caller's text is never edited.
    const std::string text = "a\\<b";
    CMessageParser parser(text);
    MessageStructureList escaped;
    parser.ParseAll(escaped);
    EXPECT_EQ(text, "a\\<b");
    EXPECT_EQ(static_cast<const TextMessageStructure&>(*escaped[0]).text, "a<b");
}

TEST_F(MarkupTest, WrappingSpacingAndSentenceEnds) {
    const CADVRect wrap{0, 0, 100, 400};
    EXPECT_EQ(Run("あいうえ", &wrap), "あ(0,12) い(36,12) う(0,70) え(36,70) ->72,70");
    // A ruby group that does not fit moves to the next line whole.
    EXPECT_EQ(Run("あい<rubi:かな>漢字</rubi>", &wrap),
              "あ(0,12) い(36,12) 漢(0,70) 字(36,70) F12/0/FFFFFFFF r:か(24,58) r:な(36,58) F36/0/FFFFFFFF "
              "->72,70");
    // An icon wraps by the size its callback gave at the last build: none before the first.
    EXPECT_EQ(Run("あい<icon:n/>", &wrap), "あ(0,12) い(36,12) icon(72,12) ->102,12");

    setting.sentenceEndSpace = 4;
    EXPECT_EQ(Run("！？x"), "！(0,12) ？(36,12) x(76,12) ->94,12");
    EXPECT_EQ(Run("あ。"), "あ(0,12) 。(36,12) ->76,12");

    setting.sentenceEndSpace = 0;
    setting.textSpacing = 2;
    EXPECT_EQ(Run("ab<icon:n/>c"), "a(0,12) b(20,12) icon(40,12) c(72,12) ->92,12");

    // Measure: the last line, spacing between glyphs only.
    MessageStructureList structures;
    CMessageParser("ab\ncde").ParseAll(structures);
    CADVRect rect;
    structures[0]->Measure(setting, *container, {0, 12}, {50, 12}, 58, &rect);
    EXPECT_EQ(rect.x, 0.0f);
    EXPECT_EQ(rect.y, 70.0f);
    EXPECT_EQ(rect.w, 18.0f * 3 + 2 * 2);
    EXPECT_EQ(rect.h, 36.0f);
}

TEST_F(MarkupTest, WithoutAnIconCallbackTheIconTakesNoSpace) {
    setting.iconCallback = nullptr;
    EXPECT_EQ(Run("a<icon:n/>b"), "a(0,12) b(18,12) ->36,12");
}

TEST_F(MarkupTest, NestingAndLengthAreCappedAndErrorsAreLogged) {
    std::string nested32, nested33;
    for (int i = 0; i < 32; ++i) nested32 = "<a>" + nested32 + "</a>";
    nested33 = "<a>" + nested32 + "</a>";
    EXPECT_NE(Run(nested32), "ERROR");
    EXPECT_EQ(Run(nested33), "ERROR");
    EXPECT_NE(Run(std::string(kMaxMarkupBytes, 'a')).substr(0, 5), "ERROR");
    EXPECT_EQ(Run(std::string(kMaxMarkupBytes + 1, 'a')), "ERROR");

    std::string logged;
    SetLogSink([&](eLogLevel, const std::string& line) { logged += line; });
    EXPECT_EQ(Run("ab<red>cd</blue>"), "ERROR");
    SetLogSink(nullptr);
    EXPECT_NE(logged.find("byte 15"), std::string::npos) << logged;
    EXPECT_NE(logged.find("ab<red>cd</blue>"), std::string::npos) << logged;
}

TEST_F(MarkupTest, InvalidUtf8EndsTheRunQuietly) {
    EXPECT_EQ(Run("ab\xF5z<red>c</red>"), "a(0,12) b(18,12) F36/0/FFFF0000 c(36,12) F36/0/FFFFFFFF ->54,12");
}

}  // namespace
