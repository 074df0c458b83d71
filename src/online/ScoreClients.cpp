/*
 * Talks to the score server over HTTP. Each request first fetches a one-time token, then builds
 * the endpoint address with the token and the client's value percent-encoded. It sends a GET, or a
 * POST when the client has a body, and reads a JSON reply whose integer "ret" must be 0 before the
 * client's ParseResponse reads the other members. IAsyncClient runs Request on a std::async worker
 * started by Start and collects the int result through Poll on the caller's thread; the
 * destructors wait for the worker. Every exception inside a request becomes a result code.
 */
#include "online/ScoreClients.h"

#include <limits>
#include <system_error>

#include "platform/TextCodec.h"
#include "online/Http.h"
#include "online/ScoreServerAddress.h"
#include "platform/Log.h"

namespace Network {

namespace {

// These timeouts and this retry count are passed to every HttpGet; HttpPost is called without
// them.
constexpr int kConnectTimeoutMs = 2000;
constexpr int kTransferTimeoutMs = 2000;
constexpr int kConnectRetries = 1;

// Thrown by the member readers below; InterpretReply and GetOnetimeToken turn it into
// kResultBadMembers.
struct ParseFailure {};

// Meant for ASCII text such as percent-encoded output, where each byte is one UTF-16 unit.
std::u16string Ascii(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// "ret" must be an integer that fits the 32-bit result: 4294967296 must not read as 0.
bool ReadRet(const picojson::value& reply, int& ret) {
    if (!reply.is<picojson::object>()) return false;
    const auto& object = reply.get<picojson::object>();
    const auto found = object.find("ret");
    if (found == object.end() || !found->second.is<int64_t>()) return false;
    const int64_t value = found->second.get<int64_t>();
    // For example, 4294967296 is refused here and gives kResultNoRet instead of being cut down to
    // 0.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return false;
    ret = static_cast<int>(value);
    return true;
}

const picojson::value& Member(const picojson::object& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end()) throw ParseFailure{};
    return found->second;
}

std::u16string StringOf(const picojson::value& value) {
    if (!value.is<std::string>()) throw ParseFailure{};
    return Utf8ToUtf16(value.get<std::string>());
}

// Members other than "ret" keep their low 32 bits.
int IntOf(const picojson::value& value) {
    if (!value.is<int64_t>()) throw ParseFailure{};
    // For example, 4294967297 becomes 1 and 4294967295 becomes -1.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value.get<int64_t>())));
}

const picojson::array& ArrayOf(const picojson::value& value) {
    if (!value.is<picojson::array>()) throw ParseFailure{};
    return value.get<picojson::array>();
}

std::string BytesToString(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The endpoint's pattern with %1% := the token and %2% := the value (in this order), each
// percent-encoded, so that neither can add or change a query member.
std::u16string EndpointUrl(const std::u16string& base, const std::u16string& pattern,
                           const std::u16string& token, const std::u16string& value) {
    const size_t first = pattern.find(u"%1%");
    // The second search starts after the first marker, so the token must come before the value in
    // the pattern.
    const size_t second = pattern.find(u"%2%", first + 3);
    // For example, the pattern "a?token=%1%&name=%2%" with token "t" and value "a b" gives base +
    // "a?token=t&name=a%20b".
    return base + pattern.substr(0, first) + Ascii(PercentEncodeUtf8(token)) +
           pattern.substr(first + 3, second - first - 3) + Ascii(PercentEncodeUtf8(value)) +
           pattern.substr(second + 3);
}

}  // namespace

std::string PercentEncodeUtf8(const std::u16string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    // Encoding works on UTF-8 bytes, so a non-ASCII character becomes several %XX groups; for
    // example, "é" becomes "%C3%A9".
    const std::string bytes = Utf16ToUtf8(text);
    std::string out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        // These are the unreserved characters of RFC 3986; every other byte, including space, '&'
        // and '=', is escaped.
        const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                                b == '-' || b == '.' || b == '_' || b == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        }
    }
    return out;
}

