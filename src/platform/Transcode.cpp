/*
 * Converts text between a few Windows code page numbers using iconv, always in two runs through
 * UTF-32LE, and packs UTF-16 units to and from little-endian bytes. Each thread keeps its own
 * iconv descriptors in a cache keyed by source and target name. Run resets a descriptor, converts
 * through a fixed stack buffer, and writes the encoding's replacement in place of each unit iconv
 * rejects.
 */
#include "platform/Transcode.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <utility>

namespace {
struct stEncoding {
    int codePage;
    const char* iconvName;
    size_t unitBytes;              // skipped per damaged unit of input
    std::string_view replacement;  // stands for a character the encoding cannot hold
};

constexpr std::string_view kUtf32Replacement("\xFD\xFF\x00\x00", 4);

const stEncoding kEncodings[] = {
    {932, "CP932", 1, "?"},
    {936, "CP936", 1, "?"},
    {949, "CP949", 1, "?"},
    {950, "CP950", 1, "?"},
    {1200, "UTF-16LE", 2, std::string_view("\xFD\xFF", 2)},
    {1201, "UTF-16BE", 2, std::string_view("\xFF\xFD", 2)},
    {65001, "UTF-8", 1, "\xEF\xBF\xBD"},
};
// Every conversion goes through code points, so a bad source byte and an unmappable
// character are told apart and each gets exactly one replacement.
constexpr const char* kPivot = "UTF-32LE";

// Returns null for code pages outside kEncodings, which makes TranscodeBytes return nullopt.
const stEncoding* FindEncoding(int codePage) {
    for (const stEncoding& e : kEncodings)
        if (e.codePage == codePage) return &e;
    return nullptr;
}

// iconv descriptors are costly to open and not safe to share between threads.
class IconvCache {
public:
    ~IconvCache() {
        for (auto& entry : m_open)
            if (entry.second != Invalid()) iconv_close(entry.second);
    }
    iconv_t Get(const char* from, const char* to) {
        auto key = std::make_pair(std::string(from), std::string(to));
        auto it = m_open.find(key);
        // A failed iconv_open is cached too, so an unknown name is not reopened on that thread.
        // The destructor closes only the valid descriptors when the thread ends.
        if (it == m_open.end()) it = m_open.emplace(key, iconv_open(to, from)).first;
        return it->second;
    }
    static iconv_t Invalid() { return reinterpret_cast<iconv_t>(-1); }

private:
    std::map<std::pair<std::string, std::string>, iconv_t> m_open;
};
thread_local IconvCache t_iconv;

bool Run(const char* from, const char* to, std::string_view in, size_t skipUnit, std::string_view replacement,
         std::string& out) {
    iconv_t cd = t_iconv.Get(from, to);
    if (cd == IconvCache::Invalid()) return false;
    // A cached descriptor may still hold shift state from its last use, so it is reset first.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.clear();
    out.reserve(in.size() * 2);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buffer[1024];
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t result = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<size_t>(dst - buffer));
        if (result != static_cast<size_t>(-1)) continue;
        // The buffer filled up. Its bytes are already appended, so the next round continues into
        // an empty buffer.
        if (errno == E2BIG) continue;
        if (errno != EILSEQ && errno != EINVAL) return false;
        // EILSEQ marks a bad or unmappable unit, and EINVAL an incomplete one at the end of the
        // input. Each gets one replacement, then one unit is skipped (never past the end) and the
        // state is cleared.
        out.append(replacement);
        const size_t skip = std::min(skipUnit, srcLeft);
        src += skip;
        srcLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    // Flushes any closing shift sequence that a stateful target encoding needs.
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    return true;
}
}  // namespace

std::optional<std::string> TranscodeBytes(int fromCodePage, std::string_view bytes, int toCodePage) {
    const stEncoding* from = FindEncoding(fromCodePage);
    const stEncoding* to = FindEncoding(toCodePage);
    if (!from || !to) return std::nullopt;
    std::string codePoints;
    std::string result;
    if (!Run(from->iconvName, kPivot, bytes, from->unitBytes, kUtf32Replacement, codePoints))
        return std::nullopt;
    // The pivot holds four bytes per code point, so an unmappable character skips exactly 4 bytes.
    if (!Run(kPivot, to->iconvName, codePoints, 4, to->replacement, result)) return std::nullopt;
    return result;
}

std::string Utf16ToBytes(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t u : text) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    return bytes;
}

// Pairs bytes low byte first. A trailing odd byte is ignored.
std::u16string BytesToUtf16(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return text;
}
