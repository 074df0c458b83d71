/*
 * Reads a stage text source into a CStageModel holding one map. Each line starts with a keyword:
 * map sets the two sizes, background a code, chip binds one character to an id, grid reads the
 * rows up to an "end" line, and object and player add object chips. map must come before grid,
 * every grid character needs an earlier chip line, only one grid is allowed, and out is replaced
 * only when the whole text parses.
 */
#include "datagen/writers/StageSource.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

#include "datagen/writers/StageWriter.h"
#include "stage/StageFile.h"

namespace datagen {

namespace {

bool ParseNumber(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // The whole token must be consumed and the value finite with size below 1e9, which keeps the
    // later casts to int in range; '1e3' passes, '' and '12px' fail.
    return !s.empty() && *end == '\0' && std::isfinite(out) && std::fabs(out) < 1e9;
}

bool ParseWhole(const std::string& s, int& out) {
    double v = 0;
    // A zero fraction part is allowed: '3.0' gives 3, '3.5' fails.
    if (!ParseNumber(s, v) || v != std::floor(v)) return false;
    out = static_cast<int>(v);
    return true;
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> out;
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

}  // namespace

bool ParseStageSource(const std::string& text, CStageModel& out, std::string* error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    CMapModel map;
    std::map<char, int> legend;
    bool haveSize = false, haveGrid = false;
    while (std::getline(lines, line)) {
        ++number;
        // Dropping a trailing '\r' lets CRLF files parse; it matters most for grid rows, whose
        // length is compared exactly.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto w = Words(line);
        if (w.empty()) continue;
        if (w[0] == "map") {
            // The two numbers go to I9 and I8 in that order, and both must lie from 1 to
            // kMaxStageMapSide.
            if (w.size() != 3 || !ParseWhole(w[1], map.I9) || !ParseWhole(w[2], map.I8) || map.I9 <= 0 ||
                map.I8 <= 0 || map.I9 > kMaxStageMapSide || map.I8 > kMaxStageMapSide)
                return fail("map WIDTH HEIGHT expected");
            haveSize = true;
        } else if (w[0] == "background") {
            if (w.size() != 2 || !ParseWhole(w[1], map.I2)) return fail("background CODE expected");
        } else if (w[0] == "chip") {
            int id = 0;
            if (w.size() != 3 || w[1].size() != 1 || !ParseWhole(w[2], id)) return fail("chip CHARACTER ID expected");
            // A repeated character overwrites its earlier id.
            legend[w[1][0]] = id;
        } else if (w[0] == "grid") {
            if (!haveSize) return fail("grid before map");
            if (haveGrid) return fail("second grid");
            haveGrid = true;
            map.chips.reserve(static_cast<size_t>(map.I9) * map.I8);
            // Rows are read raw, not through Words, so blanks and '#' are chip characters that
            // need a legend entry; I8 rows of exactly I9 characters fill chips row by row.
            for (int r = 0; r < map.I8; ++r) {
                if (!std::getline(lines, line)) return fail("grid ends early");
                ++number;
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (static_cast<int>(line.size()) != map.I9)
                    return fail("grid row of " + std::to_string(line.size()) + " characters");
                for (char c : line) {
                    auto it = legend.find(c);
                    if (it == legend.end()) return fail(std::string("no chip for '") + c + "'");
                    CMapChip chip;
                    chip.id = it->second;
                    map.chips.push_back(chip);
                }
            }
            if (!std::getline(lines, line) || Words(line) != std::vector<std::string>{"end"}) {
                ++number;
                return fail("end expected after the grid");
            }
            ++number;
        } else if (w[0] == "object") {
            CObjectChip chip;
            if (w.size() < 4 || w.size() > 19 || !ParseWhole(w[1], chip.kind) || !ParseWhole(w[2], chip.column) ||
                !ParseWhole(w[3], chip.row))
                return fail("object KIND COLUMN ROW [MODE [P1 ... P14]] expected");
            double mode = 0;
            float p[14] = {};
            if (w.size() > 4 && !ParseNumber(w[4], mode)) return fail("bad mode");
            // Values after the mode are P1 to P14: P1 to P3 may be any number, P4 onward must be
            // whole, and missing ones stay 0. The token at index 8 is named P4 in the message.
            for (size_t i = 5; i < w.size(); ++i) {
                double v = 0;
                int whole = 0;
                if (i - 5 >= 3 ? !ParseWhole(w[i], whole) : !ParseNumber(w[i], v))
                    return fail("bad value P" + std::to_string(i - 4));
                p[i - 5] = i - 5 >= 3 ? static_cast<float>(whole) : static_cast<float>(v);
            }
            SetObjectChipValues(chip, static_cast<float>(mode), p);
            map.objects.push_back(chip);
        } else if (w[0] == "player") {
            CObjectChip chip;
            chip.kind = 300;
            if (w.size() != 3 || !ParseWhole(w[1], chip.column) || !ParseWhole(w[2], chip.row))
                return fail("player COLUMN ROW expected");
            map.objects.push_back(chip);
        } else {
            return fail("unknown entry '" + w[0] + "'");
        }
    }
    if (!haveGrid) return fail("no grid");
    out = CStageModel{};
    out.maps.push_back(std::move(map));
    return true;
}

}  // namespace datagen
