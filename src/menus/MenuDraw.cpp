/*
 * Shared hub-menu helpers: one advances a pulsing marker's size, and the other prints an integer
 * through a font sprite.
 */
#include "menus/MenuDraw.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/resources/FontSprite.h"

void StepMenuMarker(int& size, uint8_t& growing) {
    size += growing ? 2 : -2;
    // Example: size 1 while shrinking steps to -1, is set to 0 and starts growing.
    if (size < 1) {
        size = 0;
        growing = 1;
    } else if (size > 22) {
        size = 23;
        growing = 0;
    }
}

void DrawMenuNumber(int font, int64_t value, int x, int y, int depth) {
    if (font < 0 || font >= static_cast<int>(Velmora::g_FontSprites.size()) || !Velmora::g_FontSprites[font])
        return;
    char digits[24];
    std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
    // The text holds only ASCII digits and '-', so widening each char gives the same text in
    // UTF-16.
    const std::u16string text(digits, digits + std::char_traits<char>::length(digits));
    Velmora::g_FontSprites[font]->DrawStringWidth(text.c_str(), x, y, depth, 0xFFFFFFFFu);
}
