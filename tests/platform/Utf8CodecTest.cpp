/*
 * Checks that DecodeUtf8 turns every byte of an overlong, surrogate-encoding, truncated or
 * beyond-U+10FFFF sequence into its own U+FFFD while well-formed text passes through, and that
 * EncodeUtf8 writes a non-BMP character as four bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Utf8Codec.h"

namespace {

TEST(Utf8CodecTest, InvalidSequencesBecomeOneReplacementPerByte) {
    struct stCase {
        std::string utf8;
        std::u16string wide;
    };
    const stCase cases[] = {
        {"abc", u"abc"},
        {"\xE3\x83\x86\xF0\x9F\x98\x80", u"\u30C6\U0001F600"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},          // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
        {"\xE3\x83", u"\uFFFD\uFFFD"},          // cut short
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
    };
    // The input bytes are streamed into the failure message, so a broken case shows what it fed
    // in.
    for (const auto& c : cases) EXPECT_EQ(DecodeUtf8(c.utf8), c.wide) << c.utf8;
    EXPECT_EQ(EncodeUtf8(u"\u30C6\U0001F600"), "\xE3\x83\x86\xF0\x9F\x98\x80");
}

}  // namespace
