#pragma once
// Single-character UTF-8 and UTF-16 steps for text walkers (talk scripts, sprite text).
// Each reads at most the bytes of one sequence and never past a byte that ends it early,
// so a NUL-terminated text is never overrun.

// Bytes of the sequence at text: 0 at the end of the text (NUL) or for a lead byte that
// cannot start a valid sequence (F5..FF, and the overlong and surrogate forms of E0, ED, F0,
// F4); 1 for ASCII and for a stray continuation byte or C0/C1, which a walker steps over;
// otherwise 1 plus the continuation bytes present, at most the announced length.
int Utf8SequenceLength(const char* text);

// The first character of text as one UTF-16 unit; false for an invalid or cut-off sequence.
// A NUL byte decodes to 0. Characters beyond U+FFFF do not fit in one unit and decode to
// U+FFFD (true): the walkers draw and measure single units only.
bool DecodeUtf8Char(const char* text, char16_t& unit);

// The code point at text: a high surrogate followed by a low one gives the pair's code
// point; any other unit, an unpaired surrogate included, gives itself.
char32_t Utf16ToCodePoint(const char16_t* text);
