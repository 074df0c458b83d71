/*
 * Gives each save-file test its own save folder under the test's temp directory and points
 * g_SaveFolder at it, as UTF-16 with a trailing slash. It then reads, writes and checks files
 * there as raw bytes. Body decodes a msgpack sequence and keeps the second object.
 */
#include "support/SaveFixture.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/GameState.h"
#include "engine/text/CharCode.h"

void SaveFileTest::SetUp() {
    HeadlessTest::SetUp();
    std::filesystem::create_directories(TempDir() / "save");
    g_SaveFolder = Utf8ToUtf16((TempDir() / "save").string() + "/");
}

std::string SaveFileTest::ReadSaved(const char* name) {
    std::ifstream in(TempDir() / "save" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool SaveFileTest::SavedExists(const char* name) {
    return std::filesystem::exists(TempDir() / "save" / name);
}

void SaveFileTest::PutSaved(const char* name, const std::string& bytes) {
    std::ofstream(TempDir() / "save" / name, std::ios::binary) << bytes;
}

datagen::stMsgNode SaveFileTest::Body(const std::string& gameBytes) {
    std::vector<datagen::stMsgNode> objects;
    // A failed decode, or any count other than exactly two objects, gives a default node.
    if (!datagen::DecodeMsgSequence(gameBytes, objects) || objects.size() != 2) return datagen::stMsgNode{};
    return objects[1];
}

std::string Hex(const std::string& bytes) {
    std::string out;
    char cell[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The first byte has no leading space, so bytes 0xCE, 0x01 give "CE 01". The cast stops
        // bytes above 0x7F from printing sign-extended.
        std::snprintf(cell, sizeof cell, i ? " %02X" : "%02X", static_cast<unsigned char>(bytes[i]));
        out += cell;
    }
    return out;
}
