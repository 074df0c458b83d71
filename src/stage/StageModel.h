#pragma once
// The stage file's model: what one "stage/%d_%d.dsm" holds once read (StageFile.cpp). It
// lives only while a stage is being built; the records keep every value of the file, used
// or not, so that a stage can be written back unchanged by the tools.
#include <cstdint>
#include <string>
#include <vector>

class CMapChip {
public:
    virtual ~CMapChip() = default;
    int id = 0;
};

// eN is element N of the file's object chip; the names follow the file, not their use.
class CObjectChip {
public:
    virtual ~CObjectChip() = default;
    int kind = 0;
    int column = 0;
    int row = 0;
    int e0 = 0, e1 = 0, e2 = 0, e4 = 0, e5 = 0, e6 = 0, e7 = 0, e8 = 0;
    float e9 = 0.0f, e10 = 0.0f, e11 = 0.0f, e12 = 0.0f;
    int e13 = 0, e14 = 0, e15 = 0;
};

// Factory values 1 … 14 of an object chip, in the order CreateMapObject takes them (the
// whole-number argument is e10).
inline void ObjectChipFactoryValues(const CObjectChip& c, float (&p)[14]) {
    const float values[14] = {c.e9,
                              c.e11,
                              c.e12,
                              static_cast<float>(c.e13),
                              static_cast<float>(c.e14),
                              static_cast<float>(c.e15),
                              static_cast<float>(c.e0),
                              static_cast<float>(c.e1),
                              static_cast<float>(c.e2),
                              static_cast<float>(c.e4),
                              static_cast<float>(c.e5),
                              static_cast<float>(c.e6),
                              static_cast<float>(c.e7),
                              static_cast<float>(c.e8)};
    for (int i = 0; i < 14; ++i) p[i] = values[i];
}

class CMapModel {
public:
    virtual ~CMapModel() = default;
    int I1 = 0;
    int I2 = 0;  // background code
    int I3 = 0;  // layer: 0 for the main map
    int I4 = 0, I5 = 0, I6 = 0, I7 = 0;
    int I8 = 0;  // height in chips
    int I9 = 0;  // width in chips
    std::string S1, S2;
    std::vector<CObjectChip> objects;
    std::vector<CMapChip> chips;
};

class CStageModel {
public:
    virtual ~CStageModel() = default;
    std::string A, B;
    int P = 0, Q = 0;
    std::vector<CMapModel> maps;
};

class CStageInfo {
public:
    virtual ~CStageInfo() = default;
    // Reads the stage file; false (logged) when it cannot be read or is malformed, and the
    // model is then left as it was.
    bool Load(const char16_t* name);
    // The first map of layer 0, or null.
    const CMapModel* FindMainMap() const;

    CStageModel model;
};
