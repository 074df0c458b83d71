/*
 * Tests the stage file reader and the load built on it. It covers how msgpack records map to
 * CStageModel fields and factory values, which files are refused whole and what a refusal leaves
 * behind, how chips and objects are placed, and how an unplayable stage ends the run. Bytes come
 * either from datagen::WriteStageFile or are built by hand through the fixture's Pack helpers.
 * Tests then either call Parse for the model alone, or call WriteStage and LoadStage and read
 * g_CharacterManager, g_Camera and the log. Refusals are expected to leave the parsed model
 * untouched and to log an error naming the file.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "datagen/writers/StageSource.h"
#include "engine/math/Random.h"
#include "platform/Log.h"
#include "stage/BossBase.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/ObjectKinds.h"
#include "stage/Player.h"
#include "stage/StageFileFixture.h"
#include "stage/StageLoad.h"
#include "stage/StageMusic.h"
#include "engine/core/GameState.h"
#include "engine/core/ResultRanking.h"
#include "platform/Log.h"
#include "stage/StageCallouts.h"
#include "stage/StageScene.h"
#include "stage/StageStatus.h"

namespace {

// Every element of an object chip lands in its own field, and placement hands the factory
// the values in its argument order.
TEST_F(StageFileTest, ObjectChipElementsMapToFieldsAndFactoryValues) {
    const auto bytes = OneObjectStage([](Packer& pk) {
        pk.pack_array(18);
        // Elements 1 to 9 are ints: the first three become factory values 7 to 9, the fourth the
        // kind 42, and the next five values 10 to 14.
        for (int v : {7, 8, 9, 42, 10, 11, 12, 13, 14}) pk.pack_int(v);
        pk.pack_float(1.5f);
        pk.pack_double(-2.75);  // the whole-number argument, truncated toward zero
        pk.pack_int(3);         // a float element given as an integer
        pk.pack_float(-3.25f);
        // Elements 14 to 16 are values 4 to 6, followed by column 2 and row 5.
        for (int v : {4, 5, 6, 2, 5}) pk.pack_int(v);
    });
    CStageModel model;
    std::string error;
    ASSERT_TRUE(Parse(bytes, model, &error)) << error;
    ASSERT_EQ(model.maps.size(), 1u);
    const CObjectChip& c = model.maps[0].objects.at(0);
    EXPECT_EQ(c.kind, 42);
    EXPECT_EQ(c.column, 2);
    EXPECT_EQ(c.row, 5);
    EXPECT_EQ(c.e11, 3.0f);
    float p[14];
    ObjectChipFactoryValues(c, p);
    // So p1 to p3 come from elements 10, 12 and 13, p4 to p6 from 14 to 16, p7 to p9 from 1 to 3,
    // and p10 to p14 from 5 to 9.
    const float expected[14] = {1.5f, 3.0f, -3.25f, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(p[i], expected[i]) << "p" << i + 1;

    WriteStage(bytes);
    g_StageStatus.spawnBudget = 100;
    RegisterObjectKind(42, &MakeCountingObject);
    LoadStage();
    ASSERT_EQ(g_CharacterManager.mapObjects.size(), 1u);
    const cEnemyObjectBase& o = *g_CharacterManager.mapObjects[0];
    // The placed object's mode takes element 11, −2.75 truncated to −2, and its speed, heading and
    // direction take p1 to p3.
    EXPECT_EQ(o.mode, -2);
    EXPECT_EQ(o.speed, 1.5f);
    EXPECT_EQ(o.heading, 3.0f);
    EXPECT_EQ(o.direction, -3.25f);
    EXPECT_EQ(o.param4, 4);
    EXPECT_EQ(o.param1, 7);
    EXPECT_EQ(o.fparam4, 14.0f);
    EXPECT_EQ(o.x, 100.0f);  // column 2 → 2 × 40 + 20
    // Row 5 gives 5 × 40 + 20 = 220.
    EXPECT_EQ(o.y, 220.0f);
}

TEST_F(StageFileTest, ShortRecordsKeepDefaultsAndExtraElementsAreSkipped) {
    const auto bytes = Pack([](Packer& pk) {
        // The stage record holds five elements (the map list, P, B, A and Q), so the nil and true
        // at the end are the two skipped.
        pk.pack_array(7);  // two elements past the stage record, of any type
        pk.pack_array(1);
        // A map record cut after the chips, on a layer besides the main map (which must give
        // its width).
        pk.pack_array(6);
        pk.pack_str(1);
        pk.pack_str_body("s", 1);
        // An unchecked int, then I2 = 20, height I8 = 2 and layer I3 = 3. The record ends after
        // the chips, so width I9 keeps 0.
        for (int v : {1, 20, 2, 3}) pk.pack_int(v);
        pk.pack_array(2);
        pk.pack_array(0);  // an empty chip is id 0
        pk.pack_array(3);  // a chip with extra elements
        pk.pack_int(7);
        pk.pack_nil();
        PackEmptyString(pk);
        pk.pack_int(5);
        pk.pack_bin(2);
        // B is binary with an embedded zero byte, which the model keeps in full.
        pk.pack_bin_body("B\0", 2);
        pk.pack_str(1);
        pk.pack_str_body("A", 1);
        pk.pack_int(9);
        pk.pack_nil();
        pk.pack_true();
    });
    CStageModel model;
    std::string error;
    ASSERT_TRUE(Parse(bytes, model, &error)) << error;
    EXPECT_EQ(model.P, 5);
    EXPECT_EQ(model.B, std::string("B\0", 2));
    EXPECT_EQ(model.A, "A");
    EXPECT_EQ(model.Q, 9);
    const CMapModel& m = model.maps.at(0);
    EXPECT_EQ(m.S2, "s");
    EXPECT_EQ(m.I2, 20);
    EXPECT_EQ(m.I8, 2);
    EXPECT_EQ(m.I3, 3);
    EXPECT_EQ(m.I9, 0);
    ASSERT_EQ(m.chips.size(), 2u);
    EXPECT_EQ(m.chips[0].id, 0);
    EXPECT_EQ(m.chips[1].id, 7);
    EXPECT_TRUE(m.objects.empty());

    // A four-element object chip: column 0, row 0, every factory value 0.
    CStageModel four;
    ASSERT_TRUE(Parse(OneObjectStage([](Packer& pk) {
                          pk.pack_array(4);
                          for (int v : {0, 0, 0, 42}) pk.pack_int(v);
                      }),
                      four));
    // Written back through the writer, so the load reads the writer's own form of the short chip.
    WriteStage(datagen::WriteStageFile(four));
    RegisterObjectKind(42, &MakeCountingObject);
    LoadStage();
    ASSERT_EQ(g_CharacterManager.mapObjects.size(), 1u);
    // Column and row 0 place the object at the centre of the first chip: 0 × 40 + 20 = 20.
    EXPECT_EQ(g_CharacterManager.mapObjects[0]->x, 20.0f);
    EXPECT_EQ(g_CharacterManager.mapObjects[0]->y, 20.0f);
    EXPECT_EQ(g_CharacterManager.mapObjects[0]->mode, 0);
    EXPECT_EQ(g_CharacterManager.mapObjects[0]->speed, 0.0f);
}

// Files the reader must refuse as a whole.
TEST_F(StageFileTest, MalformedFilesAreRejected) {
    // Wraps one map element in a stage record and a map list that each hold one element.
    auto mapWith = [](auto element) {
        return Pack([&](Packer& pk) {
            pk.pack_array(1);
            pk.pack_array(1);
            element(pk);
        });
    };
    const datagen::Bytes demo = datagen::WriteStageFile(OneMap(2, 2, {1, 2, 3, 4}));
    struct stCase {
        const char* name;
        datagen::Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"not an array", Pack([](Packer& pk) { pk.pack_int(1); })},
        {"map list of the wrong type", Pack([](Packer& pk) {
             pk.pack_array(1);
             PackEmptyString(pk);
         })},
        {"int given as a string", mapWith([](Packer& pk) {
             pk.pack_array(2);
             PackEmptyString(pk);
             PackEmptyString(pk);
         })},
        {"int beyond int32", mapWith([](Packer& pk) {
             pk.pack_array(2);
             PackEmptyString(pk);
             // 2^31 is 2,147,483,648, one past the largest int32, and so the smallest value that
             // must fail.
             pk.pack_uint64(uint64_t{1} << 31);
         })},
        {"truncated", datagen::Bytes(demo.begin(), demo.end() - 3)},
        {"array32 count 2^31", {0x91, 0xDD, 0x80, 0x00, 0x00, 0x00}},
        {"negative width", mapWith([](Packer& pk) {
             pk.pack_array(13);
             PackEmptyString(pk);
             for (int v : {0, 0, 1, 0}) pk.pack_int(v);
             pk.pack_array(0);
             pk.pack_int(0);
             PackEmptyString(pk);
             pk.pack_array(0);
             // Width is the last of these four ints, here −1. The record otherwise matches the map
             // OneObjectStage builds, minus its object.
             for (int v : {0, 0, 0, -1}) pk.pack_int(v);
         })},
        {"height above 65535", mapWith([](Packer& pk) {
             pk.pack_array(4);
             PackEmptyString(pk);
             // Height 65536 is one past 65535.
             for (int v : {0, 0, 65536}) pk.pack_int(v);
         })},
        {"NaN float", OneObjectStage([](Packer& pk) {
             pk.pack_array(10);
             for (int v : {0, 0, 0, 42, 0, 0, 0, 0, 0}) pk.pack_int(v);
             // Element 10, the first float, given as NaN.
             pk.pack_double(std::numeric_limits<double>::quiet_NaN());
         })},
        {"float overflowing 32 bits", OneObjectStage([](Packer& pk) {
             pk.pack_array(10);
             for (int v : {0, 0, 0, 42, 0, 0, 0, 0, 0}) pk.pack_int(v);
             // 1e300 is a valid double that no float can hold.
             pk.pack_double(1e300);
         })},
        {"column whose pixels leave int32", OneObjectStage([](Packer& pk) {
             pk.pack_array(17);
             for (int v : {0, 0, 0, 42, 0, 0, 0, 0, 0}) pk.pack_int(v);
             for (int i = 0; i < 4; ++i) pk.pack_float(0.0f);
             // Column 60,000,000 fits an int, but 60,000,000 × 40 + 20 = 2,400,000,020 pixels
             // exceeds 2,147,483,647.
             for (int v : {0, 0, 0, 60000000}) pk.pack_int(v);
         })},
        {"non-empty msgpack map", Pack([](Packer& pk) {
             // A map with one entry in the stage record's second slot.
             pk.pack_array(2);
             pk.pack_array(0);
             pk.pack_map(1);
             pk.pack_int(1);
             pk.pack_int(1);
         })},
        {"nesting deeper than 6", {0x91, 0x91, 0x91, 0x91, 0x91, 0x91, 0x91, 0x90}},
        {"string longer than 65536", Pack([](Packer& pk) {
             // 65,537 characters, one past 65,536.
             const std::string big(65537, 'x');
             pk.pack_array(3);
             pk.pack_array(0);
             pk.pack_int(0);
             pk.pack_str(static_cast<uint32_t>(big.size()));
             pk.pack_str_body(big.data(), static_cast<uint32_t>(big.size()));
         })},
    };
    for (const auto& c : cases) {
        CStageModel model;
        // 77 is a marker: any write to the model before the refusal would change it.
        model.P = 77;
        std::string error;
        EXPECT_FALSE(Parse(c.bytes, model, &error)) << c.name;
        // Each refusal also fills in a reason.
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(model.P, 77) << c.name << ": the model was touched";
    }
}

// A rejected or missing file builds nothing: no chips, no objects, background and music
// unchanged, and no map size left from the stage before.
TEST_F(StageFileTest, RejectedStagePlacesNothingAndResetsMapSize) {
    // Kind 42 is registered, so a good load would place the object these cases carry.
    RegisterObjectKind(42, &MakeCountingObject);
    const datagen::Bytes good = datagen::WriteStageFile(OneMap(2, 1, {1, 2}, {Object(42, 0, 0)}));
    const datagen::Bytes cases[] = {
        datagen::Bytes(good.begin(), good.end() - 1),  // truncated
        datagen::Bytes{0x93, 0x90, 0x00, 0xC1},        // never-used byte
        datagen::WriteStageFile([] {                   // no map of layer 0
            CStageModel s = OneMap(2, 1, {1, 2}, {Object(42, 0, 0)});
            // Layer 1 leaves the file with no map on layer 0, the main map.
            s.maps[0].I3 = 1;
            return s;
        }()),
    };
    for (const auto& bytes : cases) {
        // Map size, background and music are set to nonzero values before each load, so the test
        // can see which are reset and which are kept.
        g_Camera.mapWidth = 1234;
        g_Camera.mapHeight = 567;
        g_StageBackgroundCode = 55;
        g_BgmKind = 9;
        WriteStage(bytes);
        EXPECT_FALSE(LoadStage());
        EXPECT_TRUE(g_CharacterManager.tileHitObjects.empty());
        EXPECT_TRUE(g_CharacterManager.mapObjects.empty());
        // A refusal zeroes the map size instead of keeping the previous stage's 1234 × 567, but
        // background 55 and music 9 stay.
        EXPECT_EQ(g_Camera.mapWidth, 0);
        EXPECT_EQ(g_Camera.mapHeight, 0);
        EXPECT_EQ(g_StageBackgroundCode, 55);
        EXPECT_EQ(g_BgmKind, 9);
    }
    g_Camera.mapWidth = 1234;
    g_StageSelect.stage = 9;  // no such file
    EXPECT_FALSE(LoadStage());
    EXPECT_EQ(g_Camera.mapWidth, 0);
}

// Stages far larger than any real one would stall play: the reader refuses them whole, with a
// reason naming the file, and a stage just at the limits still loads.
TEST_F(StageFileTest, StagesBeyondTheLimitsAreRefusedWhole) {
    RegisterObjectKind(42, &MakeCountingObject);
    // Far above the 15,000 objects that the largest loading case places.
    g_StageStatus.spawnBudget = 1 << 30;
    auto objects = [](int n) { return std::vector<CObjectChip>(static_cast<size_t>(n), Object(42, 1, 1)); };
    auto twoMaps = [&](int first, int second) {
        // The main map is 2 x 2; a second map on layer 1 carries the rest of the objects.
        CStageModel s = OneMap(2, 2, {1, 0, 0, 0}, objects(first));
        CMapModel other;
        other.I3 = 1;
        other.objects = objects(second);
        s.maps.push_back(other);
        return s;
    };
    struct stCase {
        const char* name;
        CStageModel stage;
        bool loads;
        size_t placed;
    } cases[] = {
        {"512 x 512 map", OneMap(512, 512, {1}), true, 0},
        {"513 x 512 map", OneMap(513, 512, {1}), false, 0},
        {"65,535 x 65,535 map", OneMap(65535, 65535, {1}), false, 0},
        {"262,144 chips", OneMap(1, 1, std::vector<int>(262144, 0)), true, 0},
        {"262,145 chips", OneMap(1, 1, std::vector<int>(262145, 0)), false, 0},
        {"20,000 objects over two maps", twoMaps(15000, 5000), true, 15000},
        {"20,001 objects over two maps", twoMaps(15000, 5001), false, 0},
    };
    for (auto& c : cases) {
        ClearStageObjects();
        std::vector<std::string> errors;
        // Keeps only Error lines that mention the stage file, so other errors do not count against
        // the one expected.
        SetLogSink([&](eLogLevel level, const std::string& line) {
            if (level == eLogLevel::Error && line.find("stage file") != std::string::npos)
                errors.push_back(line);
        });
        WriteStage(datagen::WriteStageFile(c.stage));
        LoadStage();
        SetLogSink(nullptr);
        EXPECT_EQ(g_CharacterManager.mapObjects.size(), c.placed) << c.name;
        if (c.loads) {
            EXPECT_TRUE(errors.empty()) << c.name << ": " << (errors.empty() ? "" : errors[0]);
            // Width in pixels is 40 per chip, e.g. 512 × 40 = 20,480.
            EXPECT_EQ(g_Camera.mapWidth, c.stage.maps[0].I9 * 40) << c.name;
        } else {
            ASSERT_EQ(errors.size(), 1u) << c.name;
            EXPECT_NE(errors[0].find("stage/1_1.dsm"), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find("at most"), std::string::npos) << errors[0];
            EXPECT_TRUE(g_CharacterManager.tileHitObjects.empty()) << c.name;
        }
    }
}

// A main map with no width or no height has nothing to play on: the reader refuses the file and
// says why, naming it, where a stage used to start and end with no reason shown. Maps on other
// layers are never played, so their sizes do not matter.
TEST_F(StageFileTest, MainMapWithoutWidthOrHeightIsRefusedWithItsReason) {
    const auto withOtherLayer = [](CStageModel other, CStageModel main) {
        // The first stage's map moves to layer 1, and the second stage's map is appended as the
        // main map.
        other.maps[0].I3 = 1;
        other.maps.push_back(main.maps[0]);
        return datagen::WriteStageFile(other);
    };
    const datagen::Bytes cutBeforeWidth = Pack([](Packer& pk) {
        pk.pack_array(1);
        pk.pack_array(1);
        pk.pack_array(5);
        PackEmptyString(pk);
        // An unchecked int, then I2 = 0, height 1 and layer 0, and nothing after: the width is
        // never read, so the main map is 0 x 1.
        for (int v : {0, 0, 1, 0}) pk.pack_int(v);
    });
    struct stCase {
        const char* name;
        datagen::Bytes bytes;
        const char* reason;  // null: the stage loads
        int width;
    };
    const stCase cases[] = {
        {"0 x 1", datagen::WriteStageFile(OneMap(0, 1, {})), "the main map is 0 x 1 chips", 0},
        {"1 x 0", datagen::WriteStageFile(OneMap(1, 0, {1})), "the main map is 1 x 0 chips", 0},
        {"0 x 0", datagen::WriteStageFile(OneMap(0, 0, {})), "the main map is 0 x 0 chips", 0},
        {"record cut before the width", cutBeforeWidth, "the main map is 0 x 1 chips", 0},
        {"0 x 0 map on another layer", withOtherLayer(OneMap(0, 0, {}), OneMap(2, 1, {1, 2})), nullptr, 80},
        {"a 0 x 0 main map after a good one on another layer",
         withOtherLayer(OneMap(2, 1, {1, 2}), OneMap(0, 0, {})), "the main map is 0 x 0 chips", 0},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearStageObjects();
        g_Camera.mapWidth = 1234;
        std::vector<std::string> errors;
        const LogSink previous = SetLogSink([&errors](eLogLevel level, const std::string& line) {
            // Besides the background's images, which this fixture does not hold.
            if (level == eLogLevel::Error && line.find("stage") != std::string::npos) errors.push_back(line);
        });
        WriteStage(c.bytes);
        const bool loaded = LoadStage();
        // Puts back whatever sink was set before, rather than clearing it.
        SetLogSink(previous);
        EXPECT_EQ(loaded, c.reason == nullptr);
        EXPECT_EQ(g_Camera.mapWidth, c.width);
        if (!c.reason) {
            EXPECT_TRUE(errors.empty()) << errors[0];
            continue;
        }
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors[0].find("stage/1_1.dsm rejected: "), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
        EXPECT_TRUE(g_CharacterManager.tileHitObjects.empty());
        CStageModel model;
        std::string error;
        EXPECT_FALSE(Parse(c.bytes, model, &error));
        // The parse error begins with the same reason that the load logs after the file's name.
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
    }
}

// A reader that delivers fewer bytes than its size rejects the file rather than reading zeros.
TEST_F(StageFileTest, ShortReadRejectsTheFile) {
    class cShortReader : public Velmora::File::IReadFile {
    public:
        explicit cShortReader(datagen::Bytes b) : m_bytes(std::move(b)) {}
        uint32_t Read(void* buffer, uint32_t bytes) override {
            // Returns at most size − 1 bytes, e.g. 9 of a 10-byte file, while GetSize reports all
            // 10.
            const uint32_t n = std::min<uint32_t>(bytes, static_cast<uint32_t>(m_bytes.size() - 1));
            std::memcpy(buffer, m_bytes.data(), n);
            return n;
        }
        bool Seek(int64_t, int32_t) override { return true; }
        int64_t GetSize() override { return static_cast<int64_t>(m_bytes.size()); }
        bool IsOpen() override { return true; }
        int64_t Tell() override { return 0; }
        const char16_t* GetName() override { return u"short"; }
        bool IsEof() override { return false; }

    private:
        datagen::Bytes m_bytes;
    };
    // The stage value is whole; only a trailing byte goes missing, so nothing but the
    // short-read check can refuse it.
    datagen::Bytes good = datagen::WriteStageFile(OneMap(2, 1, {1, 2}));
    // Appended after the whole stage value, so the missing byte falls in this padding.
    good.push_back(0);
    CStageModel model;
    cShortReader reader(good);
    EXPECT_FALSE(ReadStageFile(reader, model));
    // The model gets no maps when the read falls short.
    EXPECT_TRUE(model.maps.empty());
}

TEST_F(StageFileTest, ChipWalkKeepsToWidthAndHeight) {
    // 3 x 2 with 7 chips: the seventh is past the map.
    WriteStage(datagen::WriteStageFile(OneMap(3, 2, {1, 2, 3, 4, 5, 6, 7})));
    LoadStage();
    auto& tiles = g_CharacterManager.tileHitObjects;
    // Chip 7 would sit at index 6, past the 3 × 2 = 6 chips the map holds, so only six tiles are
    // built.
    ASSERT_EQ(tiles.size(), 6u);
    EXPECT_EQ(tiles[3]->chipId, 4);
    EXPECT_EQ(tiles[3]->x, 20.0f);
    // Index 3 is column 0 of row 1: x is 0 × 40 + 20 = 20 and y is 1 × 40 + 20 = 60.
    EXPECT_EQ(tiles[3]->y, 60.0f);
    // 3 × 40 = 120 wide and 2 × 40 = 80 high.
    EXPECT_EQ(g_Camera.mapWidth, 120);
    EXPECT_EQ(g_Camera.mapHeight, 80);

    ClearStageObjects();
    // 4 chips on a 3-wide map: row 0 and one chip of row 1.
    WriteStage(datagen::WriteStageFile(OneMap(3, 2, {1, 2, 3, 4})));
    LoadStage();
    ASSERT_EQ(tiles.size(), 4u);
    EXPECT_EQ(tiles[3]->x, 20.0f);
    // With four chips the walk still wraps after three, so chip 4 again opens row 1.
    EXPECT_EQ(tiles[3]->y, 60.0f);
}

TEST_F(StageFileTest, SolidChipIdsAndTheirSizes) {
    struct stCase {
        int id;
        bool made;
        int halfSize;
        int slope;
    } cases[] = {
        {-3, false, 0, 0},  {0, false, 0, 0},   {1, true, 20, 0},   {59, true, 20, 0},  {60, true, 40, 0},
        {159, true, 40, 0}, {160, true, 20, 0}, {188, true, 40, 1}, {198, true, 40, 1}, {228, true, 40, 3},
        {248, true, 40, 7}, {278, true, 40, 9}, {499, true, 20, 0}, {500, false, 0, 0}, {900, false, 0, 0},
    };
    for (const auto& c : cases) {
        ClearStageObjects();
        WriteStage(datagen::WriteStageFile(OneMap(1, 1, {c.id})));
        LoadStage();
        auto& tiles = g_CharacterManager.tileHitObjects;
        // Of these ids, −3, 0, 500 and 900 make no tile, while 1 up to 499 make one.
        ASSERT_EQ(tiles.size(), c.made ? 1u : 0u) << c.id;
        if (!c.made) continue;
        EXPECT_EQ(tiles[0]->halfSize, c.halfSize) << c.id;
        EXPECT_EQ(tiles[0]->slope, c.slope) << c.id;
        // x is column × 40 + half size, which at column 0 is the half size alone.
        EXPECT_EQ(tiles[0]->x, static_cast<float>(c.halfSize)) << c.id;
    }
}

TEST_F(StageFileTest, ObjectKindsPlacedStartAndSkipped) {
    for (int kind : {1, 42}) RegisterObjectKind(kind, &MakeCountingObject);
    // Kind 299 is checked to be unlisted, so it can reach the factory yet leave no object.
    ASSERT_FALSE(ObjectKindInfo(299).listed);
    g_StageStatus.spawnBudget = 1000;
    WriteStage(datagen::WriteStageFile(
        OneMap(1, 1, {0},
               {Object(0, 1, 1), Object(1, 1, 1), Object(42, 2, 3), Object(299, 1, 1), Object(300, 10, 4),
                Object(301, 1, 1), Object(500, 1, 1), Object(-5, 1, 1)})));
    LoadStage();
    auto& objects = g_CharacterManager.mapObjects;
    // Of the eight chips only kinds 1 and 42 become objects: 0, 301, 500 and −5 are skipped, and
    // 300 moves the heroine.
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[1]->x, 100.0f);
    EXPECT_EQ(objects[1]->y, 140.0f);
    // Serials follow placement order, starting at 0.
    for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(objects[i]->serial, static_cast<int>(i));
    // Kind 300 at column 10, row 4 puts her at 10 × 40 + 20 = 420 and 4 × 40 + 20 = 180.
    EXPECT_EQ(g_Player.posX, 420.0f);
    EXPECT_EQ(g_Player.posY, 180.0f);
    // Only kinds 1 … 299 reach the factory, each showing its two appear effects.
    int effects = 0;
    for (const auto& e : g_CharacterManager.effectsA) effects += e.active ? 1 : 0;
    // Two effects each for kinds 1, 42 and 299 make six.
    EXPECT_EQ(effects, 6);

    // A second load numbers its objects from 0 again.
    ClearStageObjects();
    LoadStage();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->serial, 0);
}

TEST_F(StageFileTest, LoadSetsBackgroundAndAWorldTheme) {
    CStageModel stage = OneMap(4, 3, {1});
    stage.maps[0].I2 = 30;
    WriteStage(datagen::WriteStageFile(stage));
    InitGenRand(99);
    const uint32_t first = GenRand();  // the background's draw
    // The load draws twice from the generator: the first draw goes to the background, and the
    // second picks a theme from 1 to 4 as 1 + (r / 2) % 4.
    const int theme = 1 + static_cast<int>((GenRand() / 2) % 4);
    (void)first;
    InitGenRand(99);
    LoadStage();
    EXPECT_EQ(g_StageBackgroundCode, 30);
    EXPECT_EQ(g_BgmKind, theme);
    // A 4 x 3 map gives 160 x 120 pixels.
    EXPECT_EQ(g_Camera.mapWidth, 160);
    EXPECT_EQ(g_Camera.mapHeight, 120);
}

TEST_F(StageFileTest, ClearStageObjectsDeletesEverythingItForgets) {
    RegisterObjectKind(42, &MakeCountingObject);
    const int firstBossKind = [] {
        for (int kind = 1; kind < kMapObjectKindNum; ++kind)
            if (ObjectKindInfo(kind).bossSlot == eBossSlot::First) return kind;
        return -1;
    }();
    ASSERT_TRUE(RegisterObjectKind(firstBossKind, &MakeCountingBoss));
    ASSERT_TRUE(RegisterObjectKind(253, &MakeCountingBoss));
    CountingObject::ResetCounts();
    CountingBoss::s_deleted = 0;
    Place(100, 100, 42);
    Place(100, 100, firstBossKind);
    Place(100, 100, 253);
    CreateMapHitObject(1, 1, 5);
    g_CharacterManager.CreateEffect(10, 10, 1, 0, 0, 0, 0, 0);
    g_CharacterManager.SpawnEffectB(10, 10, 1, 0, 0, 0, 0, 0);
    // Every ring A record is protected, to show the clear overrides protection.
    for (auto& e : g_CharacterManager.effectsA) e.isProtected = 1;
    const int activeB = [] {
        int n = 0;
        for (const auto& e : g_CharacterManager.effectsB) n += e.active ? 1 : 0;
        return n;
    }();
    ASSERT_EQ(activeB, 1);

    ClearStageObjects();
    EXPECT_TRUE(g_CharacterManager.mapObjects.empty());
    EXPECT_TRUE(g_CharacterManager.tileHitObjects.empty());
    EXPECT_EQ(CountingObject::s_deleted, 1);
    // Both counting bosses are deleted and both boss pointers cleared, while ring B's one active
    // effect survives.
    EXPECT_EQ(CountingBoss::s_deleted, 2);
    EXPECT_EQ(g_CurrentBoss, nullptr);
    EXPECT_EQ(g_SecondBoss, nullptr);
    for (const auto& e : g_CharacterManager.effectsA) {
        EXPECT_EQ(e.kind, 0);
        EXPECT_FALSE(e.active);
        EXPECT_FALSE(e.isProtected);
    }
    int stillB = 0;
    for (const auto& e : g_CharacterManager.effectsB) stillB += e.active ? 1 : 0;
    EXPECT_EQ(stillB, 1);
}

TEST_F(StageFileTest, StageListReadsItsHeaderAndStaysEmpty) {
    std::vector<std::string> logged;
    SetLogSink([&](eLogLevel level, const std::string& line) {
        if (level != eLogLevel::Info) logged.push_back(line);
    });
    // Eight bytes that give no entries: the list stays empty and nothing is logged above Info.
    WriteGameFile("mirabostage/stagelist.bin", {1, 2, 3, 4, 5, 6, 7, 8});
    InitStageList();
    LoadStageList();
    EXPECT_EQ(StageListCount(), 0u);
    // A missing or short file is no fault either.
    std::error_code ec;
    std::filesystem::remove(TempDir() / "data/mirabostage/stagelist.bin", ec);
    LoadStageList();
    EXPECT_EQ(StageListCount(), 0u);
    WriteGameFile("mirabostage/stagelist.bin", {1, 2});
    LoadStageList();
    SetLogSink(nullptr);
    EXPECT_EQ(StageListCount(), 0u);
    EXPECT_TRUE(logged.empty()) << logged[0];
}

// The demo stages' sources (the arena and the showcase), compiled by the writer and read back
// by the game's reader.
TEST_F(StageFileTest, DemoStagesRoundTrip) {
    for (const char* name : {"1_1", "8_0"}) {
        SCOPED_TRACE(name);
        datagen::Bytes text;
        ASSERT_TRUE(
            datagen::ReadFileBytes(std::string(GAME_SOURCE_DIR) + "/data-src/stages/" + name + ".txt", text));
        CStageModel source;
        std::string error;
        ASSERT_TRUE(datagen::ParseStageSource(std::string(text.begin(), text.end()), source, &error))
            << error;
        const datagen::Bytes bytes = datagen::WriteStageFile(source);
        CStageModel read;
        ASSERT_TRUE(Parse(bytes, read, &error)) << error;
        // Writing the parsed model again gives the same bytes, so the round trip loses or alters
        // no field.
        EXPECT_EQ(datagen::WriteStageFile(read), bytes);
        ASSERT_EQ(read.maps.size(), 1u);
        const CMapModel& m = read.maps[0];
        EXPECT_EQ(m.I9, 51);
        EXPECT_EQ(m.I8, 51);
        EXPECT_EQ(m.I2, 10);
        // 51 × 51 = 2601 chips.
        EXPECT_EQ(m.chips.size(), 51u * 51u);
        // Every scroll point and placed object keeps inside the retirement box.
        for (const auto& o : m.objects) {
            // Each chip's centre in pixels is column × 40 + 20.
            const int x = o.column * 40 + 20, y = o.row * 40 + 20;
            EXPECT_TRUE(x >= 40 && x <= 1870 && y >= 40 && y <= 2080) << o.kind << " at " << x << ", " << y;
        }
    }
}

TEST_F(StageFileTest, StageSourceErrorsNameTheLine) {
    const char* bad[] = {
        "map 2 1\nchip . 0\ngrid\n...\nend\n",                            // row too long
        "map 2 1\nchip . 0\ngrid\n.x\nend\n",                             // no legend entry
        "map 2 1\nchip . 0\ngrid\n..\n",                                  // no end
        "map 2 1\nchip . 0\ngrid\n..\nend\nobject 42 1 1 0 0 0 0 1.5\n",  // P4 not whole
        "map 2 1\nthing\n",
    };
    for (const char* text : bad) {
        CStageModel model;
        std::string error;
        EXPECT_FALSE(datagen::ParseStageSource(text, model, &error)) << text;
        // Each error starts with "line ", giving where the source went wrong.
        EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
    }
}

// Counted by the capture-less callout lambdas below, and zeroed at the start of each case.
int g_rankingInserts = 0;
int g_titleResets = 0;

// A stage that cannot be played still starts (map reset, the file named in the log), then the
// run leaves through the way back to the title: no play frame, no result board, no ranking row.
TEST_F(StageFileTest, UnplayableStageEndsTheRunWithoutARankingRow) {
    RegisterObjectKind(42, &MakeCountingObject);
    struct stCase {
        const char* name;
        bool writeFile;
        uint8_t refusal;
    };
    const stCase cases[] = {{"missing file", false, kStageFileRefused},
                            {"no route point 0", true, kStageWithoutRouteStart}};
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Stage 9 has no file in the temporary folder. Stage 1 gets a two-chip map holding only a
        // kind-42 object, so it has no point 0.
        g_StageSelect.stage = c.writeFile ? 1 : 9;
        if (c.writeFile) WriteStage(datagen::WriteStageFile(OneMap(2, 1, {1, 2}, {Object(42, 0, 0)})));
        g_rankingInserts = g_titleResets = 0;
        // Each call counts the insert and returns the new total.
        g_StageCallouts.insertLocalRanking = [](uint32_t, int, int, int, int) { return ++g_rankingInserts; };
        g_StageCallouts.resetTitle = [] { ++g_titleResets; };
        g_Camera.mapWidth = 1234;
        std::vector<std::string> errors;
        const LogSink previous = SetLogSink([&errors](eLogLevel level, const std::string& text) {
            if (level == eLogLevel::Error) errors.push_back(text);
        });
        g_SceneId = eSceneId::Stage;
        // Three rows before the run; the count must still be 3 at the end.
        g_ResultRanking.m_Count = 3;
        StartStage();
        SetLogSink(previous);
        EXPECT_EQ(g_StageStatus.stageRefused, c.refusal);
        EXPECT_EQ(g_StageStatus.state, StageStateNum::ToTitle);
        // 80 is the two-chip width, 2 × 40; the missing file zeroes it from 1234.
        EXPECT_EQ(g_Camera.mapWidth, c.writeFile ? 80 : 0);
        // Besides the background's images, which this fixture does not hold.
        const std::string named =
            c.writeFile ? "stage 1_1 has no point 0" : "stage stage/1_9.dsm could not be loaded";
        EXPECT_EQ(
            std::count_if(errors.begin(), errors.end(),
                          [&named](const std::string& e) { return e.find(named) != std::string::npos; }),
            1);

        g_StageStatus.preloadDone = 1;
        int frames = 0;
        // Up to 600 updates; the scene is expected to reach the title within 241 and never pass
        // through the result state.
        while (g_SceneId == eSceneId::Stage && frames < 600) {
            UpdateStageScene();
            ++frames;
            EXPECT_NE(g_StageStatus.state, StageStateNum::Result);
        }
        EXPECT_EQ(g_SceneId, eSceneId::Title);
        EXPECT_LE(frames, 241);
        EXPECT_EQ(g_titleResets, 1);
        EXPECT_EQ(g_rankingInserts, 0);
        EXPECT_EQ(g_ResultRanking.m_Count, 3);
    }
}

}  // namespace
