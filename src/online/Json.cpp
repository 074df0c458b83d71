#include "online/Json.h"

#include <exception>

namespace Network {

namespace {
// The deepest nesting of arrays and objects outside strings.
bool NestingWithin(const std::string& bytes, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : bytes) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}
}  // namespace

bool ParseJson(const std::string& bytes, picojson::value& out) {
    if (bytes.empty() || !NestingWithin(bytes, kMaxJsonDepth)) return false;
    picojson::value value;
    std::string error;
    try {
        picojson::parse(value, bytes.begin(), bytes.end(), &error);
    } catch (const std::exception&) {
        // The parser throws for numbers beyond a double ("1e999"): not JSON we can read.
        return false;
    }
    if (!error.empty()) return false;
    out = std::move(value);
    return true;
}

}  // namespace Network
