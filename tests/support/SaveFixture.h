#pragma once
// Helpers of the save-file tests: a save folder per test, whole-record comparison and the
// game's files as editable msgpack trees.
#include <cstring>
#include <string>

#include "datagen/writers/MsgTree.h"
#include "support/HeadlessTest.h"

class SaveFileTest : public HeadlessTest {
protected:
    void SetUp() override;
    std::string ReadSaved(const char* name);
    bool SavedExists(const char* name);
    void PutSaved(const char* name, const std::string& bytes);
    // The body (second object) of the game's bytes, as a tree.
    static datagen::stMsgNode Body(const std::string& gameBytes);
};

template <typename T>
bool SameBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Hex of a byte string, "CE 01 33".
std::string Hex(const std::string& bytes);
