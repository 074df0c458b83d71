#pragma once
// Stage files written into a mounted temporary game folder, with recording makers so that
// placement can be seen object by object.
#include <msgpack.hpp>

#include <string>

#include "datagen/writers/Bytes.h"
#include "datagen/writers/StageWriter.h"
#include "engine/core/StageSelect.h"
#include "engine/files/OpenFile.h"
#include "platform/DxCore.h"
#include "platform/DxFile.h"
#include "platform/DxFilePath.h"
#include "stage/StageFile.h"
#include "stage/StageModel.h"
#include "stage/StageFixture.h"

class StageFileTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        ASSERT_EQ(DxInitLibrary(), 0);
        ASSERT_EQ(DxSetCurrentDir(DxPathFromUtf8(TempDir().string()).c_str()), 0);
        SetMountSlot(15, u"data", u"data.bin");
        MountFileSystem();
    }

    void WriteGameFile(const std::string& name, const datagen::Bytes& bytes) {
        ASSERT_TRUE(datagen::WriteFileBytes((TempDir() / "data" / name).string(), bytes));
    }
    // Writes the stage the hub has chosen (world 1, stage 1 unless changed).
    void WriteStage(const datagen::Bytes& bytes) {
        WriteGameFile("stage/" + std::to_string(g_StageSelect.world) + "_" +
                          std::to_string(g_StageSelect.stage) + ".dsm",
                      bytes);
    }

    // A main map of w x h chips with the given ids and objects.
    static CStageModel OneMap(int w, int h, std::vector<int> ids, std::vector<CObjectChip> objects = {}) {
        CStageModel stage;
        CMapModel map;
        map.I9 = w;
        map.I8 = h;
        for (int id : ids) {
            CMapChip chip;
            chip.id = id;
            map.chips.push_back(chip);
        }
        map.objects = std::move(objects);
        stage.maps.push_back(std::move(map));
        return stage;
    }

    static CObjectChip Object(int kind, int column, int row) {
        CObjectChip c;
        c.kind = kind;
        c.column = column;
        c.row = row;
        return c;
    }

    // Raw msgpack, for files the writer would never produce.
    template <class F>
    static datagen::Bytes Pack(F&& build) {
        msgpack::sbuffer buffer;
        msgpack::packer<msgpack::sbuffer> pk(buffer);
        build(pk);
        const auto* p = reinterpret_cast<const uint8_t*>(buffer.data());
        return datagen::Bytes(p, p + buffer.size());
    }

    using Packer = msgpack::packer<msgpack::sbuffer>;

    static void PackEmptyString(Packer& pk) {
        pk.pack_str(0);
        pk.pack_str_body("", 0);
    }

    // A stage of one 1 x 1 main map holding the one object chip packObject writes.
    template <class F>
    static datagen::Bytes OneObjectStage(F&& packObject) {
        return Pack([&](Packer& pk) {
            pk.pack_array(1);
            pk.pack_array(1);
            pk.pack_array(13);
            PackEmptyString(pk);
            for (int v : {0, 0, 1, 0}) pk.pack_int(v);
            pk.pack_array(0);
            pk.pack_int(0);
            PackEmptyString(pk);
            pk.pack_array(1);
            packObject(pk);
            for (int v : {0, 0, 0, 1}) pk.pack_int(v);
        });
    }

    static bool Parse(const datagen::Bytes& bytes, CStageModel& out, std::string* error = nullptr) {
        return ParseStageFile(bytes.data(), bytes.size(), out, error);
    }
};
