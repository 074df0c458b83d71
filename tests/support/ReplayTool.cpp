// The maintainer's program: its options, checked whole before the first frame runs, and the run.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/DxExit.h"
#include "support/Replay.h"

namespace replay {

bool ParseWholeNumber(const std::string& text, long long low, long long high, long long& out) {
    const bool negative = !text.empty() && text[0] == '-';
    const size_t first = negative ? 1 : 0;
    if (text.size() == first) return false;
    long long value = 0;
    for (size_t i = first; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        // A number this long is past every bound: one more digit would overflow.
        if (value > (LLONG_MAX - 9) / 10) return false;
        value = value * 10 + (text[i] - '0');
    }
    if (negative) value = -value;
    if (value < low || value > high) return false;
    out = value;
    return true;
}

bool ParseWholeNumberPair(const std::string& value, char separator, long long lowA, long long highA,
                          long long lowB, long long highB, long long& a, long long& b) {
    const size_t at = value.find(separator);
    return at != std::string::npos && ParseWholeNumber(value.substr(0, at), lowA, highA, a) &&
           ParseWholeNumber(value.substr(at + 1), lowB, highB, b);
}

namespace {

constexpr const char* kUsage =
    "usage: replay --data DIR --stage W_S --seed N --level L --input FILE --frames N [--kinds "
    "doubles|game]\n"
    "              [--talk none|game] [--png DIR [--every N] [--window WxH]]\n";

// Exit statuses other tools rely on: a usage error, and a run that could not be made or ended early.
constexpr int kUsageError = 2;
constexpr int kRunError = 1;

constexpr long long kMaxFrames = 10000000;
// Far above any level a run reaches, and low enough that the stage's sums over it stay in range.
constexpr long long kMaxLevel = 1000000;
constexpr long long kMaxStageNumber = 999;

struct stToolOptions {
    ReplaySetup setup;
    std::string inputPath, pngDir;
    long long frames = -1, every = 0;
    bool windowGiven = false;
};

// Parses one option's number into out, or says what the option takes.
bool Number(const std::string& flag, const std::string& value, long long low, long long high, long long& out,
            std::ostream& err) {
    if (ParseWholeNumber(value, low, high, out)) return true;
    err << flag << " wants a number from " << low << " to " << high << ", not " << value << "\n";
    return false;
}

// One option and its value; false once something was said on err.
bool ParseOption(const std::string& flag, const std::string& value, stToolOptions& o, std::ostream& err) {
    ReplaySetup& setup = o.setup;
    long long number = 0, second = 0;
    if (flag == "--data") {
        setup.dataDir = value;
    } else if (flag == "--stage") {
        if (!ParseWholeNumberPair(value, '_', 0, kMaxStageNumber, 0, kMaxStageNumber, number, second)) {
            err << "--stage wants W_S, as in 1_1 (each from 0 to " << kMaxStageNumber << "), not " << value
                << "\n";
            return false;
        }
        setup.world = static_cast<int>(number);
        setup.stage = static_cast<int>(second);
    } else if (flag == "--seed") {
        if (!Number(flag, value, 0, UINT32_MAX, number, err)) return false;
        setup.seed = static_cast<uint32_t>(number);
    } else if (flag == "--level") {
        if (!Number(flag, value, 1, kMaxLevel, number, err)) return false;
        setup.level = static_cast<int>(number);
    } else if (flag == "--input") {
        o.inputPath = value;
    } else if (flag == "--frames") {
        return Number(flag, value, 0, kMaxFrames, o.frames, err);
    } else if (flag == "--every") {
        return Number(flag, value, 0, kMaxFrames, o.every, err);
    } else if (flag == "--png") {
        // The run changes into the data folder: a relative folder means the one started in.
        std::error_code ec;
        o.pngDir = std::filesystem::absolute(value, ec).string();
        if (ec) o.pngDir = value;
    } else if (flag == "--window") {
        if (!ParseWholeNumberPair(value, 'x', 16, 7680, 16, 4320, number, second)) {
            err << "--window wants WxH, from 16x16 to 7680x4320, not " << value << "\n";
            return false;
        }
        setup.windowWidth = static_cast<int>(number);
        setup.windowHeight = static_cast<int>(second);
        o.windowGiven = true;
    } else if (flag == "--kinds") {
        if (value != "doubles" && value != "game") {
            err << "--kinds is doubles or game\n";
            return false;
        }
        setup.kinds = value == "game" ? eReplayKinds::Game : eReplayKinds::Doubles;
    } else if (flag == "--talk") {
        if (value != "none" && value != "game") {
            err << "--talk is none or game\n";
            return false;
        }
        setup.gameTalk = value == "game";
    } else {
        err << "unknown option " << flag << "\n" << kUsage;
        return false;
    }
    return true;
}

bool ParseOptions(const std::vector<std::string>& args, stToolOptions& o, std::ostream& err) {
    for (size_t i = 0; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) {
            err << "missing value after " << args[i] << "\n" << kUsage;
            return false;
        }
        if (!ParseOption(args[i], args[i + 1], o, err)) return false;
    }
    if (o.setup.dataDir.empty() || o.inputPath.empty() || o.frames < 0) {
        err << kUsage;
        return false;
    }
    if (o.pngDir.empty() && (o.every > 0 || o.windowGiven)) {
        err << "--every and --window go with --png\n";
        return false;
    }
    return true;
}

// The input script: a regular file, or a pipe for a script made on the fly; anything longer than
// kMaxReplayInputBytes is refused rather than read without end.
bool ReadInputScript(const std::string& path, std::string& text, std::ostream& err) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) {
        err << "cannot read " << path << "\n";
        return false;
    }
    if (!fs::is_regular_file(status) && !fs::is_fifo(status)) {
        const char* what = "";
        if (fs::is_directory(status)) what = " (a folder)";
        if (fs::is_character_file(status) || fs::is_block_file(status)) what = " (a device)";
        err << "--input " << path << " is not a regular file" << what << "\n";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << "cannot read " << path << "\n";
        return false;
    }
    text.clear();
    std::vector<char> chunk(size_t{1} << 16);
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
        text.append(chunk.data(), static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxReplayInputBytes) {
            err << "--input " << path << " is longer than " << kMaxReplayInputBytes << " bytes\n";
            return false;
        }
    }
    if (in.bad()) {
        err << "cannot read " << path << "\n";
        return false;
    }
    return true;
}

