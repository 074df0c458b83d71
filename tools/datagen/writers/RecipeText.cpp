/*
 * Splits text into lines, cuts each at its first '#' and keeps the blank-separated words; lines
 * left with no words are skipped but still counted, so each kept entry's number matches its line
 * in the text.
 */
#include "datagen/writers/RecipeText.h"

#include <sstream>

namespace datagen {

std::vector<stRecipeLine> SplitRecipeLines(const std::string& text) {
    std::vector<stRecipeLine> out;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        stRecipeLine entry;
        entry.number = number;
        entry.body = line.substr(0, line.find('#'));
        std::istringstream words(entry.body);
        std::string w;
        while (words >> w) entry.words.push_back(w);
        if (!entry.words.empty()) out.push_back(std::move(entry));
    }
    return out;
}

}  // namespace datagen
