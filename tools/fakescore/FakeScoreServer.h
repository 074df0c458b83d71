#pragma once
// A local stand-in for the score server, for the tests (run in-process) and for maintainers
// (the fake-score-server program). It listens on 127.0.0.1 only and serves, under a prefix
// ("/Sorbanet/" by default), the four endpoints of the game's protocol, and "/version" with
// a settable text. Every request is recorded; faults can be injected for the next requests.
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace fakescore {

struct stRecordedRequest {
    std::string method;
    std::string path;   // decoded path, without the query
    std::string query;  // the raw query as sent, without "?"
    std::multimap<std::string, std::string> headers;
    std::string body;

    // The first value of the header (names compared without case); empty when absent.
    std::string Header(const std::string& name) const;
};

enum class eFault {
    Normal,              // the usual answer (to fault a later request only)
    Status,              // `status` with `body`
    RawBody,             // 200 with `body` as it is
    Chunked30000,        // 200, 30000 bytes in chunks without Content-Length
    ShortBody,           // 200 whose Content-Length is 50 above `body`, then the connection closes
    StallBeforeHeaders,  // waits `stallMs`, then answers as usual
    StallMidBody,        // sends half of `body`, waits `stallMs`, sends the rest
    Close,               // closes the connection without any reply
};

struct stFault {
    stFault(eFault kind_ = eFault::Status, int status_ = 500, std::string body_ = std::string(), int stallMs_ = 10000)
        : kind(kind_), status(status_), body(std::move(body_)), stallMs(stallMs_) {}
    eFault kind;
    int status;
    std::string body;
    int stallMs;
};

// One row of the fake ranking.
struct stFakeScore {
    std::string uuid;
    std::string name;
    uint32_t score = 0, level = 0, maxTension = 0, stickStyle = 0;
};

// The bytes of the Chunked30000 fault.
std::string ChunkedPattern();

class FakeScoreServer {
public:
    explicit FakeScoreServer(std::string prefix = "/Sorbanet/");
    ~FakeScoreServer();
    FakeScoreServer(const FakeScoreServer&) = delete;
    FakeScoreServer& operator=(const FakeScoreServer&) = delete;

    // Listens on 127.0.0.1:port (0: an ephemeral port). False when the port cannot be bound.
    bool Start(int port = 0);
    // Ends every stall and the server; waits for its threads.
    void Stop();
    int Port() const { return m_port; }
    // "http://127.0.0.1:<port><prefix>"
    std::string BaseUrl() const;
    // "http://127.0.0.1:<port>/version"
    std::string VersionUrl() const;

    // The next `count` requests (any path) get this fault instead of the usual answer.
    void InjectFault(int count, const stFault& fault);
    void SetVersionText(const std::string& text);
    void AddScore(const stFakeScore& row);

    std::vector<stRecordedRequest> Requests() const;
    int TotalRequests() const;
    // Requests to one endpoint: "get_onetime_token.php", "name_init.php", "score_set.php",
    // "ranking_get.php" or "/version".
    int Count(const std::string& endpoint) const;

private:
    void Handle(const httplib::Request& request, httplib::Response& response);
    void Serve(const std::string& endpoint, const httplib::Request& request, httplib::Response& response);
    bool TakeFault(stFault& fault);
    // Waits up to ms, less when the server stops. False when it stopped.
    bool Stall(int ms);
    std::string NewToken();
    bool UseToken(const std::string& token);

    std::string m_prefix;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stopping = false;
    std::vector<stRecordedRequest> m_requests;
    std::map<std::string, int> m_counts;
    std::vector<stFault> m_faults;  // one entry per request still to fault, in order
    std::string m_versionText = "0\n";
    std::vector<std::string> m_tokens;
    std::map<std::string, std::string> m_names;  // uuid -> name
    std::vector<stFakeScore> m_scores;
    uint64_t m_serial = 0;
};

}  // namespace fakescore
