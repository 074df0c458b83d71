#pragma once
// Fixture of the online tests: a fake score server on an ephemeral loopback port, the
// address setting pointing at it, and no proxy between them.
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "fakescore/FakeScoreServer.h"
#include "support/HeadlessTest.h"

class OnlineTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        ASSERT_TRUE(m_server.Start());
        setenv("GAME_SCORE_SERVER_URL", m_server.BaseUrl().c_str(), 1);
    }
    void TearDown() override {
        m_server.Stop();
        unsetenv("GAME_SCORE_SERVER_URL");
        HeadlessTest::TearDown();
    }

    // A loopback port that nothing listens on (bound once, then released).
    static int UnusedPort() {
        fakescore::FakeScoreServer probe;
        if (!probe.Start()) return 1;
        const int port = probe.Port();
        probe.Stop();
        return port;
    }

    // Polls until the condition holds or the bound passes; true when it held.
    template <typename Condition>
    static bool WaitUntil(Condition&& condition, std::chrono::milliseconds bound = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    fakescore::FakeScoreServer m_server;
};
