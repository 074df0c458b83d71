// fake-score-server --port N [--prefix /Sorbanet/] [--version TEXT]
// A local score server for trying the game's online ranking and version check by hand:
// start it, then run the game with GAME_SCORE_SERVER_URL=http://127.0.0.1:N/Sorbanet/ (and,
// for the version check, an "UpdateURL.dat" holding http://127.0.0.1:N/version).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <chrono>
#include <thread>

#include "fakescore/FakeScoreServer.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

int Usage() {
    std::fprintf(stderr, "usage: fake-score-server --port N [--prefix /Sorbanet/] [--version TEXT]\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    int port = -1;
    std::string prefix = "/Sorbanet/";
    std::string version;
    bool haveVersion = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return Usage();
        if (arg == "--port") {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (!end || *end != '\0' || value < 1 || value > 65535) return Usage();
            port = static_cast<int>(value);
        } else if (arg == "--prefix") {
            prefix = argv[++i];
        } else if (arg == "--version") {
            version = argv[++i];
            haveVersion = true;
        } else {
            return Usage();
        }
    }
    if (port < 0) return Usage();

    fakescore::FakeScoreServer server(prefix);
    if (haveVersion) server.SetVersionText(version + "\n");
    if (!server.Start(port)) {
        std::fprintf(stderr, "fake-score-server: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("fake-score-server: %s (version at %s); Ctrl+C ends it\n", server.BaseUrl().c_str(),
                server.VersionUrl().c_str());
    std::fflush(stdout);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Stop();
    std::printf("fake-score-server: %d requests served\n", server.TotalRequests());
    return 0;
}
