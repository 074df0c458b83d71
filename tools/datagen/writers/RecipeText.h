#pragma once
// The line format shared by the readable data sources: one entry per line, words split by
// blanks, '#' starts a comment, empty lines are skipped.
#include <string>
#include <vector>

namespace datagen {

struct stRecipeLine {
    int number = 0;                  // 1-based line number, for messages
    std::string body;                // the line without its comment
    std::vector<std::string> words;
};

std::vector<stRecipeLine> SplitRecipeLines(const std::string& text);

}  // namespace datagen
