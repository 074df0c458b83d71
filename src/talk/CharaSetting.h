#pragma once
// Character setting files ("setting.xml", "old_setting.xml").
//
//   <talk>
//     <image name="..." ext="png" width=".." height=".." center_x=".." side_face_num=".."
//            face_num=".." [face_start_num=".."]
//            new format only: face_x face_y face_width face_height [height_space] />
//     ... every following sibling of the first "image" is read the same way ...
//   </talk>
//
// Numbers read like C atoi. A missing required attribute ends the file (images read
// before it stay). An image whose geometry would divide by zero or overflow (faces per
// row <= 0, face count < 0, a size <= 0, any number above 16384) is skipped with a
// warning. Files over 1 MiB, with more than 256 images or nested deeper than 64 elements
// are refused whole, like a file that is not well-formed XML.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

enum eCharaFormat : int32_t { kCharaFormatOld = 0, kCharaFormatNew = 1 };

constexpr size_t kCharaSettingMaxBytes = size_t(1) << 20;
constexpr size_t kCharaSettingMaxImages = 256;
constexpr int kCharaSettingMaxDepth = 64;
constexpr int32_t kCharaSettingMaxValue = 16384;

struct stCharaImageDesc {
    std::string name;
    std::string ext;
    int32_t width = 0, height = 0, centerX = 0, sideFaceNum = 0, faceNum = 0, faceStart = 0;
    int32_t faceX = 0, faceY = 0, faceWidth = 0, faceHeight = 0, heightSpace = 0;
    int32_t format = kCharaFormatNew;
};

// Carried from "setting.xml" to "old_setting.xml" within one registration.
struct stCharaSettingState {
    std::set<std::string> seenNames;
    int32_t faceCounter = 0;
};

// Appends the images of one file to out; false when the file is refused or not
// well-formed (nothing of it is then to be registered).
bool ParseCharaSetting(const char* bytes, size_t size, int32_t format, stCharaSettingState& state,
                       std::vector<stCharaImageDesc>& out);
