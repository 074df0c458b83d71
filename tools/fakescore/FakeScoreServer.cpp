#include "fakescore/FakeScoreServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "online/Json.h"

namespace fakescore {

namespace {

// Result codes of the fake server's own refusals.
constexpr int kRetBadToken = 100;
constexpr int kRetMissingParameter = 101;
constexpr int kRetBadBody = 102;

// Lowers ASCII letters only, which is enough for header names; every other byte passes through
// unchanged.
std::string Lower(std::string text) {
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string Reply(const picojson::object& object) { return picojson::value(object).serialize(); }

// Builds the body {"ret": N}. Refusals are sent this way with status 200, so a client must read
// ret rather than the status.
std::string RetOnly(int ret) {
    picojson::object object;
    object["ret"] = picojson::value(static_cast<int64_t>(ret));
    return Reply(object);
}

// httplib offers no way to drop a connection without an answer: find the accepted socket by
// its two ports and cut it. The descriptor then points at /dev/null, so httplib's own
// writes and close fail harmlessly.
void CloseConnectionOf(const httplib::Request& request) {
    // Descriptors 0–2 are skipped and the scan stops at 4095; only an IPv4 socket whose local and
    // peer ports both match the request is cut.
    for (int fd = 3; fd < 4096; ++fd) {
        sockaddr_in local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 || local.sin_family != AF_INET)
            continue;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) continue;
        if (ntohs(local.sin_port) != request.local_port || ntohs(peer.sin_port) != request.remote_port) continue;
        // shutdown makes the peer see the connection end at once, before the descriptor is
        // replaced.
        shutdown(fd, SHUT_RDWR);
        const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
        if (devNull >= 0) {
            dup2(devNull, fd);
            close(devNull);
        }
        return;
    }
}

}  // namespace

// Matches names case-insensitively and returns the first match; an absent header and an empty one
// both give an empty string.
std::string stRecordedRequest::Header(const std::string& name) const {
    const std::string wanted = Lower(name);
    for (const auto& entry : headers)
        if (Lower(entry.first) == wanted) return entry.second;
    return std::string();
}

// The alphabet repeated: byte i is 'a' + i % 26, so byte 26 is 'a' again and the last byte, 29999,
// is 'v'.
std::string ChunkedPattern() {
    std::string bytes(30000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

// Normalizes the prefix to start and end with '/': "api" and "/api" both become "/api/", and an
// empty prefix becomes "/".
FakeScoreServer::FakeScoreServer(std::string prefix) : m_prefix(std::move(prefix)) {
    if (m_prefix.empty() || m_prefix.front() != '/') m_prefix.insert(0, "/");
    if (m_prefix.back() != '/') m_prefix += '/';
}

FakeScoreServer::~FakeScoreServer() { Stop(); }

bool FakeScoreServer::Start(int port) {
    // A server that is already started is refused, not replaced.
    if (m_server) return false;
    // A client that gives up mid-reply must not end the whole process.
    signal(SIGPIPE, SIG_IGN);
    m_stopping = false;
    m_server = std::make_unique<httplib::Server>();
    auto handler = [this](const httplib::Request& request, httplib::Response& response) { Handle(request, response); };
    m_server->Get(".*", handler);
    m_server->Post(".*", handler);
    // One request per connection gives each request its own socket, which is what the Close fault
    // finds by its ports.
    m_server->set_keep_alive_max_count(1);
    if (port == 0) {
        // Port 0 asks for any free port; the port chosen is kept for the URLs, tokens and UUIDs.
        m_port = m_server->bind_to_any_port("127.0.0.1");
        if (m_port <= 0) {
            m_server.reset();
            return false;
        }
    } else {
        if (!m_server->bind_to_port("127.0.0.1", port)) {
            m_server.reset();
            return false;
        }
        m_port = port;
    }
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // Bounded: the socket is bound already, so listening starts at once.
    for (int i = 0; i < 500 && !m_server->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Returns true even when listening was not seen within the wait of 500 × 2 ms = 1 s.
    return true;
}

void FakeScoreServer::Stop() {
    if (!m_server) return;
    {
        // The flag is set under the lock and the waiters are woken before the server stops, so
        // handlers parked in Stall return and the listening thread can be joined.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_stopped.notify_all();
    m_server->stop();
    if (m_thread.joinable()) m_thread.join();
    // Resetting the server lets a later call to Start run again.
    m_server.reset();
}

std::string FakeScoreServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port) + m_prefix; }

// /version sits at the server root, outside the prefix.
std::string FakeScoreServer::VersionUrl() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/version"; }

// Appends count copies of the fault. Faults are taken in order, one per request, whatever the
// endpoint, including /version and unknown paths.
void FakeScoreServer::InjectFault(int count, const stFault& fault) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = 0; i < count; ++i) m_faults.push_back(fault);
}

