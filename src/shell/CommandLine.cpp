/*
 * Reads the process id to wait for and the update switch from the arguments.
 */
#include "shell/CommandLine.h"

namespace {
std::optional<uint32_t> ParseUnsigned(const std::string& text) {
    // At most 10 digits keeps the sum within uint64; then "4294967295" passes and "4294967296"
    // fails the range check.
    if (text.empty() || text.size() > 10) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<uint32_t>(value);
}
}  // namespace

stCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    stCommandLine out;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-pid" && i + 1 < args.size()) {
            // Later "-pid" pairs are ignored even when this value fails to parse.
            out.waitPid = ParseUnsigned(args[i + 1]);
            break;
        }
    }
    for (const auto& a : args)
        if (a == "-update") out.update = true;
    return out;
}
