/*
 * Checks the engine's conversions between byte strings in a chosen character code and UTF-16. It
 * covers the id-to-code-page table, where ids 0 and 1 follow the current multibyte and wide codes
 * set by SetCurrentCharCodes, and Shift JIS, UTF-8 and UTF-16 decoding. It also covers empty
 * results for codes that do not convert, cutting at the first NUL, and replacing damaged input.
 * The fixture's SetUp puts the current codes back to their defaults, and the first test relies on
 * this when it calls SetUp again.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/text/CharCode.h"
#include "support/HeadlessTest.h"

class CharCodeTest : public HeadlessTest {};

TEST_F(CharCodeTest, CodePageTableResolvesCurrentCodes) {
    EXPECT_EQ(CharCodeToCodePage(0), 932);
    EXPECT_EQ(CharCodeToCodePage(1), 1200);
    // Ids 0 through 12 in table order; id 12 and any id outside 0..12 give 0.
    const int expected[] = {932, 1200, 932, 936, 949, 950, 1200, 1201, 32765, 65001, 32766, 32767, 0};
    for (int id = 0; id < 13; ++id) EXPECT_EQ(CharCodeToCodePage(id), expected[id]) << "id " << id;
    EXPECT_EQ(CharCodeToCodePage(-1), 0);
    EXPECT_EQ(CharCodeToCodePage(1000), 0);

    SetCurrentCharCodes(CHARCODE_UTF8, CHARCODE_UTF16BE);
    // Ids 0 and 1 now resolve to the table's UTF-8 and UTF-16BE pages, the codes just set.
    EXPECT_EQ(CharCodeToCodePage(0), 65001);
    EXPECT_EQ(CharCodeToCodePage(1), 1201);
    // A current code naming itself must not loop.
    SetCurrentCharCodes(CHARCODE_MULTIBYTE, CHARCODE_WIDE);
    // With the current codes pointing at ids 0 and 1 themselves, resolution ends at 0 instead of
    // following the id again.
    EXPECT_EQ(CharCodeToCodePage(0), 0);
    EXPECT_EQ(CharCodeToCodePage(1), 0);
    // Running the fixture's SetUp again restores the default current codes.
    SetUp();
    EXPECT_EQ(CharCodeToCodePage(0), 932);
}

TEST_F(CharCodeTest, ShiftJisRoundTrips) {
    EXPECT_EQ(ToWString("\x82\xA0"), u"\u3042");
    EXPECT_EQ(ToMultiByteString(u"\u3042"), "\x82\xA0");
    // Paths keep their backslash; the Microsoft table's wave dash is the full-width tilde.
    const std::string sjis = "img\\\x83\x65\x83\x58\x83\x67\x81\x60.png";
    const std::u16string wide = u"img\\\u30C6\u30B9\u30C8\uFF5E.png";
    EXPECT_EQ(ToWString(sjis), wide);
    EXPECT_EQ(ToMultiByteString(wide), sjis);
    EXPECT_EQ(ToWString(""), u"");
}

TEST_F(CharCodeTest, Utf8SourceAndOtherCodes) {
    EXPECT_EQ(ConvertToWString(CHARCODE_UTF8, "\xE3\x81\x82x"), u"\u3042x");
    // The same two characters as little- and big-endian byte pairs; the length is given because
    // the bytes hold NULs.
    EXPECT_EQ(ConvertToWString(CHARCODE_UTF16LE, std::string("A\0\x42\x30", 4)), u"A\u3042");
    EXPECT_EQ(ConvertToWString(CHARCODE_UTF16BE, std::string("\0A\x30\x42", 4)), u"A\u3042");
    // ToMultiByteString writes in the current multibyte code, here UTF-8 instead of code page 932.
    SetCurrentCharCodes(CHARCODE_UTF8, CHARCODE_UTF16LE);
    EXPECT_EQ(ToMultiByteString(u"\u3042"), "\xE3\x81\x82");
}

TEST_F(CharCodeTest, UnknownCodeGivesEmptyText) {
    // Id 8 has a non-zero table entry and id 12 has 0, yet both convert to empty text.
    EXPECT_EQ(ConvertToWString(8, "abc"), u"");
    EXPECT_EQ(ConvertToWString(12, "abc"), u"");
}

TEST_F(CharCodeTest, ResultsEndAtFirstNul) {
    // The code-page converters stop at an embedded NUL, so only the text before it comes back.
    EXPECT_EQ(ToWString(std::string("ab\0cd", 5)), u"ab");
    EXPECT_EQ(ToMultiByteString(std::u16string(u"ab\0cd", 5)), "ab");
    // The UTF-8 edge helpers keep the whole text.
    EXPECT_EQ(Utf8ToUtf16(std::string("a\0b", 3)), std::u16string(u"a\0b", 3));
}

TEST_F(CharCodeTest, SurrogatePairRoundTripsThroughUtf8) {
    const std::u16string wide = u"x\U0001F600y";
    // One character above U+FFFF takes a surrogate pair, so the UTF-16 string has four units.
    ASSERT_EQ(wide.size(), 4u);
    const std::string utf8 = Utf16ToUtf8(wide);
    EXPECT_EQ(utf8, "x\xF0\x9F\x98\x80y");
    EXPECT_EQ(Utf8ToUtf16(utf8), wide);
    EXPECT_EQ(ConvertToWString(CHARCODE_UTF8, utf8), wide);
}

// Damaged text never stops a conversion: each bad byte or unit becomes one replacement, each
// character the target cannot hold becomes the target's replacement, and the rest survives.
TEST_F(CharCodeTest, DamagedInputIsReplacedNotFatal) {
    // Each case holds its conversion's result, computed when the array is built, and the name
    // shown on failure.
    struct Case {
        const char* name;
        std::u16string got;
        std::u16string expected;
    };
    // A bad UTF-8 sequence gives one replacement per unusable byte: the encoded surrogate's three
    // bytes become three and the cut-off start's two bytes become two. A Shift JIS lead byte
    // followed by a space leaves the space in place.
    const Case wideCases[] = {
        {"sjis lead byte at end", ToWString("a\x82"), u"a\uFFFD"},
        {"sjis lead byte before space", ToWString("\x82 b"), u"\uFFFD b"},
        {"utf8 stray continuation", Utf8ToUtf16("a\x80z"), u"a\uFFFDz"},
        {"utf8 cut-off sequence", Utf8ToUtf16("\xE3\x81"), u"\uFFFD\uFFFD"},
        {"utf8 encoded surrogate", Utf8ToUtf16("\xED\xA0\x80!"), u"\uFFFD\uFFFD\uFFFD!"},
        {"utf8 overlong slash", Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD"},
        {"utf16le odd trailing byte", ConvertToWString(CHARCODE_UTF16LE, std::string("A\0B", 3)), u"A\uFFFD"},
    };
    for (const Case& c : wideCases) EXPECT_EQ(c.got, c.expected) << c.name;

    const std::u16string loneHigh = {u'a', 0xD800, u'b'};
    const std::u16string loneLow = {0xDC00};
    EXPECT_EQ(Utf16ToUtf8(loneHigh),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(Utf16ToUtf8(loneLow), "\xEF\xBF\xBD");
    // Toward the multibyte code a lone surrogate becomes '?' rather than the UTF-8 replacement
    // bytes.
    EXPECT_EQ(ToMultiByteString(loneHigh), "a?b");
    // Hangul has no place in code page 932.
    EXPECT_EQ(ToMultiByteString(u"\uD55C\u3042"), "?\x82\xA0");
    // The whole surrogate pair gives a single '?', not one per unit.
    EXPECT_EQ(ToMultiByteString(u"\U0001F600"), "?");
}
