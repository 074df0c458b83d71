#pragma once
// The game's markup callbacks: its option tags and its icons.
#include <cstdint>
#include <optional>

#include "talk/ADVTypes.h"

struct ImageGroup;

// "tume" packs glyphs (the style becomes the packed flag alone), "size" sets the size
// (atoi), "red" and "white" the colour, "color" the colour as a signed 32-bit strtol with
// base detection (saturated). Other names change nothing.
void OnMessageTag(const char* name, const char* argument, uint16_t style, uint32_t colour, uint32_t size,
                  std::optional<uint16_t>& newStyle, std::optional<uint32_t>& newColour,
                  std::optional<uint32_t>& newSize);

// Every icon is a 30-pixel blank: no image, source {0, 0, 30, 30}, white.
ImageGroup* GameIconCallback(const char* name, CADVRect& source, uint32_t& colour);
