/*
 * Resets all global state on both sides of each test and makes a per-test temporary folder on
 * first request, which TearDown removes. The folder name joins suite, test and a random number;
 * slashes become underscores, so parameterised names stay one path component. Removal errors are
 * ignored.
 */
#include "support/HeadlessTest.h"

#include <random>

#include "platform/StateReset.h"

void HeadlessTest::SetUp() {
    ResetAllState();
}

void HeadlessTest::TearDown() {
    ResetAllState();
    if (!m_tempDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_tempDir, ec);
    }
}

const std::filesystem::path& HeadlessTest::TempDir() {
    if (m_tempDir.empty()) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::random_device rd;
        std::string name = std::string("gametest_") + info->test_suite_name() + "_" + info->name() + "_" +
                           std::to_string(rd());
        for (auto& c : name)
            if (c == '/') c = '_';
        m_tempDir = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(m_tempDir);
    }
    return m_tempDir;
}
