// The maintainer's round trip: "datagen pack" builds the mounts, "datagen cat" shows what
// the game reads from them.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FileLayerFixture.h"

class DatagenToolTest : public FileLayerTest {
protected:
    // The whole test is skipped when the datagen binary is not found under GAME_BINARY_DIR.
    void SetUp() override {
        FileLayerTest::SetUp();
        m_tool = std::string(GAME_BINARY_DIR) + "/tools/datagen/datagen";
        if (!std::filesystem::exists(m_tool)) GTEST_SKIP() << "datagen is not built";
    }

    // Exit code of datagen with args; its standard output lands in out.
    int Run(const std::string& args, std::string* out = nullptr) {
        // The tool path and output files are single-quoted for the shell, but args are passed as
        // given, so callers quote their own paths with Q. Standard output goes to a file in the
        // temporary folder and is read back in full; the exit code comes from WEXITSTATUS of the
        // system() status.
        const std::string outPath = Path("stdout.bin");
        const std::string command =
            "'" + m_tool + "' " + args + " > '" + outPath + "' 2> '" + Path("stderr.txt") + "'";
        const int status = std::system(command.c_str());
        if (out) {
            Bytes bytes;
            datagen::ReadFileBytes(outPath, bytes);
            out->assign(bytes.begin(), bytes.end());
        }
        return WEXITSTATUS(status);
    }

    std::string Q(const std::string& relative) { return "'" + Path(relative) + "'"; }

    std::string m_tool;
};

TEST_F(DatagenToolTest, PackedMountsReadBackThroughCat) {
    const Bytes big = Pattern(200000, 4);
    WriteFile("src/img/Big.png", big);
    WriteFile("src/stage/1_1.dsm", Text("stage one"));
    WriteFile("src/empty.txt", Bytes());
    WriteFile("src2/stage/1_1.dsm", Text("newer stage"));
    // Only .png and .txt files are compressed in data.bin, so the stage file is stored plain.
    ASSERT_EQ(Run("pack " + Q("src") + " " + Q("game/data.bin") + " --zstd .png,.txt --frame-size 30000"), 0);
    // The folder form writes every file with a ".zst" suffix, as the next check shows.
    ASSERT_EQ(Run("pack " + Q("src2") + " " + Q("game/data2") + " --folder --zstd all"), 0);
    EXPECT_TRUE(std::filesystem::exists(Path("game/data2/stage/1_1.dsm.zst")));

    std::string out;
    EXPECT_EQ(Run("cat " + Q("game") + " img/Big.png", &out), 0);
    EXPECT_EQ(out, std::string(big.begin(), big.end()));
    // data2 (slot 14) is searched before data (slot 15), so the newer copy wins; the backslash
    // name is quoted so the shell passes it through unchanged.
    EXPECT_EQ(Run("cat " + Q("game") + " 'stage\\1_1.dsm'", &out), 0);
    EXPECT_EQ(out, "newer stage");
    EXPECT_EQ(Run("cat " + Q("game") + " empty.txt", &out), 0);
    EXPECT_EQ(out, "");
    // The compressed form is listed under its exact name only.
    EXPECT_NE(Run("cat " + Q("game") + " IMG/BIG.PNG"), 0);
    EXPECT_NE(Run("cat " + Q("game") + " missing.txt"), 0);
    // A name with a parent segment is refused, even though src/stage/1_1.dsm exists in the
    // temporary folder.
    EXPECT_NE(Run("cat " + Q("game") + " ../src/stage/1_1.dsm"), 0);
}

TEST_F(DatagenToolTest, CatReportsADamagedCompressedFile) {
    WriteFile("src/a.txt", Pattern(5000));
    ASSERT_EQ(Run("pack " + Q("src") + " " + Q("game/data") + " --folder --zstd all"), 0);
    Bytes zst;
    ASSERT_TRUE(datagen::ReadFileBytes(Path("game/data/a.txt.zst"), zst));
    // Cutting the last 5 bytes damages the compressed file; cat must then fail and print nothing
    // at all, not a partial result.
    zst.resize(zst.size() - 5);
    WriteFile("game/data/a.txt.zst", zst);
    std::string out;
    EXPECT_NE(Run("cat " + Q("game") + " a.txt", &out), 0);
    EXPECT_EQ(out, "");
}

TEST_F(DatagenToolTest, PackRefusesNamesTheGameCouldNotFind) {
    // The name ends in a UTF-8 e-acute; pack refuses it. The second call fails because its source
    // folder does not exist.
    WriteFile("src/caf\xC3\xA9.txt", Text("x"));
    EXPECT_NE(Run("pack " + Q("src") + " " + Q("out.bin")), 0);
    EXPECT_NE(Run("pack " + Q("nowhere") + " " + Q("out.bin")), 0);
}
