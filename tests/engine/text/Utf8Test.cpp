/*
 * Checks the single-character UTF-8 helpers. The first counts how many bytes of a NUL-terminated
 * buffer form the next character. The second decodes one character into a single UTF-16 unit and
 * returns a success flag. The third combines a surrogate pair into a code point.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/text/Utf8.h"
#include "support/HeadlessTest.h"

class Utf8Test : public HeadlessTest {};

TEST_F(Utf8Test, SequenceLengthTable) {
    struct Case {
        std::string bytes;  // always followed by the string's NUL
        int expected;
    };
    // The length is 0 for an empty string, for bytes that never start a sequence, and for a lead
    // whose second byte makes a surrogate, an overlong form or a value above U+10FFFF. A sequence
    // cut off by NUL or by a non-continuation byte counts only its good bytes. C0, C1 or a stray
    // continuation count as 1.
    const Case cases[] = {
        {"", 0},
        {"\x41", 1},
        {"\xE3\x81\x82", 3},
        {"\xE3\x81", 2},
        {"\xE3\x81"
         "A",
         2},
        {"\xC0\x80", 1},
        {"\xC1\xBF", 1},
        {"\x80\x80", 1},
        {"\xF5", 0},
        {"\xFF\x80", 0},
        {"\xED\xA0\x80", 0},
        {"\xED\x9F\xBF", 3},
        {"\xE0\x9F\xBF", 0},
        {"\xE0\xA0\x80", 3},
        {"\xF0\x8F\xBF\xBF", 0},
        {"\xF0\x9F\x98\x80", 4},
        {"\xF4\x90\x80\x80", 0},
        {"\xF4\x8F\xBF\xBF", 4},
        {"\xC3\xA9\xA9", 2},
        {"\xC3", 1},
    };
    for (const Case& c : cases) {
        std::string hex;
        for (unsigned char b : c.bytes) hex += " " + std::to_string(b);
        EXPECT_EQ(Utf8SequenceLength(c.bytes.c_str()), c.expected) << "bytes" << hex;
    }
    EXPECT_EQ(Utf8SequenceLength(nullptr), 0);
}

TEST_F(Utf8Test, DecodeTable) {
    struct Case {
        std::string bytes;
        bool ok;
        char16_t unit;
    };
    // Decoding succeeds for an empty string with unit 0 and ignores whatever follows a complete
    // character. For a four-byte character it succeeds but stores U+FFFD, because one unit cannot
    // hold it.
    const Case cases[] = {
        {"", true, 0},
        {"A", true, u'A'},
        {"\xC3\xA9", true, 0x00E9},
        {"\xC3\xA9\xFF", true, 0x00E9},
        {"\xC3\xA9\x41", true, 0x00E9},
        {"\xE3\x81\x82", true, 0x3042},
        {"\xEF\xBF\xBF", true, 0xFFFF},
        {"\xED\x9F\xBF", true, 0xD7FF},
        {"\xF0\x9F\x98\x80", true, 0xFFFD},
        {"\xE0\x80\x80", false, 0},
        {"\xED\xA0\x80", false, 0},
        {"\xF4\x90\x80\x80", false, 0},
        {"\xC0\x80", false, 0},
        {"\x80", false, 0},
        {"\xF5\x80\x80\x80", false, 0},
        {"\xE3\x81", false, 0},
        {"\xE3"
         "A\x82",
         false, 0},
    };
    for (const Case& c : cases) {
        char16_t unit = 0x1234;
        const bool ok = DecodeUtf8Char(c.bytes.c_str(), unit);
        EXPECT_EQ(ok, c.ok) << "case " << (&c - cases);
        if (c.ok) {
            EXPECT_EQ(unit, c.unit) << "case " << (&c - cases);
        }
    }
    char16_t unit = 0;
    EXPECT_FALSE(DecodeUtf8Char(nullptr, unit));
}

TEST_F(Utf8Test, CodePointOfUtf16Units) {
    const char16_t pair[] = {0xD83D, 0xDE00, 0};
    EXPECT_EQ(Utf16ToCodePoint(pair), U'\U0001F600');
    const char16_t plain[] = {0x3042, 0};
    EXPECT_EQ(Utf16ToCodePoint(plain), U'\u3042');
    const char16_t loneHighAtEnd[] = {0xD83D, 0};
    // An unpaired high surrogate, whether at the end or before a non-low unit, comes back as its
    // own value, and so does a lone low surrogate.
    EXPECT_EQ(Utf16ToCodePoint(loneHighAtEnd), 0xD83Du);
    const char16_t highThenText[] = {0xDBFF, u'a', 0};
    EXPECT_EQ(Utf16ToCodePoint(highThenText), 0xDBFFu);
    const char16_t loneLow[] = {0xDC00, 0};
    EXPECT_EQ(Utf16ToCodePoint(loneLow), 0xDC00u);
}
