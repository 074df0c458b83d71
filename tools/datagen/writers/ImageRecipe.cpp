/*
 * Turns line-based drawing recipes into RGBA images in two passes. ParseImageRecipes checks each
 * line against kShapes (argument counts, integer ranges, eight-digit hex colours) and stores each
 * operation as raw tokens under the latest image line. RenderImageRecipe later re-reads those
 * tokens with atoi and strtoul, which relies on that validation. Drawing overwrites pixels instead
 * of blending, and the helpers in this file clip to the image through Put or FillRect.
 */
#include "datagen/writers/ImageRecipe.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "datagen/writers/RecipeText.h"
#include "datagen/writers/TextRaster.h"

namespace datagen {

namespace {

// Accepts only a whole base-10 token in -100000..100000; empty text or trailing characters fail.
bool ParseInt(const std::string& s, int& out) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || v < -100000 || v > 100000) return false;
    out = static_cast<int>(v);
    return true;
}

// Colours are exactly eight hex digits, read as RRGGBBAA with red in the top byte.
bool ParseColour(const std::string& s, uint32_t& out) {
    if (s.size() != 8) return false;
    char* end = nullptr;
    const unsigned long v = std::strtoul(s.c_str(), &end, 16);
    if (*end != '\0') return false;
    out = static_cast<uint32_t>(v);
    return true;
}

void Put(stRgbaImage& img, int x, int y, uint32_t c) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
    uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
    p[0] = static_cast<uint8_t>(c >> 24);
    p[1] = static_cast<uint8_t>(c >> 16);
    p[2] = static_cast<uint8_t>(c >> 8);
    p[3] = static_cast<uint8_t>(c);
}

// Blends each of the four bytes separately with truncating division: 00 to FF at t 1 of span 2
// gives 7F. A span of 0 or less returns a unchanged.
uint32_t Lerp(uint32_t a, uint32_t b, int t, int span) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        const int c = span <= 0 ? ca : ca + (cb - ca) * t / span;
        out |= static_cast<uint32_t>(c) << shift;
    }
    return out;
}

// Row by row with memcpy: the 4096-pixel backgrounds are mostly one colour.
void FillRect(stRgbaImage& img, int x, int y, int w, int h, uint32_t c) {
    // Clips the rectangle to the image; nothing is drawn for a zero or negative width or height.
    const int x0 = std::max(0, x), x1 = std::min(img.width, x + w);
    const int y0 = std::max(0, y), y1 = std::min(img.height, y + h);
    if (x0 >= x1 || y0 >= y1) return;
    const uint8_t px[4] = {static_cast<uint8_t>(c >> 24), static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                           static_cast<uint8_t>(c)};
    const size_t stride = static_cast<size_t>(img.width) * 4;
    uint8_t* first = &img.pixels[y0 * stride + static_cast<size_t>(x0) * 4];
    for (int i = 0; i < x1 - x0; ++i) std::memcpy(first + i * 4, px, 4);
    for (int j = y0 + 1; j < y1; ++j)
        std::memcpy(&img.pixels[j * stride + static_cast<size_t>(x0) * 4], first, static_cast<size_t>(x1 - x0) * 4);
}

void Frame(stRgbaImage& img, int x, int y, int w, int h, uint32_t c) {
    FillRect(img, x, y, w, 1, c);
    FillRect(img, x, y + h - 1, w, 1, c);
    FillRect(img, x, y, 1, h, c);
    FillRect(img, x + w - 1, y, 1, h, c);
}

// Pixel centres inside the polygon (even-odd rule), row by row.
void FillPolygon(stRgbaImage& img, const std::vector<int>& xy, uint32_t c) {
    // Needs at least one corner, and the parser ensures three. Rows outside the corners' vertical
    // span or the image are skipped.
    const size_t n = xy.size() / 2;
    int top = xy[1], bottom = xy[1];
    for (size_t k = 0; k < n; ++k) {
        top = std::min(top, xy[2 * k + 1]);
        bottom = std::max(bottom, xy[2 * k + 1]);
    }
    top = std::max(top, 0);
    bottom = std::min(bottom, img.height);
    std::vector<double> crossings;
    for (int y = top; y < bottom; ++y) {
        const double cy = y + 0.5;
        crossings.clear();
        for (size_t k = 0; k < n; ++k) {
            const double x0 = xy[2 * k], y0 = xy[2 * k + 1];
            const double x1 = xy[(2 * k + 2) % (2 * n)], y1 = xy[(2 * k + 3) % (2 * n)];
            // Edges whose ends lie on the same side of the row centre are skipped, which drops
            // horizontal edges. Corners are integers and the centre is y + 0.5, so no corner lies
            // on it.
            if ((y0 <= cy) == (y1 <= cy)) continue;
            crossings.push_back(x0 + (cy - y0) * (x1 - x0) / (y1 - y0));
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
            // Fills pixels whose centres lie from one crossing up to the next. Crossings 2.3 and
            // 5.7 give from = ceil(1.8) = 2 and to = ceil(5.2) = 6, covering pixels 2 to 5.
            const int from = static_cast<int>(std::ceil(crossings[k] - 0.5));
            const int to = static_cast<int>(std::ceil(crossings[k + 1] - 0.5));
            FillRect(img, from, y, to - from, 1, c);
        }
    }
}

