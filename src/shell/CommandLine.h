#pragma once
// What start-up reads of the command line (from the second argument on).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct stCommandLine {
    // The process to wait for: the number after the first "-pid" that has an argument
    // behind it, when that argument is an unsigned decimal number.
    std::optional<uint32_t> waitPid;
    // "-update" appears.
    bool update = false;
};

stCommandLine ParseCommandLine(const std::vector<std::string>& args);