void FakeScoreServer::SetVersionText(const std::string& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_versionText = text;
}

void FakeScoreServer::AddScore(const stFakeScore& row) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scores.push_back(row);
}

// Returns a copy, so a test can read it while the server keeps recording.
std::vector<stRecordedRequest> FakeScoreServer::Requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

int FakeScoreServer::TotalRequests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_requests.size());
}

// Keys are paths with the prefix stripped; a path outside the prefix is counted under its full
// path.
int FakeScoreServer::Count(const std::string& endpoint) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_counts.find(endpoint);
    return found == m_counts.end() ? 0 : found->second;
}

bool FakeScoreServer::TakeFault(stFault& fault) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_faults.empty()) return false;
    fault = m_faults.front();
    m_faults.erase(m_faults.begin());
    return true;
}

// True when the whole time passed, false when Stop ended the wait early.
bool FakeScoreServer::Stall(int ms) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return !m_stopped.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopping; });
}

std::string FakeScoreServer::NewToken() {
    std::lock_guard<std::mutex> lock(m_mutex);
    char text[40];
    // The serial, which UUIDs share, in 8 hex digits, then the port in 4: serial 1 on port 8080
    // gives "tok000000011f90".
    std::snprintf(text, sizeof text, "tok%08llx%04x", static_cast<unsigned long long>(++m_serial),
                  static_cast<unsigned>(m_port));
    m_tokens.push_back(text);
    return text;
}

// Tokens are single-use: a token that is found is removed, so presenting it a second time fails.
bool FakeScoreServer::UseToken(const std::string& token) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = std::find(m_tokens.begin(), m_tokens.end(), token);
    if (found == m_tokens.end()) return false;
    m_tokens.erase(found);
    return true;
}

