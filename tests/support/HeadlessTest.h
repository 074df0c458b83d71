#pragma once
// Base fixture of every test: all module globals back to their start-up state before
// each test, so tests never see each other's leftovers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh, empty folder for this test's files; removed after the test.
    const std::filesystem::path& TempDir();

private:
    std::filesystem::path m_tempDir;
};
