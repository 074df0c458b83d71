#pragma once
// Whole-string text conversion. Narrow text is in the current multibyte code (code page 932
// unless changed); wide text is always UTF-16 units. Conversion never fails on damaged text:
// see platform/Transcode.h for what bad bytes become. Narrow and wide results end at the first NUL,
// as the C strings they stand for do.
#include <string>
#include <string_view>

// UTF-8 at the edges (paths handed to the OS, the window title, logs) comes from here.
#include "platform/TextCodec.h"

// Ids of the character-code table.
enum eCharCode : int {
    CHARCODE_MULTIBYTE = 0,  // the current multibyte code
    CHARCODE_WIDE = 1,       // the current wide code
    CHARCODE_SHIFTJIS = 2,
    CHARCODE_GB2312 = 3,
    CHARCODE_UHC = 4,
    CHARCODE_BIG5 = 5,
    CHARCODE_UTF16LE = 6,
    CHARCODE_UTF16BE = 7,
    CHARCODE_UTF8 = 9,
};

// The current codes as table ids; start-up (and reset) values are Shift-JIS and UTF-16LE,
// the pair the program runs with.
extern int g_MultiByteCharCode;
extern int g_WideCharCode;

void SetCurrentCharCodes(int multiByteId, int wideId);

// The code page an id stands for; 0 for an unknown id.
int CharCodeToCodePage(int id);

// Narrow text in the encoding of the given id to wide text; empty when the id names no
// encoding the program can convert.
std::u16string ConvertToWString(int id, std::string_view text);
std::u16string ToWString(std::string_view text);
// Wide text to the current multibyte code.
std::string ConvertToString(std::u16string_view text);
std::string ToMultiByteString(std::u16string_view text);
