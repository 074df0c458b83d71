#pragma once
// The score server's requests. Each client makes one request in its life: fill the input
// through GetInputForSet, Start, Poll once a frame until it returns true, then read the
// result and the output. The request runs on a worker of its own; the main thread reads
// the result and the output only after Poll returned true, so no lock is needed.
//
// Results: 0 success; the server's own "ret" otherwise; 2 a ranking row of the wrong
// length; -1000 the HTTP request failed or no server address is set; -2000 the reply is not
// JSON; -3000 not an object or no 32-bit integer "ret"; -4000 members unreadable.
#include <array>
#include <cstdint>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include "online/Json.h"

namespace Network {

enum : int {
    kResultSuccess = 0,
    kResultRowLength = 2,
    kResultHttpFailed = -1000,
    kResultNotJson = -2000,
    kResultNoRet = -3000,
    kResultBadMembers = -4000,
};

class IAsyncClient {
public:
    IAsyncClient(const IAsyncClient&) = delete;
    IAsyncClient& operator=(const IAsyncClient&) = delete;
    virtual ~IAsyncClient();

    // False when a request is pending or no worker could be started.
    bool Start();
    // True when no request is pending; takes the result of one that has finished.
    bool Poll();
    int GetResult() const { return m_Result; }

protected:
    IAsyncClient() = default;
    virtual void OnBegin() {}
    virtual void OnEnd() {}
    // The whole request, on the worker; never throws.
    virtual int Request() = 0;
    virtual std::future<int> CreateTask();
    // For the logs: which endpoint the request calls.
    virtual const char* EndpointName() const = 0;
    // Blocks until a pending request has finished. Every final client calls it first in its
    // destructor, while the members the worker uses are still whole.
    void WaitForRequest();

private:
    std::future<int> m_Task;
    int m_Result = 0;
};

class IAsyncJsonClient : public IAsyncClient {
public:
    // Steps after the HTTP reply: the JSON, "ret" and ParseResponse. Public for the fuzz
    // target; runs on the worker otherwise.
    int InterpretReply(const std::string& bytes);

protected:
    // Reads the server's base address (on the main thread, where clients are made).
    IAsyncJsonClient();
    int Request() override;
    virtual std::u16string MakeUrl(const std::u16string& token) = 0;
    // Reads the reply into the output; 0 for success. Throws for unreadable members.
    virtual int ParseResponse(const picojson::object& object) = 0;
    // The request body; empty means GET. May throw (then nothing is sent).
    virtual std::string GetPostBody() { return std::string(); }
    virtual std::u16string GetContentType() { return u"application/json"; }

    std::u16string m_BaseUrl;
};

template <typename Input>
class IInputClientBase {
public:
    void LockInput() { m_Writable = false; }
    void UnlockInput() { m_Writable = true; }
    Input& GetInputForSet() {
        if (!m_Writable) throw std::runtime_error("Can't Set Data");
        return m_Input;
    }

protected:
    Input m_Input;
    bool m_Writable = true;
};

template <typename Output>
class IOutputClientBase {
public:
    const Output& GetOutput() const { return m_Output; }

protected:
    Output m_Output;
};

struct ScoreRecord {
    uint32_t m_Score = 0;
    uint32_t m_Level = 0;
    uint32_t m_MaxTension = 0;
    uint32_t m_StickStyle = 0;
};

struct RankingRow {
    std::u16string m_Name;
    int m_Place = 0;  // 0 for the first place
    int m_Score = 0;
    int m_Level = 0;
    int m_MaxTension = 0;
    int m_StickStyle = 0;
};

namespace NameSetParam {
struct Input {
    std::u16string m_Name;
};
struct Output {
    std::u16string m_Uuid;
};
}  // namespace NameSetParam

namespace ScoreSetParam {
struct Input {
    std::u16string m_Uuid;
    std::vector<ScoreRecord> m_Records;
};
}  // namespace ScoreSetParam

namespace GetRankingParam {
struct Input {
    std::u16string m_Uuid;
};
struct Output {
    std::u16string m_MyText1;
    std::u16string m_MyText2;
    std::array<int, 5> m_MyValues{};
    std::vector<RankingRow> m_Rows;
};
}  // namespace GetRankingParam

class ClientNameSet final : public IAsyncJsonClient,
                            public IInputClientBase<NameSetParam::Input>,
                            public IOutputClientBase<NameSetParam::Output> {
public:
    ~ClientNameSet() override;

protected:
    std::u16string MakeUrl(const std::u16string& token) override;
    int ParseResponse(const picojson::object& object) override;
    const char* EndpointName() const override { return "name_init.php"; }
};

class ClientScoreSet final : public IAsyncJsonClient, public IInputClientBase<ScoreSetParam::Input> {
public:
    ~ClientScoreSet() override;

protected:
    std::u16string MakeUrl(const std::u16string& token) override;
    int ParseResponse(const picojson::object& object) override;
    std::string GetPostBody() override;
    const char* EndpointName() const override { return "score_set.php"; }

private:
    std::string m_Body;
};

class ClientGetRanking final : public IAsyncJsonClient,
                               public IInputClientBase<GetRankingParam::Input>,
                               public IOutputClientBase<GetRankingParam::Output> {
public:
    ~ClientGetRanking() override;

protected:
    std::u16string MakeUrl(const std::u16string& token) override;
    int ParseResponse(const picojson::object& object) override;
    const char* EndpointName() const override { return "ranking_get.php"; }
};

// The one-time token that every request fetches first: 0 with the token, or the result
// that ends the request.
int GetOnetimeToken(const std::u16string& baseUrl, std::u16string& token);
// The token reply's bytes alone (the fuzz target's entry).
int ParseTokenReply(const std::string& bytes, std::u16string& token);

// Percent-encodes the UTF-8 bytes of the text, keeping only A-Z a-z 0-9 - . _ ~.
std::string PercentEncodeUtf8(const std::u16string& text);

}  // namespace Network
