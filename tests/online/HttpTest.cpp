/*
 * Drives HttpGet, HttpPost and cUrlParts against the fake score server that OnlineTest runs on the
 * loopback address. Before a call, a test injects a fault into that server, then checks either the
 * body that comes back or the Exception that is thrown. Every failure case must carry code 5 and
 * the URL that was asked for, and must end within a time cap worked out from the call's connect
 * timeout, transfer timeout and retry count. The server's request count shows that refused URLs
 * never reach it, and its recorded requests show the headers that were sent.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/text/CharCode.h"
#include "online/Http.h"
#include "support/OnlineFixture.h"

namespace {

using fakescore::eFault;
using fakescore::stFault;

class HttpTest : public OnlineTest {
protected:
    // Builds a loopback URL on the fake server's port, in UTF-16 as HttpGet takes it.
    std::u16string Url(const std::string& path) const {
        return Utf8ToUtf16("http://127.0.0.1:" + std::to_string(m_server.Port()) + path);
    }
    static std::string Text(const std::vector<uint8_t>& bytes) {
        return std::string(bytes.begin(), bytes.end());
    }
};

// The three numbers are the connect timeout in ms, the transfer timeout in ms and the retry count,
// as the failure cases below name them.
TEST_F(HttpTest, BodiesArriveWhole) {
    const std::string hundred(100, 'x');
    m_server.InjectFault(1, stFault{eFault::RawBody, 200, hundred});
    EXPECT_EQ(Text(HttpGet(Url("/a"), 2000, 2000, 1)), hundred);

    // A chunked reply comes back as the one body the server sent in pieces.
    m_server.InjectFault(1, stFault{eFault::Chunked30000});
    EXPECT_EQ(Text(HttpGet(Url("/a"), 2000, 2000, 1)), fakescore::ChunkedPattern());

    // The largest body allowed still arrives.
    const std::string mebibyte(1u << 20, 'm');
    // 1 << 20 = 1048576 bytes is accepted; the failure cases show that one byte more throws.
    m_server.InjectFault(1, stFault{eFault::RawBody, 200, mebibyte});
    EXPECT_EQ(HttpGet(Url("/a"), 2000, 2000, 1).size(), mebibyte.size());
}

TEST_F(HttpTest, FailuresThrowCodeFiveWithinTheirCap) {
    struct stCase {
        const char* name;
        stFault fault;
        int connectMs, transferMs, retries;
    };
    const stCase cases[] = {
        // A cut "42" must never read as "4".
        {"cut body", {eFault::ShortBody, 200, "42"}, 2000, 2000, 1},
        {"404 with a body", {eFault::Status, 404, "{\"ret\":0}"}, 2000, 2000, 1},
        {"500 with a body", {eFault::Status, 500, "{\"ret\":0}"}, 2000, 2000, 1},
        {"stall before the headers", {eFault::StallBeforeHeaders, 200, "", 30000}, 2000, 2000, 1},
        {"stall mid-body", {eFault::StallMidBody, 200, std::string(2000, 'b'), 30000}, 1000, 500, 0},
        {"body over 1 MiB", {eFault::RawBody, 200, std::string((1u << 20) + 1, 'o')}, 2000, 2000, 1},
        {"close without reply", {eFault::Close}, 2000, 2000, 1},
    };
    for (const auto& c : cases) {
        m_server.InjectFault(1, c.fault);
        const std::u16string url = Url("/fail");
        const auto start = std::chrono::steady_clock::now();
        try {
            HttpGet(url, c.connectMs, c.transferMs, c.retries);
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.m_Code, 5) << c.name;
            EXPECT_EQ(e.m_Url, url) << c.name;
        }
        // Each connect attempt may use its whole timeout, plus two transfer timeouts and 2000 ms
        // of slack. The mid-body stall gets 1000 * 1 + 2 * 500 + 2000 = 4000 ms while the server
        // stalls for 30000; the other rows get 2000 * 2 + 4000 + 2000 = 10000 ms.
        const auto cap = std::chrono::milliseconds(c.connectMs * (c.retries + 1) + 2 * c.transferMs + 2000);
        EXPECT_LT(std::chrono::steady_clock::now() - start, cap) << c.name;
    }
}

// A refused connect, a rejected scheme, an empty host and a user part in the URL must all fail
// without sending anything to the served port.
TEST_F(HttpTest, UnusedPortAndForeignSchemesThrow) {
    const std::string port = std::to_string(UnusedPort());
    const std::string served = std::to_string(m_server.Port());
    const char* const urls[] = {"http://127.0.0.1:PORT/x",  "file:///etc/passwd",
                                "ftp://127.0.0.1:SERVED/x", "gopher://127.0.0.1:SERVED/x",
                                "http:///nohost",           "http://user@127.0.0.1:SERVED/x"};
    for (std::string url : urls) {
        // PORT becomes the unused port and SERVED the fake server's port, so only the first URL
        // aims at a closed port.
        if (url.find("PORT") != std::string::npos) url.replace(url.find("PORT"), 4, port);
        if (url.find("SERVED") != std::string::npos) url.replace(url.find("SERVED"), 6, served);
        EXPECT_THROW(HttpGet(Utf8ToUtf16(url), 1000, 500, 1), Exception) << url;
    }
    EXPECT_EQ(m_server.TotalRequests(), 0);
}

TEST_F(HttpTest, SecureSchemeInAnyCaseNeverGoesOutInClear) {
    for (const char* scheme : {"HTTPS", "https", "HtTpS"}) {
        const std::u16string url =
            Utf8ToUtf16(std::string(scheme) + "://127.0.0.1:" + std::to_string(m_server.Port()) + "/v");
        // Upper, lower and mixed case are all taken as the secure scheme.
        EXPECT_THROW(HttpGet(url, 1000, 500, 0), Exception) << scheme;
    }
    // The TLS greeting is not a request the plain server can read.
    EXPECT_EQ(m_server.TotalRequests(), 0);
}

// One GET and one POST both send the agent string exactly as spelled and the two no-cache headers;
// the POST sends its content type and its body unchanged, and the GET sends no body.
TEST_F(HttpTest, ServerSeesTheAgentTheNoCacheHeadersAndThePostBody) {
    HttpGet(Url("/version"), 2000, 2000, 1);
    const std::string body = "[[1,2,3,4]]";
    HttpPost(Url("/version"), u"application/json", std::vector<uint8_t>(body.begin(), body.end()));
    const auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& r : requests) {
        EXPECT_EQ(r.Header("User-Agent"), "Version Cheacker");
        EXPECT_EQ(r.Header("Cache-Control"), "no-cache");
        EXPECT_EQ(r.Header("Pragma"), "no-cache");
    }
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_TRUE(requests[0].body.empty());
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].Header("Content-Type"), "application/json");
    EXPECT_EQ(requests[1].body, body);
}

TEST_F(HttpTest, UrlPartsSplitSchemeHostPortAndPath) {
    struct stCase {
        const char16_t* url;
        const char16_t* scheme;
        const char16_t* host;
        uint16_t port;
        const char16_t* path;
    };
    // The scheme is lower-cased but the host keeps its case, and a missing port becomes 80 or 443
    // by scheme. A missing path becomes "/", also in front of a bare query; a fragment is dropped,
    // and a bracketed IPv6 host keeps its brackets. Port 99999, port 0 and text with no scheme
    // leave every part empty and the port at 0.
    const stCase cases[] = {
        {u"http://example.org/a?b=c", u"http", u"example.org", 80, u"/a?b=c"},
        {u"HTTPS://Example.org", u"https", u"Example.org", 443, u"/"},
        {u"http://127.0.0.1:8080?x", u"http", u"127.0.0.1", 8080, u"/?x"},
        {u"http://[::1]:9/p#frag", u"http", u"[::1]", 9, u"/p"},
        {u"http://host:99999/", u"", u"", 0, u""},
        {u"http://host:0/", u"", u"", 0, u""},
        {u"no scheme", u"", u"", 0, u""},
    };
    for (const auto& c : cases) {
        cUrlParts parts;
        parts.Parse(c.url);
        EXPECT_EQ(parts.m_Scheme, c.scheme) << Utf16ToUtf8(c.url);
        EXPECT_EQ(parts.m_Host, c.host) << Utf16ToUtf8(c.url);
        EXPECT_EQ(parts.m_Port, c.port) << Utf16ToUtf8(c.url);
        EXPECT_EQ(parts.m_Path, c.path) << Utf16ToUtf8(c.url);
    }
}

}  // namespace
