/*
 * Parses one character setting XML buffer into image descriptions and appends them to the caller's
 * vector. ParseCharaSetting first refuses input that is too large or nested too deep, using a hand
 * scan of the tags so RapidXml never recurses too far, then parses a NUL-terminated copy in place.
 * Each element sibling from the first image under talk onward is read by ReadImage and
 * range-checked by GeometryIsSound. The shared stCharaSettingState carries taken names and the
 * running face counter from one file to the next, so a name already taken is skipped and face
 * numbering continues where the previous file stopped.
 */
#include "talk/CharaSetting.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdlib>
#include <cstring>

#include "platform/Log.h"

namespace {

// RapidXml recurses once per nesting level: measure the depth before it parses.
bool NestingWithinLimit(const char* bytes, size_t size) {
    // Depth counts open elements not yet closed; a self-closing tag adds one level and gives it
    // back once its closing slash is seen.
    int depth = 0;
    size_t i = 0;
    // Moves i to just past the next occurrence of end; when end never occurs, i lands beyond size,
    // which ends the outer loop.
    auto skipPast = [&](const char* end) {
        const size_t length = std::strlen(end);
        while (i + length <= size && std::memcmp(bytes + i, end, length) != 0) ++i;
        i += length;
    };
    while (i < size) {
        if (bytes[i] != '<') {
            ++i;
            continue;
        }
        if (i + 4 <= size && std::memcmp(bytes + i, "<!--", 4) == 0) {
            skipPast("-->");
            continue;
        }
        if (i + 9 <= size && std::memcmp(bytes + i, "<![CDATA[", 9) == 0) {
            skipPast("]]>");
            continue;
        }
        const char next = i + 1 < size ? bytes[i + 1] : '\0';
        // A closing tag lowers the depth, and nothing inside it is examined.
        if (next == '/') {
            --depth;
            skipPast(">");
            continue;
        }
        // Declarations and processing instructions such as <?xml ...?> add no depth.
        if (next == '!' || next == '?') {
            skipPast(">");
            continue;
        }
        // Every other '<' counts as an opening element, so the 65th unclosed level refuses the
        // file.
        if (++depth > kCharaSettingMaxDepth) return false;
        char quote = 0;
        char previous = 0;
        // Scans to the tag's closing '>', skipping any '>' inside a quoted attribute value, and
        // remembers the character just before it.
        for (++i; i < size; ++i) {
            const char c = bytes[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
            previous = c;
        }
        ++i;
        // For <a/> previous is '/', so the level taken above is given back; <a><b/></a> peaks at
        // depth 2 and returns to 0.
        if (previous == '/') --depth;
    }
    return true;
}

const char* Attribute(rapidxml::xml_node<>* node, const char* name) {
    rapidxml::xml_attribute<>* attribute = node->first_attribute(name);
    return attribute ? attribute->value() : nullptr;
}

// False when a required attribute is missing.
bool ReadNumber(rapidxml::xml_node<>* node, const char* name, int32_t& value) {
    const char* text = Attribute(node, name);
    if (!text) return false;
    // atoi gives 0 for text without leading digits, so a non-numeric attribute still counts as
    // present.
    value = static_cast<int32_t>(std::atoi(text));
    return true;
}

// Rejects values that would later divide by zero or overflow. faceStart is range-checked only when
// the file supplied it, because otherwise the caller fills it in from the running counter.
bool GeometryIsSound(const stCharaImageDesc& image, bool hasFaceStart) {
    if (image.sideFaceNum <= 0 || image.faceNum < 0 || image.width <= 0 || image.height <= 0) return false;
    if (image.format == kCharaFormatNew && (image.faceWidth <= 0 || image.faceHeight <= 0)) return false;
    const int32_t values[] = {image.width,
                              image.height,
                              image.centerX,
                              image.sideFaceNum,
                              image.faceNum,
                              image.faceX,
                              image.faceY,
                              image.faceWidth,
                              image.faceHeight,
                              image.heightSpace,
                              hasFaceStart ? image.faceStart : 0};
    for (int32_t value : values)
        if (value > kCharaSettingMaxValue || value < -kCharaSettingMaxValue) return false;
    // A supplied face_start_num must be non-negative; an absent one passes.
    return !hasFaceStart || image.faceStart >= 0;
}

// Reads one image description; false ends the file.
bool ReadImage(rapidxml::xml_node<>* node, int32_t format, stCharaImageDesc& image, bool& hasFaceStart) {
    image.format = format;
    const char* ext = Attribute(node, "ext");
    if (!ext) return false;
    image.ext = ext;
    if (!ReadNumber(node, "width", image.width) || !ReadNumber(node, "height", image.height) ||
        !ReadNumber(node, "center_x", image.centerX) ||
        !ReadNumber(node, "side_face_num", image.sideFaceNum) || !ReadNumber(node, "face_num", image.faceNum))
        return false;
    // Optional: when it is absent, ReadNumber leaves faceStart unchanged and the caller later
    // assigns the running counter.
    hasFaceStart = ReadNumber(node, "face_start_num", image.faceStart);
    if (format == kCharaFormatNew) {
        if (!ReadNumber(node, "face_x", image.faceX) || !ReadNumber(node, "face_y", image.faceY) ||
            !ReadNumber(node, "face_width", image.faceWidth) ||
            !ReadNumber(node, "face_height", image.faceHeight))
            return false;
        // Optional: a missing height_space keeps its default of 0.
        ReadNumber(node, "height_space", image.heightSpace);
    }
    return true;
}

}  // namespace

bool ParseCharaSetting(const char* bytes, size_t size, int32_t format, stCharaSettingState& state,
                       std::vector<stCharaImageDesc>& out) {
    if (size > kCharaSettingMaxBytes) {
        LogWarning("talk: a character setting file of %zu bytes is refused", size);
        return false;
    }
    if (!NestingWithinLimit(bytes, size)) {
        LogWarning("talk: a character setting file nested deeper than %d is refused", kCharaSettingMaxDepth);
        return false;
    }
    // RapidXml parses in place and needs a writable, NUL-terminated buffer, so the input is copied
    // and terminated.
    std::vector<char> text(bytes, bytes + size);
    text.push_back('\0');
    rapidxml::xml_document<> document;
    try {
        document.parse<rapidxml::parse_no_data_nodes>(text.data());
    } catch (const rapidxml::parse_error& error) {
        LogWarning("talk: a character setting file is not well-formed: %s", error.what());
        return false;
    }
    rapidxml::xml_node<>* talk = document.first_node("talk");
    // A document without a talk root is accepted and adds no images.
    if (!talk) return true;
    std::vector<stCharaImageDesc> images;
    size_t count = 0;
    // Starts at the first image child but continues through every following sibling, whatever its
    // name.
    for (rapidxml::xml_node<>* node = talk->first_node("image"); node; node = node->next_sibling()) {
        if (node->type() != rapidxml::node_element) continue;
        // The count includes duplicates and skipped images, so more than 256 element siblings
        // refuse the file even if only a few would be kept.
        if (++count > kCharaSettingMaxImages) {
            LogWarning("talk: a character setting file with more than %zu images is refused",
                       kCharaSettingMaxImages);
            return false;
        }
        const char* name = Attribute(node, "name");
        // A nameless entry ends the file; images already collected are still appended.
        if (!name) break;
        // Names already taken, in this file or in an earlier one sharing the state, are skipped
        // silently, so the first definition wins.
        if (state.seenNames.count(name)) continue;
        stCharaImageDesc image;
        image.name = name;
        bool hasFaceStart = false;
        if (!ReadImage(node, format, image, hasFaceStart)) break;
        if (!GeometryIsSound(image, hasFaceStart)) {
            LogWarning("talk: the character image \"%s\" has unusable geometry and is skipped", name);
            continue;
        }
        // Faces are numbered in sequence. Images without face_start_num start at the counter:
        // face_num 3 and then face_num 2 get starts 0 and 3, leaving the counter at 5. An explicit
        // face_start_num of 10 with face_num 4 then moves the counter to 14.
        if (!hasFaceStart) image.faceStart = state.faceCounter;
        state.faceCounter = image.faceStart + image.faceNum;
        state.seenNames.insert(image.name);
        images.push_back(std::move(image));
    }
    // out receives images only here, after the loop, so a refusal inside the loop appends nothing.
    out.insert(out.end(), images.begin(), images.end());
    return true;
}