int ParseTokenReply(const std::string& bytes, std::u16string& token) {
    picojson::value reply;
    if (!ParseJson(bytes, reply)) return kResultNotJson;
    int ret = 0;
    if (!ReadRet(reply, ret)) return kResultNoRet;
    // A nonzero ret is passed on as the result itself.
    if (ret != 0) return ret;
    const auto& object = reply.get<picojson::object>();
    const auto found = object.find("token");
    if (found == object.end() || !found->second.is<std::string>()) return kResultBadMembers;
    token = Utf8ToUtf16(found->second.get<std::string>());
    return kResultSuccess;
}

int GetOnetimeToken(const std::u16string& baseUrl, std::u16string& token) {
    // An empty base address makes no request and reports an HTTP failure.
    if (baseUrl.empty()) return kResultHttpFailed;
    std::string bytes;
    try {
        bytes = BytesToString(HttpGet(baseUrl + u"get_onetime_token.php", kConnectTimeoutMs,
                                      kTransferTimeoutMs, kConnectRetries));
    } catch (...) {
        return kResultHttpFailed;
    }
    try {
        return ParseTokenReply(bytes, token);
    } catch (...) {
        // Any exception from parsing or text conversion is reported as bad members.
        return kResultBadMembers;
    }
}

IAsyncClient::~IAsyncClient() {
    WaitForRequest();
}

void IAsyncClient::WaitForRequest() {
    // A future already read by Poll is no longer valid, so in that case this returns at once.
    if (m_Task.valid()) m_Task.wait();
}

std::future<int> IAsyncClient::CreateTask() {
    // launch::async forces a new thread. The lambda holds this, so the client must outlive the
    // task, which the destructors' waits ensure.
    return std::async(std::launch::async, [this] { return Request(); });
}

bool IAsyncClient::Start() {
    // Start fails while a task is held that Poll has not yet collected.
    if (m_Task.valid()) return false;
    OnBegin();
    try {
        m_Task = CreateTask();
    } catch (const std::system_error&) {
        LogError("score server: no worker could be started for %s", EndpointName());
        return false;
    }
    return m_Task.valid();
}

