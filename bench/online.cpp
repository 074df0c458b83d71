// The score-server clients against the local fake server on loopback.
// - Poll with a request pending, as a share of the 16.67 ms frame (goal below 0.01%).
// - A whole ClientGetRanking (token, then ranking, JSON read) against two plain libcurl GETs
//   of the same addresses in the same run (goal at most 1.3x).
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "FilesBenchRatio.h"
#include "fakescore/FakeScoreServer.h"
#include "online/Http.h"
#include "online/ScoreClients.h"
#include "platform/TextCodec.h"
#include "platform/Log.h"

namespace {

fakescore::FakeScoreServer& Server() {
    static fakescore::FakeScoreServer* server = [] {
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        auto* s = new fakescore::FakeScoreServer();
        if (!s->Start()) std::abort();
        setenv("GAME_SCORE_SERVER_URL", s->BaseUrl().c_str(), 1);
        for (uint32_t i = 0; i < 50; ++i)
            s->AddScore({"u" + std::to_string(i), "player", 1000 * i, 5, 30, i % 5});
        return s;
    }();
    return *server;
}

void BM_PollPending(benchmark::State& state) {
    SetLogLevel(eLogLevel::Warning);
    Server().InjectFault(1, fakescore::stFault(fakescore::eFault::StallBeforeHeaders, 200, "", 1500));
    Network::ClientGetRanking client;
    client.GetInputForSet().m_Uuid = u"11-11";
    if (!client.Start()) {
        state.SkipWithError("no worker");
        return;
    }
    int64_t pending = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const bool done = client.Poll();
        benchmark::DoNotOptimize(done);
        pending += done ? 0 : 1;
    }
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    state.counters["percent_of_frame"] = ns / static_cast<double>(state.iterations()) / 16.667e6 * 100.0;
    state.counters["pending_share"] = static_cast<double>(pending) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PollPending)->MinTime(0.3)->UseRealTime();

void BM_ClientGetRanking(benchmark::State& state) {
    SetLogLevel(eLogLevel::Warning);
    Server();
    for (auto _ : state) {
        Network::ClientGetRanking client;
        client.GetInputForSet().m_Uuid = u"11-11";
        client.Start();
        // The game polls once a frame; here the main thread only leaves the cores to the
        // worker and the server between polls.
        while (!client.Poll()) std::this_thread::sleep_for(std::chrono::microseconds(20));
        if (client.GetResult() != 0) state.SkipWithError("request failed");
    }
}
BENCHMARK(BM_ClientGetRanking)->Unit(benchmark::kMicrosecond)->UseRealTime();

size_t Collect(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

std::string PlainGet(const std::string& url, benchmark::State& state) {
    std::string body;
    CURL* h = curl_easy_init();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
    if (curl_easy_perform(h) != CURLE_OK) state.SkipWithError("request failed");
    curl_easy_cleanup(h);
    return body;
}

// The same two requests with nothing but libcurl on the calling thread: a handle per
// request, the token cut out of its reply and used for the ranking, the bodies collected.
void BM_TwoPlainCurlGets(benchmark::State& state) {
    const std::string base = Server().BaseUrl();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    for (auto _ : state) {
        const std::string reply = PlainGet(base + "get_onetime_token.php", state);
        const size_t start = reply.find("\"token\":\"") + 9;
        const std::string token = reply.substr(start, reply.find('"', start) - start);
        const std::string ranking = PlainGet(base + "ranking_get.php?token=" + token + "&UUID=11-11", state);
        if (ranking.find("\"ret\":0") == std::string::npos) state.SkipWithError("ranking refused");
        benchmark::DoNotOptimize(ranking);
    }
}
BENCHMARK(BM_TwoPlainCurlGets)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The breakdown: the same two requests through HttpGet on the calling thread (no worker,
// no JSON reading), to tell the HTTP layer's share from the worker's.
void BM_HttpGetPairOnCallerThread(benchmark::State& state) {
    const std::u16string base = Utf8ToUtf16(Server().BaseUrl());
    for (auto _ : state) {
        std::u16string token;
        Network::GetOnetimeToken(base, token);
        auto body = HttpGet(base + u"ranking_get.php?token=" + token + u"&UUID=11-11", 2000, 2000, 1);
        benchmark::DoNotOptimize(body);
    }
}
BENCHMARK(BM_HttpGetPairOnCallerThread)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The other share: starting and ending one worker the way every request does, with no work.
void BM_EmptyWorker(benchmark::State& state) {
    for (auto _ : state) std::async(std::launch::async, [] {}).get();
}
BENCHMARK(BM_EmptyWorker)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    const int result = filesbench::RunWithRatios(
        argc, argv,
        {{"BM_TwoPlainCurlGets/real_time", "BM_ClientGetRanking/real_time"},
         {"BM_TwoPlainCurlGets/real_time", "BM_HttpGetPairOnCallerThread/real_time"}});
    Server().Stop();
    return result;
}
