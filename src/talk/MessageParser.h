#pragma once
// The talk markup: UTF-8 text with tags.
//   text run   every byte up to the next '<'
//   tag        '<' name, then "/>" (empty), ":" argument "/>" (empty with argument),
//              ":" argument ">" content "</" name ">", or ">" content "</" name ">"
//   argument   up to '/' or '>', trailing spaces cut
// A backslash right before a delimiter of the current read makes it ordinary text and is
// dropped; anywhere else it is ordinary text. So a ruby is <rubi:かんじ>漢字</rubi> and an
// icon <icon:name/>.
//
// Every fault throws the markup error (see MessageStructure.h) after logging the text and
// the byte offset. Besides the grammar's own faults: a ruby without content, tags nested
// deeper than 32 and texts over 64 KiB, which would otherwise let a script drive the
// parser's and the layout's recursion without bound.
#include <cstddef>
#include <string>

#include "talk/MessageStructure.h"

constexpr int kMaxMarkupNesting = 32;
constexpr size_t kMaxMarkupBytes = 64 * 1024;

class CMessageParser {
public:
    // Copies the text up to its first NUL; the caller's text is never changed.
    explicit CMessageParser(const char* text);
    explicit CMessageParser(const std::string& text) : CMessageParser(text.c_str()) {}

    // Appends one structure per top-level node until the end of the text.
    void ParseAll(MessageStructureList& out);
    // Null at the end of the text.
    MessageStructurePtr ReadNode();
    MessageStructurePtr ReadText();
    // The cursor stands after the '<'.
    MessageStructurePtr ReadTag();
    std::string ReadTagArgument();
    // Everything up to the first unescaped delimiter (escape backslashes removed); the
    // cursor ends on the delimiter. Reaching the end is the markup error unless allowed.
    std::string ReadUntil(const char* delimiters, bool endAllowed);

    size_t Cursor() const { return m_cursor; }

private:
    [[noreturn]] void Fail(const char* why) const;
    char At(size_t offset = 0) const {
        return m_cursor + offset < m_text.size() ? m_text[m_cursor + offset] : '\0';
    }
    void Skip(size_t count);

    std::string m_text;
    size_t m_cursor = 0;
    int m_depth = 0;
};