void FakeScoreServer::Handle(const httplib::Request& request, httplib::Response& response) {
    // The request is recorded and counted before any fault applies, so dropped and stalled
    // requests also appear.
    stRecordedRequest record;
    record.method = request.method;
    record.path = request.path;
    const size_t question = request.target.find('?');
    // The query is the raw text after the first '?', without decoding.
    if (question != std::string::npos) record.query = request.target.substr(question + 1);
    for (const auto& header : request.headers) record.headers.emplace(header.first, header.second);
    record.body = request.body;

    std::string endpoint = request.path;
    if (endpoint.compare(0, m_prefix.size(), m_prefix) == 0) endpoint = endpoint.substr(m_prefix.size());
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(record);
        ++m_counts[endpoint];
    }

    stFault fault;
    if (!TakeFault(fault)) {
        Serve(endpoint, request, response);
        return;
    }
    switch (fault.kind) {
        case eFault::Normal:
            Serve(endpoint, request, response);
            break;
        case eFault::Status:
            response.status = fault.status;
            response.set_content(fault.body, "text/plain");
            break;
        case eFault::RawBody:
            response.status = 200;
            response.set_content(fault.body, "text/plain");
            break;
        case eFault::Chunked30000:
            response.status = 200;
            // Sent as 30 chunks of 1000 bytes from the shared pattern, followed by the closing
            // chunk.
            response.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                static const std::string bytes = ChunkedPattern();
                if (offset >= bytes.size()) {
                    sink.done();
                    return true;
                }
                const size_t piece = std::min<size_t>(1000, bytes.size() - offset);
                return sink.write(bytes.data() + offset, piece);
            });
            break;
        case eFault::ShortBody: {
            const std::string body = fault.body;
            response.status = 200;
            // Declares 50 bytes more than it sends, then returns false, so the connection ends
            // short of the promised length.
            response.set_content_provider(body.size() + 50, "text/plain",
                                          [body](size_t offset, size_t, httplib::DataSink& sink) {
                                              if (offset < body.size()) sink.write(body.data() + offset, body.size() - offset);
                                              return false;
                                          });
            break;
        }
        case eFault::StallBeforeHeaders:
            // The result of the stall is ignored: after Stop wakes it, the normal answer is still
            // served.
            Stall(fault.stallMs);
            Serve(endpoint, request, response);
            break;
        case eFault::StallMidBody: {
            const std::string body = fault.body;
            const int stallMs = fault.stallMs;
            response.status = 200;
            response.set_content_provider(body.size(), "text/plain",
                                          [this, body, stallMs](size_t offset, size_t, httplib::DataSink& sink) {
                                              // The first call sends the first half, and the next
                                              // call stalls and then sends the rest, so a 10-byte
                                              // body goes out as bytes 0–4, a pause, then bytes
                                              // 5–9. Returning false after Stop aborts the reply.
                                              const size_t half = body.size() / 2;
                                              if (offset < half) return sink.write(body.data(), half);
                                              if (!Stall(stallMs)) return false;
                                              return sink.write(body.data() + offset, body.size() - offset);
                                          });
            break;
        }
        case eFault::Close:
            // Nothing is set on the response; the connection is cut instead.
            CloseConnectionOf(request);
            break;
    }
}

