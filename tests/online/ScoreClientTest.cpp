/*
 * Tests the three asynchronous score clients against the local fake server from OnlineTest. Start
 * sends a one-time token request, then the client's own request; Poll reports the end, after which
 * GetResult and GetOutput are read. Replies are queued per request with InjectFault, and the tests
 * check the result each reply maps to and how many requests reached the server: -1000 for status
 * 500 or no usable address, -2000 for bodies that do not parse, -3000 for a missing or non-integer
 * ret, and -4000 for a missing field. Further tests cover the address lookup, concurrent clients,
 * release while busy, input locking and percent encoding.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/text/CharCode.h"
#include "online/ScoreClients.h"
#include "platform/DxSystem.h"
#include "support/OnlineFixture.h"

namespace {

using fakescore::eFault;
using fakescore::stFault;
using namespace Network;

// Adds a helper that runs one client from Start to its end, using the server and WaitUntil of
// OnlineTest.
class ScoreClientTest : public OnlineTest {
protected:
    // Starts the request and polls it to its end (bounded: every request is capped at 16 s).
    bool RunToEnd(IAsyncClient& client) {
        // Start returns false when the client is already busy (see StartPollAndConcurrentClients);
        // there is then nothing of this call to poll.
        if (!client.Start()) return false;
        // WaitUntil is true once Poll reports the end and false when its own wait runs out, which
        // the callers' ASSERT_TRUE turns into a failure.
        return WaitUntil([&] { return client.Poll(); });
    }
};

enum class eKind { NameSet, ScoreSet, GetRanking };

// Gives each kind the least input its request needs: a name for the name set and a UUID for the
// other two. GetRanking leaves the switch by break, so every path returns a client.
std::unique_ptr<IAsyncClient> MakeClient(eKind kind) {
    switch (kind) {
        case eKind::NameSet: {
            auto client = std::make_unique<ClientNameSet>();
            client->GetInputForSet().m_Name = u"name";
            return client;
        }
        case eKind::ScoreSet: {
            auto client = std::make_unique<ClientScoreSet>();
            client->GetInputForSet().m_Uuid = u"11-11";
            return client;
        }
        case eKind::GetRanking:
            break;
    }
    auto client = std::make_unique<ClientGetRanking>();
    client->GetInputForSet().m_Uuid = u"11-11";
    return client;
}

// Each injected reply is queued in order, so the first applies to the token request and the second
// to the client's own request. A case with one reply ends at the token, so only one request is
// counted. For example, "token ret 5" returns 5 without a second request, and "ret passed through"
// hands the server's -7 back unchanged.
TEST_F(ScoreClientTest, RepliesEndInTheirResults) {
    const stFault normal{eFault::Normal};
    auto raw = [](const char* body) { return stFault{eFault::RawBody, 200, body}; };
    struct stCase {
        const char* name;
        eKind kind;
        std::vector<stFault> replies;  // for the token request, then the request itself
        // The expected GetResult value.
        int result;
        // How many requests this case should add on the server.
        int requests;
    };
    const stCase cases[] = {
        {"token ret 5", eKind::NameSet, {raw("{\"ret\":5}")}, 5, 1},
        {"token ret 5", eKind::ScoreSet, {raw("{\"ret\":5}")}, 5, 1},
        {"token ret 5", eKind::GetRanking, {raw("{\"ret\":5}")}, 5, 1},
        {"token without a string token", eKind::GetRanking, {raw("{\"ret\":0,\"token\":7}")}, -4000, 1},
        {"token not JSON", eKind::GetRanking, {raw("OK")}, -2000, 1},
        {"reply OK", eKind::GetRanking, {normal, raw("OK")}, -2000, 2},
        {"empty reply", eKind::GetRanking, {normal, raw("")}, -2000, 2},
        {"reply array", eKind::GetRanking, {normal, raw("[1,2]")}, -3000, 2},
        {"ret string", eKind::NameSet, {normal, raw("{\"ret\":\"0\"}")}, -3000, 2},
        {"ret fraction", eKind::NameSet, {normal, raw("{\"ret\":0.5}")}, -3000, 2},
        {"ret exponent", eKind::NameSet, {normal, raw("{\"ret\":1e3}")}, -3000, 2},
        {"ret beyond 32 bits", eKind::NameSet, {normal, raw("{\"ret\":4294967296}")}, -3000, 2},
        {"ret missing", eKind::ScoreSet, {normal, raw("{}")}, -3000, 2},
        {"ret passed through", eKind::ScoreSet, {normal, raw("{\"ret\":-7}")}, -7, 2},
        {"name set without UUID", eKind::NameSet, {normal, raw("{\"ret\":0}")}, -4000, 2},
        {"ranking without my_ranking",
         eKind::GetRanking,
         {normal, raw("{\"ret\":0,\"ranking\":[]}")},
         -4000,
         2},
        {"ranking empty",
         eKind::GetRanking,
         {normal, raw("{\"ret\":0,\"my_ranking\":[],\"ranking\":[]}")},
         0,
         2},
        {"token status 500", eKind::GetRanking, {stFault{eFault::Status, 500, "{\"ret\":0}"}}, -1000, 1},
        {"request status 500",
         eKind::ScoreSet,
         {normal, stFault{eFault::Status, 500, "{\"ret\":0}"}},
         -1000,
         2},
        {"number beyond a double", eKind::GetRanking, {normal, raw("{\"ret\":1e999}")}, -2000, 2},
        {"token number beyond a double", eKind::NameSet, {raw("{\"ret\":0,\"token\":-1e999}")}, -2000, 1},
        {"deep nesting",
         eKind::GetRanking,
         {normal, stFault{eFault::RawBody, 200, std::string(100000, '[')}},
         -2000,
         2},
    };
    for (const auto& c : cases) {
        for (const auto& reply : c.replies) m_server.InjectFault(1, reply);
        // The server is shared by all cases, so requests are counted as the difference from
        // before.
        const int before = m_server.TotalRequests();
        auto client = MakeClient(c.kind);
        ASSERT_TRUE(RunToEnd(*client)) << c.name;
        EXPECT_EQ(client->GetResult(), c.result) << c.name;
        EXPECT_EQ(m_server.TotalRequests() - before, c.requests) << c.name;
    }
}

// The own entry has two texts and five values. Its last value, 4294967297, is 2^32 + 1, and 1 is
// expected: its low 32 bits. The third ranking row has five fields where the others have six, and
// it is not among the rows. The escaped bytes are the UTF-8 of the name checked at index 1.
TEST_F(ScoreClientTest, RankingRowsAndOwnEntry) {
    m_server.InjectFault(1, stFault{eFault::Normal});
    m_server.InjectFault(1, stFault{eFault::RawBody, 200,
                                    "{\"ret\":0,\"my_ranking\":[\"me\",\"x\",3,4,5,6,4294967297],"
                                    "\"ranking\":[[\"a\",0,900,9,40,1],[\"\xE3\x83\x86\",1,800,8,30,2],"
                                    "[\"c\",2,700,7,20]]}"});
    ClientGetRanking client;
    ASSERT_TRUE(RunToEnd(client));
    EXPECT_EQ(client.GetResult(), 2);
    const auto& out = client.GetOutput();
    EXPECT_EQ(out.m_MyText1, u"me");
    EXPECT_EQ(out.m_MyText2, u"x");
    EXPECT_EQ(out.m_MyValues, (std::array<int, 5>{3, 4, 5, 6, 1}));
    ASSERT_EQ(out.m_Rows.size(), 2u);
    EXPECT_EQ(out.m_Rows[0].m_Name, u"a");
    EXPECT_EQ(out.m_Rows[0].m_Score, 900);
    EXPECT_EQ(out.m_Rows[1].m_Name, u"テ");
    EXPECT_EQ(out.m_Rows[1].m_Place, 1);
    EXPECT_EQ(out.m_Rows[1].m_StickStyle, 2);
}

// The name holds characters that are reserved in a query, which must arrive percent-encoded as the
// last parameter after the leading token parameter. Each client sends two requests (token, then
// its own), so the count goes 2 and then 4.
TEST_F(ScoreClientTest, NameArrivesExactlyAndScoresRoundTrip) {
    const std::u16string name = u"a&b=c d%テスト";
    ClientNameSet nameSet;
    nameSet.GetInputForSet().m_Name = name;
    ASSERT_TRUE(RunToEnd(nameSet));
    ASSERT_EQ(nameSet.GetResult(), 0);
    const std::u16string uuid = nameSet.GetOutput().m_Uuid;
    EXPECT_FALSE(uuid.empty());
    auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    const std::string& query = requests[1].query;
    const std::string encoded = "&name=a%26b%3Dc%20d%25%E3%83%86%E3%82%B9%E3%83%88";
    ASSERT_GE(query.size(), encoded.size());
    EXPECT_EQ(query.substr(query.size() - encoded.size()), encoded) << query;
    EXPECT_EQ(query.rfind("token=", 0), 0u) << query;

    ClientScoreSet scoreSet;
    scoreSet.GetInputForSet().m_Uuid = uuid;
    scoreSet.GetInputForSet().m_Records.push_back(ScoreRecord{123456, 12, 35, 2});
    ASSERT_TRUE(RunToEnd(scoreSet));
    EXPECT_EQ(scoreSet.GetResult(), 0);
    requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[3].method, "POST");
    // One record becomes one inner JSON array, its fields in ScoreRecord order; with no records
    // the body is "[]".
    EXPECT_EQ(requests[3].body, "[[123456,12,35,2]]");
    EXPECT_EQ(requests[3].Header("Content-Type"), "application/json");

    ClientScoreSet empty;
    empty.GetInputForSet().m_Uuid = u"11-11";
    ASSERT_TRUE(RunToEnd(empty));
    EXPECT_EQ(m_server.Requests().back().body, "[]");

    // A higher score from another player comes first, so the name set above is at index 1 with
    // place 1. The rows here count from 0.
    m_server.AddScore(fakescore::stFakeScore{"other", "zed", 999999, 1, 1, 0});
    ClientGetRanking ranking;
    ranking.GetInputForSet().m_Uuid = uuid;
    ASSERT_TRUE(RunToEnd(ranking));
    ASSERT_EQ(ranking.GetResult(), 0);
    const auto& rows = ranking.GetOutput().m_Rows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].m_Name, u"zed");
    EXPECT_EQ(rows[1].m_Name, name);
    EXPECT_EQ(rows[1].m_Place, 1);
    EXPECT_EQ(rows[1].m_Score, 123456);
    EXPECT_EQ(ranking.GetOutput().m_MyText1, name);
}

// With the variable unset and no address file in the executable's folder, an empty setting (the
// variable stays unset), a non-HTTP scheme and a non-address all end in -1000 without any request.
TEST_F(ScoreClientTest, NoAddressSendsNothing) {
    unsetenv("GAME_SCORE_SERVER_URL");
    DxOverrideModulePath(Utf8ToUtf16((TempDir() / "game").string()));
    for (const char* setting : {"", "ftp://127.0.0.1/Sorbanet/", "not an address"}) {
        if (*setting) setenv("GAME_SCORE_SERVER_URL", setting, 1);
        ClientGetRanking client;
        ASSERT_TRUE(RunToEnd(client));
        EXPECT_EQ(client.GetResult(), -1000) << setting;
    }
    EXPECT_EQ(m_server.TotalRequests(), 0);
}

// The executable's folder is TempDir(), and the address file beside it holds the base URL without
// its trailing slash on a CRLF-ended first line. The second line is not read. The ranking request
// still reaches ranking_get.php, so the slash was added back.
TEST_F(ScoreClientTest, AddressFileBesideTheExecutableGainsItsSlash) {
    unsetenv("GAME_SCORE_SERVER_URL");
    DxOverrideModulePath(Utf8ToUtf16((TempDir() / "game").string()));
    std::string base = m_server.BaseUrl();
    base.pop_back();
    { std::ofstream(TempDir() / "ScoreServerURL.dat") << base << "\r\nignored\n"; }
    ClientGetRanking client;
    ASSERT_TRUE(RunToEnd(client));
    EXPECT_EQ(client.GetResult(), 0);
    EXPECT_EQ(m_server.Count("ranking_get.php"), 1);
}

// Poll is true on a client that never started and stays true after the end. A 300 ms stall keeps
// busy in flight, so its second Start is refused. The token count of 4 is one each for busy, a, b
// and c.
TEST_F(ScoreClientTest, StartPollAndConcurrentClients) {
    ClientGetRanking idle;
    EXPECT_TRUE(idle.Poll());

    m_server.InjectFault(1, stFault{eFault::StallBeforeHeaders, 200, "", 300});
    ClientGetRanking busy;
    ASSERT_TRUE(busy.Start());
    EXPECT_FALSE(busy.Start());
    ASSERT_TRUE(WaitUntil([&] { return busy.Poll(); }));
    EXPECT_EQ(busy.GetResult(), 0);
    EXPECT_TRUE(busy.Poll());

    ClientNameSet a;
    ClientScoreSet b;
    ClientGetRanking c;
    a.GetInputForSet().m_Name = u"x";
    b.GetInputForSet().m_Uuid = u"11-11";
    c.GetInputForSet().m_Uuid = u"11-11";
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(b.Start());
    ASSERT_TRUE(c.Start());
    ASSERT_TRUE(WaitUntil([&] { return a.Poll() && b.Poll() && c.Poll(); }));
    EXPECT_EQ(a.GetResult(), 0);
    EXPECT_EQ(b.GetResult(), 0);
    EXPECT_EQ(c.GetResult(), 0);
    EXPECT_EQ(m_server.Count("get_onetime_token.php"), 4);
}

TEST_F(ScoreClientTest, ReleasedClientWaitsForItsRequest) {
    // The check below needs at least 500 ms of this 600 ms stall to have passed by the end of the
    // block.
    m_server.InjectFault(1, stFault{eFault::StallBeforeHeaders, 200, "", 600});
    const auto start = std::chrono::steady_clock::now();
    {
        // The block's end drops the only owner while the token request is still stalled.
        auto client = std::make_shared<ClientGetRanking>();
        client->GetInputForSet().m_Uuid = u"11-11";
        ASSERT_TRUE(client->Start());
    }
    // The last owner let go while the token request stalled: the release waited for the
    // whole request, which went on to the ranking with the members still whole.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    // A single ranking request shows the stalled request was carried to its end and not cut off.
    EXPECT_EQ(m_server.Count("ranking_get.php"), 1);
}

// While the input is locked, GetInputForSet throws std::runtime_error; unlocking allows it again.
TEST_F(ScoreClientTest, InputIsLockedOnlyOnRequest) {
    ClientNameSet client;
    client.LockInput();
    EXPECT_THROW(client.GetInputForSet(), std::runtime_error);
    client.UnlockInput();
    EXPECT_NO_THROW(client.GetInputForSet());
}

// Only ASCII letters, digits and - . _ ~ stay as they are. Every other UTF-8 byte becomes %XX in
// upper-case hex, including space and DEL (0x7F); é (U+00E9) is the two bytes C3 A9.
TEST_F(ScoreClientTest, PercentEncodingKeepsOnlyUnreservedBytes) {
    EXPECT_EQ(PercentEncodeUtf8(u"AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(PercentEncodeUtf8(u"/?#+ \x7f"), "%2F%3F%23%2B%20%7F");
    EXPECT_EQ(PercentEncodeUtf8(u"\u00e9"), "%C3%A9");
    // A pair becomes one four-byte character; a lone surrogate the replacement character.
    EXPECT_EQ(PercentEncodeUtf8(u"\U0001F600"), "%F0%9F%98%80");
    EXPECT_EQ(PercentEncodeUtf8(std::u16string(1, char16_t(0xD800))), "%EF%BF%BD");
}

}  // namespace
