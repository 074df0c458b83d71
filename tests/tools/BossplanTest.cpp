// `bossplan`: a number option it cannot take stops it before the search with a line naming the
// option, the value and the range, and the usage status, where a bad number used to end it with
// an uncaught exception (or quietly stand for another value).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/HeadlessTest.h"

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class BossplanTest : public HeadlessTest {
protected:
    // Runs bossplan with these options after a data folder that does not exist (so options it
    // wrongly takes end the run at once, with status 1); its exit status, its stderr in errors.
    int Run(const std::vector<std::string>& options, std::string& errors) {
        std::string command = "'" + std::string(GAME_BINARY_DIR) + "/bossplan' --data '" +
                              (TempDir() / "none").string() + "' --out '" + (TempDir() / "out.txt").string() +
                              "'";
        for (const std::string& o : options) command += " '" + o + "'";
        const auto status = TempDir() / "status.txt";
        command += " 2> '" + (TempDir() / "errors.txt").string() + "'; echo $? > '" + status.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        errors = ReadAll(TempDir() / "errors.txt");
        return std::atoi(ReadAll(status).c_str());
    }
};

TEST_F(BossplanTest, RefusesANumberOutOfItsRangeNamingTheOption) {
    const struct {
        std::vector<std::string> options;
        const char* message;
    } cases[] = {
        {{"--seed", "abc"}, "--seed wants a number from 0 to 4294967295, not \"abc\""},
        {{"--seed", "12x"}, "--seed wants a number from 0 to 4294967295, not \"12x\""},
        {{"--seed", ""}, "--seed wants a number from 0 to 4294967295, not \"\""},
        {{"--seed", "-1"}, "--seed wants a number from 0 to 4294967295, not \"-1\""},
        {{"--seed", "4294967296"}, "--seed wants a number"},
        {{"--level", "99999999999999999999999"}, "--level wants a number from 1 to 1000000"},
        {{"--level", "0"}, "--level wants a number from 1 to 1000000"},
        {{"--frames", "99999999999"}, "--frames wants a number from 0 to 10000000"},
        {{"--after", "+3"}, "--after wants a number"},
        {{"--chunk", "0"}, "--chunk wants a number from 1 to"},
        {{"--look", " 3"}, "--look wants a number"},
        {{"--workers", "4"}, "--workers wants a number from 1 to 3, not \"4\""},
        {{"--tension", "abc"}, "--tension wants a decimal number from -1000000 to 1000000, not \"abc\""},
        {{"--aim", "1e999"}, "--aim wants a decimal number"},
        {{"--near", "nan"}, "--near wants a decimal number"},
        {{"--home-weight", "0.5x"}, "--home-weight wants a decimal number"},
        {{"--home", "640"}, "--home wants X,Y"},
        {{"--home", "640,inf"}, "--home wants X,Y"},
        {{"--stage", "1_x"}, "--stage wants W_S"},
        {{"--stage", "12"}, "--stage wants W_S"},
        {{"--change", "sure"}, "--change is no or yes"},
        {{"--seed"}, "missing value after --seed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::string errors;
        EXPECT_EQ(Run(c.options, errors), 2);
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
    }

    // The ends of every range are taken: the run goes on to look for its data folder.
    std::string errors;
    EXPECT_EQ(Run({"--seed", "4294967295", "--level", "1000000",   "--frames", "0",     "--chunk",
                   "1",      "--look",     "0",       "--workers", "3",        "--aim", "-1000000",
                   "--near", "1e-3",       "--home",  "-1,360.5",  "--stage",  "999_0"},
                  errors),
              1);
    EXPECT_NE(errors.find("no data folder"), std::string::npos) << errors;
}

}  // namespace
