#pragma once
// The one way to include picojson: integers must be held as 64-bit values everywhere, and
// the layout of picojson::value depends on that switch, so every user includes this header.
#if defined(picojson_h) && !defined(PICOJSON_USE_INT64)
#error "picojson was included without PICOJSON_USE_INT64; include online/Json.h instead"
#endif
#ifndef PICOJSON_USE_INT64
#define PICOJSON_USE_INT64
#endif
#include <picojson.h>

#include <string>

namespace Network {
// Nesting deeper than this is refused before parsing: the parser recurses once per level.
constexpr int kMaxJsonDepth = 64;

// Parses one JSON value from the bytes. False (value untouched) for a parse error, an empty
// text or nesting deeper than kMaxJsonDepth.
bool ParseJson(const std::string& bytes, picojson::value& out);
}  // namespace Network
