#pragma once
// A small msgpack tree of its own, independent of the game's writer, for building save
// files the game would never write: other versions, cut files, extra or missing members,
// out-of-range integers, wrong types. Decode the game's bytes into a tree, edit, encode.
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

struct stMsgNode {
    enum class eKind { Nil, Bool, Int, Float32, Float64, Str, Array };
    eKind kind = eKind::Nil;
    int64_t i = 0;                 // Bool and Int (values above INT64_MAX are not needed here)
    double f = 0.0;                // Float32, Float64
    std::string s;                 // Str
    std::vector<stMsgNode> items;  // Array

    static stMsgNode Integer(int64_t v);
    static stMsgNode Float(float v);
    static stMsgNode Double(double v);
    static stMsgNode String(std::string v);
    static stMsgNode List(std::vector<stMsgNode> items);
};

// Shortest integer and string forms, fixarray/array16/array32 headers, CA/CB floats.
std::string EncodeMsg(const stMsgNode& node);
// Decodes the msgpack objects of `bytes` one after another (maps and bin are not handled:
// the save files have none). False when the bytes are not such a sequence.
bool DecodeMsgSequence(const std::string& bytes, std::vector<stMsgNode>& out);

// A save file: the version as uint 32 and the body.
std::string SaveFileBytes(uint32_t version, const stMsgNode& body);

}  // namespace datagen
