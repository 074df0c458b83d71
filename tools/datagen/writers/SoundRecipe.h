#pragma once
// Synthesised sounds from one-line recipes (data-src/sounds.txt):
//
//   NAME blip HZ SECONDS [square]        mono 16-bit 48 kHz tone with a linear decay
//   NAME noise SECONDS SEED              mono 16-bit 44.1 kHz white noise, fading out
//   NAME sweep FROM_HZ TO_HZ SECONDS     stereo 16-bit 48 kHz rising sweep (right a fifth up)
//   NAME tune ROOT_HZ BPM NOTE...        stereo Ogg Vorbis, one beat per note (semitones
//                                        above the root), whole beats so that it loops
//
// WAVE recipes need a ".wav" name, tunes an ".ogg" name; '#' starts a comment. The same
// recipe always gives the same bytes.
#include <string>
#include <vector>

#include "datagen/writers/Bytes.h"

namespace datagen {

struct stSoundRecipe {
    std::string name;
    std::string kind;
    std::vector<double> numbers;
    bool square = false;
};

bool ParseSoundRecipes(const std::string& text, std::vector<stSoundRecipe>& out, std::string* error);
bool RenderSoundRecipe(const stSoundRecipe& recipe, Bytes& out, std::string* error);

}  // namespace datagen
