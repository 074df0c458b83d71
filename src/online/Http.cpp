/*
 * Splits a URL into scheme, host, port and path, checks it, and sends one blocking GET or POST
 * through DxHttpRequest to the rebuilt URL. Perform builds the request with a fixed user agent,
 * no-cache headers, time-outs, retries and a 1 MiB body cap. It turns an invalid URL, a failed
 * transfer or any status but 200 into an Exception with code 5. HttpGet lets the caller choose the
 * time-outs; HttpPost fixes them.
 */
#include "online/Http.h"

#include "platform/TextCodec.h"
#include "platform/DxHttp.h"

namespace {
// The user agent as the server has always seen it, spelling included.
constexpr char kUserAgent[] = "Version Cheacker";
constexpr size_t kMaxBodyBytes = 1u << 20;

char16_t Lower(char16_t c) {
    // Only ASCII A to Z change; any other code unit is returned as it is.
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

std::vector<uint8_t> Perform(const std::u16string& url, bool post, const std::u16string& contentType,
                             const std::vector<uint8_t>& body, int connectMs, int transferMs, int retries) {
    cUrlParts parts;
    parts.Parse(url);
    // The URL is rejected before any connection when Parse refused it, since that leaves the host
    // empty.
    if (!parts.IsValid()) throw Exception{url, 5, "the address is not a valid http or https URL"};

    stDxHttpRequest request;
    request.url = Utf16ToUtf8(parts.Rebuild());
    request.post = post;
    request.userAgent = kUserAgent;
    // No cached reply may stand in for the server's answer.
    request.headers = {"Cache-Control: no-cache", "Pragma: no-cache"};
    if (post) {
        request.headers.push_back("Content-Type: " + Utf16ToUtf8(contentType));
        request.body.assign(body.begin(), body.end());
    }
    request.connectTimeoutMs = connectMs;
    request.transferTimeoutMs = transferMs;
    request.connectRetries = retries;
    request.maxBodyBytes = kMaxBodyBytes;

    stDxHttpResponse response;
    if (!DxHttpRequest(request, response)) {
        // A failed transfer without a message gets a fixed reason, so this reason is never empty.
        throw Exception{url, 5, response.error.empty() ? std::string("the transfer failed") : response.error};
    }
    if (response.status != 200) throw Exception{url, 5, "status " + std::to_string(response.status)};
    return std::vector<uint8_t>(response.body.begin(), response.body.end());
}
}  // namespace

void cUrlParts::Parse(const std::u16string& url) {
    *this = cUrlParts();
    const size_t schemeEnd = url.find(u"://");
    // A URL with no "://", or starting with it, is refused.
    if (schemeEnd == std::u16string::npos || schemeEnd == 0) return;
    std::u16string scheme;
    for (size_t i = 0; i < schemeEnd; ++i) scheme += Lower(url[i]);

    const size_t authorityStart = schemeEnd + 3;
    size_t authorityEnd = url.find_first_of(u"/?#", authorityStart);
    if (authorityEnd == std::u16string::npos) authorityEnd = url.size();
    const std::u16string authority = url.substr(authorityStart, authorityEnd - authorityStart);
    // User names and passwords are not taken.
    if (authority.find(u'@') != std::u16string::npos) return;

    std::u16string host = authority;
    std::u16string portText;
    const size_t bracketEnd = authority.rfind(u']');
    const size_t colon = authority.rfind(u':');
    // A colon counts only after the last ], so an IPv6 literal keeps its own colons. "[::1]:8080"
    // gives host "[::1]" and port 8080, while "[::1]" has no port.
    if (colon != std::u16string::npos && (bracketEnd == std::u16string::npos || colon > bracketEnd)) {
        host = authority.substr(0, colon);
        portText = authority.substr(colon + 1);
    }
    uint32_t port = 0;
    if (!portText.empty()) {
        // At most five digits are checked before the sum, so the port stays below 100000 and
        // cannot overflow; 0 and values above 65535 are refused.
        if (portText.size() > 5) return;
        for (char16_t c : portText) {
            if (c < u'0' || c > u'9') return;
            port = port * 10 + static_cast<uint32_t>(c - u'0');
        }
        if (port == 0 || port > 65535) return;
    } else {
        // An empty port after a colon, as in "h:/", also takes the default: 443 for https, 80 for
        // any other scheme, which IsValid may still refuse.
        port = scheme == u"https" ? 443 : 80;
    }
    // An authority of only ":81" leaves no host and is refused.
    if (host.empty()) return;

    size_t pathEnd = url.find(u'#', authorityEnd);
    if (pathEnd == std::u16string::npos) pathEnd = url.size();
    std::u16string path;
    if (authorityEnd >= pathEnd || url[authorityEnd] != u'/') path = u"/";
    path.append(url, authorityEnd, pathEnd - authorityEnd);

    m_Scheme = scheme;
    m_Host = host;
    m_Port = static_cast<uint16_t>(port);
    m_Path = path;
}

std::u16string cUrlParts::Rebuild() const {
    std::u16string port;
    // The digits from to_string are ASCII, so each char widens to the same char16_t value.
    for (char c : std::to_string(m_Port)) port += static_cast<char16_t>(c);
    return m_Scheme + u"://" + m_Host + u":" + port + m_Path;
}

std::vector<uint8_t> HttpGet(const std::u16string& url, int connectTimeoutMs, int transferTimeoutMs,
                             int connectRetries) {
    // A GET sends no body, so Perform ignores the empty content type and body.
    return Perform(url, false, std::u16string(), {}, connectTimeoutMs, transferTimeoutMs, connectRetries);
}

std::vector<uint8_t> HttpPost(const std::u16string& url, const std::u16string& contentType,
                              const std::vector<uint8_t>& body) {
    return Perform(url, true, contentType, body, 2000, 2000, 1);
}