std::string PictureName(const std::string& folder, long long frame) {
    char name[32];
    std::snprintf(name, sizeof name, "%06lld.png", frame);
    return (std::filesystem::path(folder) / name).string();
}

// A picture folder that cannot be written would otherwise fail the run after its last frame,
// however long it ran: the last frame's picture is tried once before the first frame runs.
bool MakePictureFolder(const stToolOptions& o, std::ostream& err) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(o.pngDir, ec);
    if (!fs::is_directory(o.pngDir, ec)) {
        err << "cannot make the folder " << o.pngDir << "\n";
        return false;
    }
    if (o.frames == 0) return true;
    const std::string probe = PictureName(o.pngDir, o.frames);
    const bool existed = fs::exists(fs::symlink_status(probe, ec));
    const bool writable = static_cast<bool>(std::ofstream(probe, std::ios::binary | std::ios::app));
    if (!existed) fs::remove(probe, ec);
    if (!writable) {
        err << "cannot write pictures into " << o.pngDir << " (" << fs::path(probe).filename().string()
            << " cannot be written)\n";
        return false;
    }
    return true;
}

int Run(const stToolOptions& o, const std::vector<ButtonMask>& input, std::ostream& out, std::ostream& err) {
    ReplayRun run;
    std::string error;
    if (!run.Start(o.setup, &error)) {
        err << error << "\n";
        return kRunError;
    }
    for (long long f = 0; f < o.frames; ++f) {
        // A quit signal ends the run as it ends the game; the state so far still goes out.
        if (DxQuitRequested()) {
            err << "stopped by a quit signal after " << f << " of " << o.frames << " frames\n";
            out << run.FinalStateJson() << "\n";
            return kRunError;
        }
        const ButtonMask held = static_cast<size_t>(f) < input.size() ? input[static_cast<size_t>(f)] : 0;
        const ReplayFrame frame = run.Step(held);
        out << FormatReplayLine(frame) << "\n";
        if (o.setup.pictures && ((o.every > 0 && frame.frame % o.every == 0) || f + 1 == o.frames)) {
            const std::string path = PictureName(o.pngDir, frame.frame);
            if (!WriteFramePng(path)) {
                err << "cannot write " << path << "\n";
                return kRunError;
            }
        }
    }
    out << run.FinalStateJson() << "\n";
    return 0;
}

}  // namespace

int RunReplayTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    stToolOptions o;
    if (!ParseOptions(args, o, err)) return kUsageError;
    o.setup.pictures = !o.pngDir.empty();
    if (o.setup.pictures && !MakePictureFolder(o, err)) return kRunError;
    std::string text, error;
    std::vector<ButtonMask> input;
    if (!ReadInputScript(o.inputPath, text, err)) return kRunError;
    if (!ParseReplayInput(text, input, &error)) {
        err << o.inputPath << ": " << error << "\n";
        return kRunError;
    }
    return Run(o, input, out, err);
}

}  // namespace replay
