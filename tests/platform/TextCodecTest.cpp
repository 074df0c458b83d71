#include <gtest/gtest.h>

#include <string>

#include "platform/TextCodec.h"

namespace {

struct stUtf8Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

// Well-formed text converts both ways without loss.
TEST(TextCodec, RoundTripsWellFormedText) {
    const stUtf8Case cases[] = {
        {"ascii", "Stage 1", u"Stage 1"},
        {"two-byte", "\xC3\xA9", u"\u00E9"},
        {"three-byte", "\xE3\x81\x82\xE3\x82\xA2", u"\u3042\u30A2"},
        {"four-byte", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"last code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"embedded nul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.name;
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.name;
    }
}

// Each byte that does not start a well-formed sequence becomes exactly one U+FFFD, and the
// text after it still decodes.
TEST(TextCodec, ReplacesEachDamagedByte) {
    const stUtf8Case cases[] = {
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"overlong two-byte", "\xC0\xAFz", u"\uFFFD\uFFFDz"},
        {"overlong three-byte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"cut off at the end", "ab\xE3\x81", u"ab\uFFFD\uFFFD"},
        {"cut off by ascii", "\xE3\x81z", u"\uFFFD\uFFFDz"},
        {"invalid lead", "\xFF\xF5", u"\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.name;
}

TEST(TextCodec, UnpairedSurrogatesBecomeReplacementInUtf8) {
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"a"),
              "\xEF\xBF\xBD"
              "a");
    EXPECT_EQ(Utf16ToUtf8(u"a" + std::u16string(1, char16_t(0xDC00))), "a\xEF\xBF\xBD");
    // A low surrogate before a high one is two unpaired ones.
    EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xDC00), char16_t(0xD800)}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

// Callers walk NUL-terminated text with a size past its end: a sequence broken by the NUL
// must stop there, not read on.
TEST(TextCodec, DecodeStopsAtTheByteThatBreaksTheSequence) {
    char32_t c = 0x1234;
    EXPECT_EQ(DecodeUtf8("\xE3", 8, c), 0);  // the NUL after it ends the sequence
    EXPECT_EQ(DecodeUtf8("\xF0\x9F", 8, c), 0);
    EXPECT_EQ(c, U'\x1234');
    EXPECT_EQ(DecodeUtf8("\xE3\x81\x82", 3, c), 3);
    EXPECT_EQ(c, U'\u3042');
    EXPECT_EQ(DecodeUtf8("\xE3\x81\x82", 2, c), 0);

    const char16_t pair[] = {0xD83D, 0xDE00, 0};
    EXPECT_EQ(DecodeUtf16(pair, 2, c), 2);
    EXPECT_EQ(c, U'\U0001F600');
    EXPECT_EQ(DecodeUtf16(pair, 1, c), 1);  // the pair's second half lies outside the text
    EXPECT_EQ(c, char32_t(0xD83D));
    EXPECT_EQ(DecodeUtf16(pair, 0, c), 0);
}

TEST(TextCodec, InvalidSequencesBecomeOneReplacementPerByte) {
    struct stCase {
        std::string utf8;
        std::u16string wide;
    };
    const stCase cases[] = {
        {"abc", u"abc"},
        {"\xE3\x83\x86\xF0\x9F\x98\x80", u"\u30C6\U0001F600"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
        {"\xE3\x83", u"\uFFFD\uFFFD"},                      // cut short
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ToUtf16(c.utf8), c.wide) << c.utf8;
    EXPECT_EQ(Utf16ToUtf8(u"\u30C6\U0001F600"), "\xE3\x83\x86\xF0\x9F\x98\x80");
}

}  // namespace