// Pixels whose centre lies within the given distance band of a centre (a disc when inner is 0).
// Each row is filled as runs: the 4096-pixel backgrounds hold many large discs. The runs' ends
// are found from a square-root guess, then settled by the exact test, so the pixels are the
// ones a pixel-by-pixel test picks.
void FillAnnulus(stRgbaImage& img, int cx, int cy, int outer, int inner, uint32_t c) {
    const double outer2 = double(outer) * outer, inner2 = double(inner) * inner;
    for (int y = cy - outer; y <= cy + outer; ++y) {
        const double dy = y + 0.5 - cy;
        auto d2 = [&](int x) {
            const double dx = x + 0.5 - cx;
            return dx * dx + dy * dy;
        };
        // The run of pixels with d2 within the limit (below it when strict) on this row.
        auto run = [&](double limit, bool strict, int& from, int& to) {
            auto in = [&](int x) { return strict ? d2(x) < limit : d2(x) <= limit; };
            // half is the exact half-chord. Starting from the pixel whose centre is at most half
            // right of cx, the end is widened while the next pixel passes and narrowed while the
            // current one fails. The cx - outer - 1 bound stops narrowing on an empty row.
            const double half = std::sqrt(std::max(0.0, limit - dy * dy));
            to = static_cast<int>(std::floor(cx - 0.5 + half));
            while (in(to + 1)) ++to;
            while (to >= cx - outer - 1 && !in(to)) --to;
            from = static_cast<int>(std::ceil(cx - 0.5 - half));
            while (in(from - 1)) --from;
            while (from <= to && !in(from)) ++from;
        };
        int from = 0, to = -1;
        run(outer2, false, from, to);
        if (from > to) continue;
        int holeFrom = 0, holeTo = -1;
        // The hole test is strict, so a pixel exactly at the inner radius stays in the ring. For
        // example, with R 10 and W 3 the inner radius is 7.
        if (inner > 0) run(inner2, true, holeFrom, holeTo);
        if (holeFrom > holeTo) {
            FillRect(img, from, y, to - from + 1, 1, c);
            continue;
        }
        // The run minus the hole gives up to two pieces. FillRect ignores a piece of zero or
        // negative width, as when the hole reaches an end of the run.
        FillRect(img, from, y, std::min(to, holeFrom - 1) - from + 1, 1, c);
        FillRect(img, std::max(from, holeTo + 1), y, to - std::max(from, holeTo + 1) + 1, 1, c);
    }
}

void Stroke(stRgbaImage& img, int x0, int y0, int x1, int y1, int width, uint32_t c) {
    // Keeps pixels whose centre lies within half the width of the segment. Clamping t to the
    // segment ends gives round caps, and widths below 1 act as 1.
    const double half = std::max(1, width) / 2.0;
    const double vx = x1 - x0, vy = y1 - y0, len2 = vx * vx + vy * vy;
    // The scan box is the segment's bounds grown by the half width plus one pixel.
    const int pad = static_cast<int>(std::ceil(half)) + 1;
    for (int y = std::min(y0, y1) - pad; y <= std::max(y0, y1) + pad; ++y)
        for (int x = std::min(x0, x1) - pad; x <= std::max(x0, x1) + pad; ++x) {
            const double px = x + 0.5 - x0, py = y + 0.5 - y0;
            const double t = len2 > 0 ? std::clamp((px * vx + py * vy) / len2, 0.0, 1.0) : 0.0;
            const double dx = px - t * vx, dy = py - t * vy;
            if (dx * dx + dy * dy <= half * half) Put(img, x, y, c);
        }
}

