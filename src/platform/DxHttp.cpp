/*
 * Sends one blocking HTTP GET or POST through libcurl's easy interface, with a fresh transfer
 * handle for each attempt. DxHttpRequest initialises curl once, builds the header list, and fixes
 * a total deadline. It then loops: SetOptions configures each attempt with what is left of that
 * deadline, WriteBody collects the reply under the byte limit, and NeverConnected decides whether
 * a failed attempt may be repeated. The header list is built once and shared by all attempts, and
 * the response body is cleared before each attempt and after each failed one.
 */
#include "platform/DxHttp.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>

namespace {

// curl_global_init is not thread-safe and the version check's thread may make the first
// request before the window (and anything else) exists.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The body points into the caller's response and limit is maxBodyBytes; tooLarge tells
// DxHttpRequest that this callback, not the network, ended the transfer, so the error reads as an
// oversize body.
struct stWriteTarget {
    std::string* body;
    size_t limit;
    bool tooLarge = false;
};

// Returning less than asked ends the transfer; no exception may cross this callback.
size_t WriteBody(char* data, size_t size, size_t count, void* user) noexcept {
    auto* target = static_cast<stWriteTarget*>(user);
    const size_t bytes = size * count;
    // With limit 1048576, a body of 1048000 bytes and a chunk of 1000, the sum 1049000 exceeds the
    // limit, so nothing of the chunk is appended and the transfer ends.
    if (target->body->size() + bytes > target->limit) {
        target->tooLarge = true;
        return 0;
    }
    try {
        target->body->append(data, bytes);
    } catch (...) {
        // An allocation failure in append turns into a short write, which curl reports as a write
        // error instead of letting the exception escape.
        return 0;
    }
    return bytes;
}

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

bool IsSecureUrl(const std::string& url) {
    static const char kHttps[] = "https://";
    if (url.size() < sizeof kHttps - 1) return false;
    for (size_t i = 0; i + 1 < sizeof kHttps; ++i) {
        const char c = url[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != kHttps[i]) return false;
    }
    return true;
}

using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;

bool AppendHeader(HeaderList& headers, const char* header, stDxHttpResponse& response) {
    curl_slist* grown = curl_slist_append(headers.get(), header);
    if (!grown) {
        response.error = "out of memory";
        return false;
    }
    // curl_slist_append returns the same head node when the list was non-empty, and resetting to
    // an equal pointer would free it; releasing first keeps the nodes alive while the grown list
    // is adopted.
    headers.release();
    headers.reset(grown);
    return true;
}

bool BuildHeaders(const stDxHttpRequest& request, HeaderList& headers, stDxHttpResponse& response) {
    for (const std::string& header : request.headers) {
        if (!AppendHeader(headers, header.c_str(), response)) return false;
    }
    // No "Expect: 100-continue" round trip for the small bodies sent here.
    return !request.post || AppendHeader(headers, "Expect:", response);
}

// One attempt's options; `leftMs` is what remains of the whole request's time.
void SetOptions(CURL* h, const stDxHttpRequest& request, curl_slist* headers, stWriteTarget& target,
                long connectMs, long transferMs, long leftMs) {
    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    // Keeps curl from using signals for its timeouts, which matters because requests run on
    // threads other than the main one.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, IsSecureUrl(request.url) ? "https" : "http,https");
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, request.userAgent.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    // The connect limit is capped by the remaining total, so a late retry cannot outlast the
    // deadline.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, std::min<long>(connectMs, leftMs));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, leftMs);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Whole seconds, rounded up: 2000 ms gives 2 s, 1500 ms gives 2 s, 1 ms gives 1 s.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, (transferMs + 999) / 1000);
    // Rejects a reply whose announced length is too large before any body arrives; WriteBody still
    // guards replies that announce none.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &target);
    if (request.post) {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    } else {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }
}

// Another attempt only when the connection itself never came about: once a byte arrived,
// the server may have acted on the request.
bool NeverConnected(CURL* h, CURLcode result) {
    // A refused connection may be retried; a timeout only when no header or body byte arrived and
    // the connect time stayed zero. Every other error is final.
    if (result == CURLE_COULDNT_CONNECT) return true;
    if (result != CURLE_OPERATION_TIMEDOUT) return false;
    curl_off_t received = 0;
    long headerBytes = 0;
    curl_easy_getinfo(h, CURLINFO_SIZE_DOWNLOAD_T, &received);
    curl_easy_getinfo(h, CURLINFO_HEADER_SIZE, &headerBytes);
    if (received != 0 || headerBytes != 0) return false;
    curl_off_t connectUs = 0;
    curl_easy_getinfo(h, CURLINFO_CONNECT_TIME_T, &connectUs);
    return connectUs == 0;
}

}  // namespace

bool DxHttpRequest(const stDxHttpRequest& request, stDxHttpResponse& response) {
    response = stDxHttpResponse();
    InitCurlOnce();

    // Clamping keeps zero or negative settings positive. Defaults give a cap of 2000 x 1 + 2 x
    // 2000 = 6000 ms; with two retries, 2000 x 3 + 4000 = 10000 ms.
    const long connectMs = std::max(1, request.connectTimeoutMs);
    const long transferMs = std::max(1, request.transferTimeoutMs);
    const int retries = std::max(0, request.connectRetries);
    const auto totalCap = std::chrono::milliseconds(connectMs * (retries + 1) + 2 * transferMs);
    const auto deadline = std::chrono::steady_clock::now() + totalCap;

    HeaderList headers;
    if (!BuildHeaders(request, headers, response)) return false;

    for (int attempt = 0;; ++attempt) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            response.error = "timed out";
            return false;
        }
        // A new handle per attempt carries no connection state over from a failed attempt.
        std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
        if (!handle) {
            response.error = "no transfer handle";
            return false;
        }
        CURL* h = handle.get();
        response.body.clear();
        // SetOptions stores this object's address as the write target, so it must live until
        // curl_easy_perform returns, which it does within this iteration.
        stWriteTarget target{&response.body, request.maxBodyBytes};
        SetOptions(h, request, headers.get(), target, connectMs, transferMs, static_cast<long>(left.count()));

        const CURLcode result = curl_easy_perform(h);
        if (result == CURLE_OK) {
            // Any HTTP status counts as success, 404 included; it is read before the handle is
            // cleaned up at the end of the iteration.
            curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
            return true;
        }
        if (target.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            response.error = "reply body too large";
            response.body.clear();
            return false;
        }
        response.error = curl_easy_strerror(result);
        response.body.clear();
        // With connectRetries 2, at most attempts 0, 1 and 2 run, and each also stops at the
        // deadline check at the top of the loop.
        if (!NeverConnected(h, result) || attempt >= retries) return false;
    }
}
