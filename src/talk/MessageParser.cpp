/*
 * A recursive-descent parser that works on its own copy of the markup. ParseAll reads top-level
 * nodes, ReadNode goes to ReadTag after a '<' and to ReadText otherwise, and ReadTag calls back
 * into ReadNode for its content. Every read goes through ReadUntil, which moves one shared cursor
 * and leaves it on the delimiter it stopped at. At returns '\0' past the end, so end tests never
 * index out of range. m_depth counts the open content tags, and every fault goes through Fail.
 */
#include "talk/MessageParser.h"

#include <algorithm>
#include <cstdio>

#include "platform/Log.h"

namespace {

// Enough of the text to find the fault in a log line.
constexpr int kLoggedBytes = 200;

}  // namespace

CMessageParser::CMessageParser(const char* text) : m_text(text ? text : "") {}

// Formats the reason, the cursor's byte offset and at most the first 200 bytes of the text, adding
// "..." when the text is longer. The message is logged and kept as the last markup error, then the
// shared markup error pointer is thrown.
void CMessageParser::Fail(const char* why) const {
    char what[kLoggedBytes + 128];
    std::snprintf(what, sizeof what, "%s at byte %zu of \"%.*s\"%s", why, m_cursor, kLoggedBytes,
                  m_text.c_str(), m_text.size() > size_t(kLoggedBytes) ? "..." : "");
    LogWarning("talk markup error: %s", what);
    NoteMarkupError(what);
    throw kMarkupError;
}

// Clamped to the end of the text. Skipping a byte that At reported as '\0' therefore leaves the
// cursor at the end, never beyond it.
void CMessageParser::Skip(size_t count) {
    m_cursor = std::min(m_text.size(), m_cursor + count);
}

std::string CMessageParser::ReadUntil(const char* delimiters, bool endAllowed) {
    std::string result;
    size_t at = m_cursor;
    for (;;) {
        const size_t found = m_text.find_first_of(delimiters, at);
        if (found == std::string::npos) {
            if (!endAllowed) {
                // The cursor moves to the end first, so the logged offset points at the end of the
                // text.
                m_cursor = m_text.size();
                Fail("missing delimiter before the end");
            }
            result.append(m_text, at, std::string::npos);
            m_cursor = m_text.size();
            break;
        }
        result.append(m_text, at, found - at);
        // A read never starts right after a backslash (that would have escaped the byte
        // the previous read stopped at), so the byte before is always in the result.
        if (!result.empty() && result.back() == '\\') {
            // Puts the delimiter in place of the backslash and searches on from the byte after it.
            // For a\<b< with delimiter '<', the result is a<b and the cursor ends on the second
            // '<'.
            result.back() = m_text[found];
            at = found + 1;
            continue;
        }
        m_cursor = found;
        break;
    }
    return result;
}

void CMessageParser::ParseAll(MessageStructureList& out) {
    // Checked before any reading. The length is that of the copy, which stops at the first NUL.
    if (m_text.size() > kMaxMarkupBytes) Fail("text longer than 64 KiB");
    while (At() != '\0') out.push_back(ReadNode());
}

MessageStructurePtr CMessageParser::ReadNode() {
    if (At() == '\0') return nullptr;
    if (At() == '<') {
        Skip(1);
        return ReadTag();
    }
    return ReadText();
}

MessageStructurePtr CMessageParser::ReadText() {
    auto text = ADV_make_shared<TextMessageStructure>();
    text->text = ReadUntil("<", true);
    return text;
}

std::string CMessageParser::ReadTagArgument() {
    std::string argument = ReadUntil("/>", false);
    while (!argument.empty() && argument.back() == ' ') argument.pop_back();
    return argument;
}

MessageStructurePtr CMessageParser::ReadTag() {
    // The name stops at ':', '/' or '>'. Reaching the end fails inside ReadUntil, so c is always
    // one of those three bytes.
    const std::string name = ReadUntil(":/>", false);
    std::string argument;
    bool content = false;
    const char c = At();
    Skip(1);
    if (c == '/') {
        if (At() != '>') Fail("'/' not followed by '>'");
        Skip(1);
    } else if (c == ':') {
        argument = ReadTagArgument();
        // ReadTagArgument stopped either at '/', for the empty form, or at '>', which opens
        // content.
        if (At() == '/') {
            Skip(1);
            if (At() != '>') Fail("'/' not followed by '>'");
            Skip(1);
        } else {
            Skip(1);  // '>': the delimiter the argument stopped at
            content = true;
        }
    } else {
        content = true;
    }

    MessageStructurePtr tag = CreateMessageStructure(name.c_str());
    tag->SetArgument(argument.c_str());
    if (content) {
        // Only tags with content raise the depth; empty tags never do. The check runs before the
        // children are read, so the 33rd nested content tag fails.
        if (++m_depth > kMaxMarkupNesting) Fail("tags nested deeper than 32");
        // Children are read up to any "</", whatever name follows it; the name is checked after
        // the loop.
        while (At() != '\0' && !(At() == '<' && At(1) == '/')) {
            if (tag->kind == 2) Fail("an icon takes no content");
            tag->AddChild(ReadNode());
        }
        if (At() == '\0') Fail("tag not closed");
        // Skips "</". The closing name is then compared with the opening name, both after escape
        // backslashes have been removed.
        Skip(2);
        if (ReadUntil(">", false) != name) Fail("closing name differs from the opening name");
        Skip(1);
        --m_depth;
    }
    // Runs after the tag is complete, so it covers the empty forms as well as tags with content.
    if (tag->kind == 1 && !static_cast<RubiMessageStructure&>(*tag).base) Fail("ruby without content");
    return tag;
}