void FakeScoreServer::Serve(const std::string& endpoint, const httplib::Request& request, httplib::Response& response) {
    response.status = 200;
    // /version answers whatever the prefix is, with the text that was last set.
    if (request.path == "/version") {
        std::lock_guard<std::mutex> lock(m_mutex);
        response.set_content(m_versionText, "text/plain");
        return;
    }
    if (request.path.compare(0, m_prefix.size(), m_prefix) != 0) {
        response.status = 404;
        response.set_content("not found", "text/plain");
        return;
    }
    // Token requests need no parameters and always succeed.
    if (endpoint == "get_onetime_token.php") {
        picojson::object object;
        object["ret"] = picojson::value(static_cast<int64_t>(0));
        object["token"] = picojson::value(NewToken());
        response.set_content(Reply(object), "application/json");
        return;
    }
    if (endpoint != "name_init.php" && endpoint != "score_set.php" && endpoint != "ranking_get.php") {
        response.status = 404;
        response.set_content("not found", "text/plain");
        return;
    }
    // The token is spent here, before the other parameters are checked, so a request refused for a
    // missing name or UUID still uses it up.
    if (!request.has_param("token") || !UseToken(request.get_param_value("token"))) {
        response.set_content(RetOnly(kRetBadToken), "application/json");
        return;
    }

    if (endpoint == "name_init.php") {
        if (!request.has_param("name")) {
            response.set_content(RetOnly(kRetMissingParameter), "application/json");
            return;
        }
        std::string uuid;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            char text[64];
            // Shares the token serial: serial 2 on port 8080 gives
            // "00000002-0000-4000-8000-000000001f90".
            std::snprintf(text, sizeof text, "%08llx-0000-4000-8000-%012x", static_cast<unsigned long long>(++m_serial),
                          static_cast<unsigned>(m_port));
            uuid = text;
            m_names[uuid] = request.get_param_value("name");
        }
        picojson::object object;
        object["ret"] = picojson::value(static_cast<int64_t>(0));
        object["UUID"] = picojson::value(uuid);
        response.set_content(Reply(object), "application/json");
        return;
    }

    // Any UUID is accepted; it is not checked against the registered names.
    if (!request.has_param("UUID")) {
        response.set_content(RetOnly(kRetMissingParameter), "application/json");
        return;
    }
    const std::string uuid = request.get_param_value("UUID");

    if (endpoint == "score_set.php") {
        picojson::value body;
        std::string error;
        picojson::parse(body, request.body.begin(), request.body.end(), &error);
        if (!error.empty() || !body.is<picojson::array>()) {
            response.set_content(RetOnly(kRetBadBody), "application/json");
            return;
        }
        // Rows are gathered before any is stored, so one bad element refuses the whole batch and
        // stores nothing; an empty array stores nothing and succeeds.
        std::vector<stFakeScore> rows;
        for (const auto& element : body.get<picojson::array>()) {
            if (!element.is<picojson::array>() || element.get<picojson::array>().size() != 4) {
                response.set_content(RetOnly(kRetBadBody), "application/json");
                return;
            }
            const auto& values = element.get<picojson::array>();
            stFakeScore row;
            row.uuid = uuid;
            uint32_t* fields[] = {&row.score, &row.level, &row.maxTension, &row.stickStyle};
            // Negative numbers wrap when narrowed to uint32_t, so -1 is stored as 4294967295.
            for (size_t i = 0; i < 4; ++i) {
                if (!values[i].is<int64_t>()) {
                    response.set_content(RetOnly(kRetBadBody), "application/json");
                    return;
                }
                *fields[i] = static_cast<uint32_t>(values[i].get<int64_t>());
            }
            rows.push_back(row);
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& row : rows) {
            const auto name = m_names.find(uuid);
            // The name comes from name_init for this UUID, and is empty when none was registered.
            row.name = name == m_names.end() ? std::string() : name->second;
            m_scores.push_back(row);
        }
        response.set_content(RetOnly(0), "application/json");
        return;
    }

    // ranking_get.php: rows by score, the best first; the caller's own best row apart.
    std::vector<stFakeScore> scores;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        scores = m_scores;
    }
    // The stable sort keeps insertion order among equal scores.
    std::stable_sort(scores.begin(), scores.end(),
                     [](const stFakeScore& a, const stFakeScore& b) { return a.score > b.score; });
    picojson::array ranking;
    picojson::array mine;
    // Only the first 100 places are listed, and places count from 0.
    for (size_t place = 0; place < scores.size() && place < 100; ++place) {
        const stFakeScore& row = scores[place];
        picojson::array values{picojson::value(row.name),
                               picojson::value(static_cast<int64_t>(place)),
                               picojson::value(static_cast<int64_t>(row.score)),
                               picojson::value(static_cast<int64_t>(row.level)),
                               picojson::value(static_cast<int64_t>(row.maxTension)),
                               picojson::value(static_cast<int64_t>(row.stickStyle))};
        // my_ranking is the caller's best row within those 100, with an empty string as its second
        // value; a caller outside the first 100 gets an empty array.
        if (mine.empty() && row.uuid == uuid) {
            mine = {picojson::value(row.name), picojson::value(std::string()),
                    picojson::value(static_cast<int64_t>(place)),  picojson::value(static_cast<int64_t>(row.score)),
                    picojson::value(static_cast<int64_t>(row.level)), picojson::value(static_cast<int64_t>(row.maxTension)),
                    picojson::value(static_cast<int64_t>(row.stickStyle))};
        }
        ranking.emplace_back(std::move(values));
    }
    picojson::object object;
    object["ret"] = picojson::value(static_cast<int64_t>(0));
    object["my_ranking"] = picojson::value(mine);
    object["ranking"] = picojson::value(ranking);
    response.set_content(Reply(object), "application/json");
}

}  // namespace fakescore