// Number of integer arguments (before any colour) each operation takes, and colour count;
// a polygon takes its colour first and then any number of corners.
constexpr int kCorners = -1;
// The shape of one operation: how many integer and colour fields follow its name, and whether free
// label text follows them.
struct stOpShape {
    const char* name;
    int ints;
    int colours;
    bool text;
};
const stOpShape kShapes[] = {
    {"rect", 4, 1, false},  {"frame", 4, 1, false}, {"hgrad", 4, 2, false}, {"vgrad", 4, 2, false},
    {"glow", 3, 1, false},  {"cells", 6, 1, false}, {"text", 3, 1, true},  {"idcells", 8, 1, false},
    {"tri", 4, 1, false},   {"poly", kCorners, 1, false}, {"disc", 3, 1, false}, {"ring", 4, 1, false},
    {"line", 5, 1, false},
};

const stOpShape* ShapeOf(const std::string& name) {
    for (const auto& s : kShapes)
        if (name == s.name) return &s;
    return nullptr;
}

}  // namespace

// Appends to out without clearing it. It stops at the first bad line with an error naming that
// line, keeping recipes already appended.
bool ParseImageRecipes(const std::string& text, std::vector<stImageRecipe>& out, std::string* error) {
    int number = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    for (const auto& line : SplitRecipeLines(text)) {
        number = line.number;
        const std::string& body = line.body;
        std::vector<std::string> tokens = line.words;
        // An image line opens a new recipe; every following operation attaches to the last recipe
        // in out.
        if (tokens[0] == "image") {
            stImageRecipe r;
            if (tokens.size() != 5) return fail("image NAME WIDTH HEIGHT FILL");
            r.name = tokens[1];
            if (!ParseInt(tokens[2], r.width) || !ParseInt(tokens[3], r.height) || r.width <= 0 || r.height <= 0 ||
                r.width > 4096 || r.height > 4096)
                return fail("bad size");
            if (!ParseColour(tokens[4], r.fill)) return fail("bad colour");
            out.push_back(std::move(r));
            continue;
        }
        const stOpShape* shape = ShapeOf(tokens[0]);
        if (!shape) return fail("unknown operation '" + tokens[0] + "'");
        if (out.empty()) return fail("operation before any image");
        if (shape->ints == kCorners) {
            // Name, colour and at least three X Y pairs make eight tokens or more, always an even
            // count.
            if (tokens.size() < 8 || tokens.size() % 2 != 0) return fail("wrong argument count");
            uint32_t c;
            if (!ParseColour(tokens[1], c)) return fail("bad colour");
            for (size_t k = 2; k < tokens.size(); ++k) {
                int v;
                if (!ParseInt(tokens[k], v)) return fail("bad number '" + tokens[k] + "'");
            }
            out.back().operations.push_back(std::move(tokens));
            continue;
        }
        // The fixed field count includes the name. Text needs more than this so that a label
        // exists; every other operation needs exactly this.
        const size_t need = 1 + shape->ints + shape->colours;
        if (shape->text ? tokens.size() <= need : tokens.size() != need) return fail("wrong argument count");
        for (int i = 0; i < shape->ints; ++i) {
            int v;
            if (!ParseInt(tokens[1 + i], v)) return fail("bad number '" + tokens[1 + i] + "'");
        }
        for (int i = 0; i < shape->colours; ++i) {
            uint32_t c;
            if (!ParseColour(tokens[1 + shape->ints + i], c)) return fail("bad colour");
        }
        if (shape->text) {
            // Keep the label as written, spaces included: it starts after the operation's
            // fixed fields, counted field by field (its words may also occur among them).
            const char* const blanks = " \t\r\n\v\f";
            // Each pass skips blanks and then one field, leaving start just past the colour. For
            // 'text 4 4 12 FFFFFFFF Hello  world' the label is 'Hello  world', double space kept.
            size_t start = 0;
            for (size_t field = 0; field < need; ++field) {
                start = body.find_first_not_of(blanks, start);
                start = body.find_first_of(blanks, start);
            }
            start = body.find_first_not_of(blanks, start);
            std::string label = body.substr(start);
            while (!label.empty() && (label.back() == ' ' || label.back() == '\r')) label.pop_back();
            // After trailing spaces and carriage returns are cut, the label replaces the split
            // words as the single token op[5].
            tokens.resize(need);
            tokens.push_back(label);
        }
        out.back().operations.push_back(std::move(tokens));
    }
    return true;
}

