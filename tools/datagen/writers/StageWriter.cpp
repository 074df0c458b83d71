/*
 * Serializes a CStageModel into one MessagePack document of nested fixed-length arrays: the stage
 * is five elements (the list of maps, then P, B, A and Q), each map thirteen and each placed
 * object eighteen, in the order packed below. SetObjectChipValues fills an object chip from a mode
 * and fourteen values for this packer to write.
 */
#include "datagen/writers/StageWriter.h"

#include <msgpack.hpp>

namespace datagen {

namespace {

using Packer = msgpack::packer<msgpack::sbuffer>;

void PackString(Packer& pk, const std::string& s) {
    pk.pack_str(static_cast<uint32_t>(s.size()));
    pk.pack_str_body(s.data(), static_cast<uint32_t>(s.size()));
}

void PackObject(Packer& pk, const CObjectChip& c) {
    pk.pack_array(18);
    // The record order differs from the member names: kind comes fourth, after e0 … e2, and column
    // and row come last.
    for (int v : {c.e0, c.e1, c.e2, c.kind, c.e4, c.e5, c.e6, c.e7, c.e8}) pk.pack_int32(v);
    for (float v : {c.e9, c.e10, c.e11, c.e12}) pk.pack_float(v);
    for (int v : {c.e13, c.e14, c.e15, c.column, c.row}) pk.pack_int32(v);
}

void PackMap(Packer& pk, const CMapModel& m) {
    pk.pack_array(13);
    PackString(pk, m.S2);
    pk.pack_int32(m.I1);
    pk.pack_int32(m.I2);
    pk.pack_int32(m.I8);
    pk.pack_int32(m.I3);
    pk.pack_array(static_cast<uint32_t>(m.chips.size()));
    for (const auto& chip : m.chips) {
        // Each chip is written as a one-element array that holds only its id.
        pk.pack_array(1);
        pk.pack_int32(chip.id);
    }
    pk.pack_int32(m.I4);
    PackString(pk, m.S1);
    pk.pack_array(static_cast<uint32_t>(m.objects.size()));
    for (const auto& object : m.objects) PackObject(pk, object);
    pk.pack_int32(m.I5);
    pk.pack_int32(m.I6);
    pk.pack_int32(m.I7);
    pk.pack_int32(m.I9);
}

}  // namespace

Bytes WriteStageFile(const CStageModel& stage) {
    msgpack::sbuffer buffer;
    Packer pk(buffer);
    pk.pack_array(5);
    pk.pack_array(static_cast<uint32_t>(stage.maps.size()));
    for (const auto& map : stage.maps) PackMap(pk, map);
    pk.pack_int32(stage.P);
    PackString(pk, stage.B);
    PackString(pk, stage.A);
    pk.pack_int32(stage.Q);
    const auto* p = reinterpret_cast<const uint8_t*>(buffer.data());
    return Bytes(p, p + buffer.size());
}

void SetObjectChipValues(CObjectChip& chip, float mode, const float (&p)[14]) {
    chip.e10 = mode;
    chip.e9 = p[0];
    chip.e11 = p[1];
    chip.e12 = p[2];
    int* const ints[] = {&chip.e13, &chip.e14, &chip.e15, &chip.e0, &chip.e1, &chip.e2,
                         &chip.e4,  &chip.e5,  &chip.e6,  &chip.e7, &chip.e8};
    // p[3] … p[13] go to e13, e14, e15, e0, e1, e2, e4 … e8 in that order; the cast truncates
    // toward zero, so 2.7 becomes 2 and -1.5 becomes -1.
    for (int i = 0; i < 11; ++i) *ints[i] = static_cast<int>(p[3 + i]);
}

}  // namespace datagen