bool IAsyncClient::Poll() {
    // A client with no task, either never started or already collected, counts as finished.
    if (!m_Task.valid()) return true;
    // A zero wait means Poll never blocks the frame.
    if (m_Task.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    try {
        m_Result = m_Task.get();
    } catch (...) {
        m_Result = kResultHttpFailed;
    }
    // OnEnd and the log line run only once, on the poll that collects the result, because get
    // leaves the future invalid.
    OnEnd();
    LogInfo("score server: %s ended with %d", EndpointName(), m_Result);
    return true;
}

// The base address is read once at construction, so each client keeps the address that was current
// when it was made.
IAsyncJsonClient::IAsyncJsonClient() : m_BaseUrl(ScoreServerBaseUrl()) {}

int IAsyncJsonClient::InterpretReply(const std::string& bytes) {
    picojson::value reply;
    if (!ParseJson(bytes, reply)) return kResultNotJson;
    int ret = 0;
    if (!ReadRet(reply, ret)) return kResultNoRet;
    if (ret != 0) return ret;
    try {
        return ParseResponse(reply.get<picojson::object>());
    } catch (...) {
        return kResultBadMembers;
    }
}

// Runs on the worker thread. Every failure path returns a code instead of throwing.
int IAsyncJsonClient::Request() {
    try {
        std::u16string token;
        const int tokenResult = GetOnetimeToken(m_BaseUrl, token);
        if (tokenResult != kResultSuccess) return tokenResult;

        std::string bytes;
        try {
            const std::u16string url = MakeUrl(token);
            // A body that cannot be built ends the request here: it must never go out as
            // a GET without its body.
            const std::string body = GetPostBody();
            // An empty body means a plain GET. ClientScoreSet always builds a JSON array, "[]" at
            // the least, so its requests are POSTs.
            if (body.empty()) {
                bytes = BytesToString(HttpGet(url, kConnectTimeoutMs, kTransferTimeoutMs, kConnectRetries));
            } else {
                bytes = BytesToString(
                    HttpPost(url, GetContentType(), std::vector<uint8_t>(body.begin(), body.end())));
            }
        } catch (...) {
            return kResultHttpFailed;
        }
        return InterpretReply(bytes);
    } catch (...) {
        return kResultHttpFailed;
    }
}

ClientNameSet::~ClientNameSet() {
    // Waits here, before this class's members go, because the worker may still be calling MakeUrl
    // or ParseResponse and reading m_Input or m_Output.
    WaitForRequest();
}

std::u16string ClientNameSet::MakeUrl(const std::u16string& token) {
    return EndpointUrl(m_BaseUrl, u"name_init.php?token=%1%&name=%2%", token, m_Input.m_Name);
}

int ClientNameSet::ParseResponse(const picojson::object& object) {
    // A reply without a string "UUID" throws ParseFailure and is read as bad members.
    m_Output.m_Uuid = StringOf(Member(object, "UUID"));
    return kResultSuccess;
}

ClientScoreSet::~ClientScoreSet() {
    WaitForRequest();
}

std::u16string ClientScoreSet::MakeUrl(const std::u16string& token) {
    return EndpointUrl(m_BaseUrl, u"score_set.php?token=%1%&UUID=%2%", token, m_Input.m_Uuid);
}

int ClientScoreSet::ParseResponse(const picojson::object& /*object*/) {
    return kResultSuccess;
}

std::string ClientScoreSet::GetPostBody() {
    // The body is built once and kept in m_Body, so a repeated call sends the same text.
    if (!m_Body.empty()) return m_Body;
    picojson::array records;
    records.reserve(m_Input.m_Records.size());
    for (const ScoreRecord& record : m_Input.m_Records) {
        picojson::array values;
        // Each record is sent as an array of four numbers in this order: score, level, max
        // tension, stick style; for example, [[12000,5,80,2]].
        for (const uint32_t value :
             {record.m_Score, record.m_Level, record.m_MaxTension, record.m_StickStyle})
            values.emplace_back(static_cast<int64_t>(value));
        records.emplace_back(std::move(values));
    }
    m_Body = picojson::value(std::move(records)).serialize();
    return m_Body;
}

ClientGetRanking::~ClientGetRanking() {
    WaitForRequest();
}

std::u16string ClientGetRanking::MakeUrl(const std::u16string& token) {
    return EndpointUrl(m_BaseUrl, u"ranking_get.php?token=%1%&UUID=%2%", token, m_Input.m_Uuid);
}

int ClientGetRanking::ParseResponse(const picojson::object& object) {
    const picojson::array& mine = ArrayOf(Member(object, "my_ranking"));
    // my_ranking is read only when it has exactly seven items, two texts followed by the values;
    // any other length leaves the defaults.
    if (mine.size() == 7) {
        m_Output.m_MyText1 = StringOf(mine[0]);
        m_Output.m_MyText2 = StringOf(mine[1]);
        for (size_t i = 0; i < m_Output.m_MyValues.size(); ++i) m_Output.m_MyValues[i] = IntOf(mine[2 + i]);
    }
    for (const picojson::value& element : ArrayOf(Member(object, "ranking"))) {
        const picojson::array& row = ArrayOf(element);
        // One row of the wrong length fails the whole reply with kResultRowLength, but rows
        // already parsed stay in m_Rows.
        if (row.size() != 6) return kResultRowLength;
        RankingRow parsed;
        parsed.m_Name = StringOf(row[0]);
        parsed.m_Place = IntOf(row[1]);
        parsed.m_Score = IntOf(row[2]);
        parsed.m_Level = IntOf(row[3]);
        parsed.m_MaxTension = IntOf(row[4]);
        parsed.m_StickStyle = IntOf(row[5]);
        m_Output.m_Rows.push_back(std::move(parsed));
    }
    return kResultSuccess;
}

}  // namespace Network