bool RenderImageRecipe(const stImageRecipe& recipe, stRgbaImage& out, std::string* error) {
    out.width = recipe.width;
    out.height = recipe.height;
    // Starts zeroed, then the whole image is painted with the fill colour.
    out.pixels.assign(static_cast<size_t>(recipe.width) * recipe.height * 4, 0);
    FillRect(out, 0, 0, recipe.width, recipe.height, recipe.fill);
    for (const auto& op : recipe.operations) {
        // i(k) reads the k-th integer after the name, while c(k) reads token k directly. So for an
        // operation with n integers, its colour is c(n + 1).
        auto i = [&](int k) { return std::atoi(op[1 + k].c_str()); };
        auto c = [&](size_t k) { return static_cast<uint32_t>(std::strtoul(op[k].c_str(), nullptr, 16)); };
        const std::string& name = op[0];
        if (name == "rect") {
            FillRect(out, i(0), i(1), i(2), i(3), c(5));
        } else if (name == "frame") {
            Frame(out, i(0), i(1), i(2), i(3), c(5));
        } else if (name == "hgrad" || name == "vgrad") {
            if (name == "vgrad") {
                // A ramp over H rows blends with t from 0 to H - 1, so the first and last rows get
                // FROM and TO exactly; a single row gets FROM.
                for (int y = 0; y < i(3); ++y) FillRect(out, i(0), i(1) + y, i(2), 1, Lerp(c(5), c(6), y, i(3) - 1));
            } else {
                for (int y = 0; y < i(3); ++y)
                    for (int x = 0; x < i(2); ++x) Put(out, i(0) + x, i(1) + y, Lerp(c(5), c(6), x, i(2) - 1));
            }
        } else if (name == "glow") {
            const int cx = i(0), cy = i(1), r = std::max(1, i(2));
            const uint32_t col = c(4);
            for (int y = cy - r; y <= cy + r; ++y)
                for (int x = cx - r; x <= cx + r; ++x) {
                    const double d = std::sqrt(double(x - cx) * (x - cx) + double(y - cy) * (y - cy)) / r;
                    if (d >= 1.0) continue;
                    // Alpha falls with the square of the distance fraction: alpha 255 at half the
                    // radius gives 63. The RGB is kept, and the result replaces the pixel.
                    const int a = static_cast<int>((col & 0xFF) * (1.0 - d) * (1.0 - d));
                    Put(out, x, y, (col & 0xFFFFFF00u) | static_cast<uint32_t>(a));
                }
        } else if (name == "poly") {
            std::vector<int> xy;
            for (size_t k = 2; k < op.size(); ++k) xy.push_back(std::atoi(op[k].c_str()));
            FillPolygon(out, xy, c(1));
        } else if (name == "disc") {
            FillAnnulus(out, i(0), i(1), i(2), 0, c(4));
        } else if (name == "ring") {
            // A width at or above the radius leaves an inner radius of 0, which draws a full disc.
            FillAnnulus(out, i(0), i(1), i(2), std::max(0, i(2) - i(3)), c(5));
        } else if (name == "line") {
            Stroke(out, i(0), i(1), i(2), i(3), i(4), c(6));
        } else if (name == "tri") {
            // Solid below the diagonal from the top-left to the bottom-right corner.
            const int x0 = i(0), y0 = i(1), w = std::max(1, i(2)), h = std::max(1, i(3));
            // Keeps pixel (x, y) when x * h <= y * w, computed in 64 bits. With w 4 and h 2, row 0
            // keeps x 0 and row 1 keeps x 0 to 2.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (int64_t{x} * h <= int64_t{y} * w) Put(out, x0 + x, y0 + y, c(5));
        } else if (name == "cells" || name == "idcells") {
            const bool numbered = name == "idcells";
            const int x0 = i(0), y0 = i(1), cw = i(2), ch = i(3), cols = i(4), rows = i(5);
            const int first = numbered ? i(6) : 0, step = numbered ? i(7) : 1;
            const uint32_t col = c(numbered ? 9 : 7);
            const int labelSize = std::max(8, std::min(cw, ch) / 3);
            for (int r = 0; r < rows; ++r)
                for (int k = 0; k < cols; ++k) {
                    Frame(out, x0 + k * cw, y0 + r * ch, cw, ch, col);
                    // Cells are numbered row by row. With FIRST 100, STEP 10 and 4 columns, the
                    // cell at row 1, column 2 shows 100 + 6 * 10 = 160.
                    if (!DrawText(out, x0 + k * cw + 2, y0 + r * ch + 2, labelSize, col, std::to_string(first + (r * cols + k) * step))) {
                        if (error) *error = "cannot draw labels";
                        return false;
                    }
                }
        } else if (name == "text") {
            if (!DrawText(out, i(0), i(1), i(2), c(4), op[5])) {
                if (error) *error = "cannot draw labels";
                return false;
            }
        }
    }
    return true;
}

}  // namespace datagen
