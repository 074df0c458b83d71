#pragma once
// Synchronous HTTP for the score server and the version check: each call blocks its worker
// until the whole body has arrived and throws Exception for every failure, a status other
// than 200 included. Calls share nothing and may run on several threads at once.
#include <cstdint>
#include <string>
#include <vector>

struct Exception {
    std::u16string m_Url;
    int m_Code = 5;
    // For the log: the transfer's failure or the status that was not 200.
    std::string m_Reason;
};

// A URL split into its parts; a URL that cannot be split leaves them empty (and the
// request that follows fails).
class cUrlParts {
public:
    void Parse(const std::u16string& url);

    std::u16string m_Scheme;  // lower case
    std::u16string m_Host;
    uint16_t m_Port = 0;    // the scheme's default when the URL names none
    std::u16string m_Path;  // with the query, "/" at least

    bool IsSecure() const { return m_Scheme == u"https"; }
    bool IsValid() const { return !m_Host.empty() && (m_Scheme == u"http" || m_Scheme == u"https"); }
    // The URL again, with the scheme in lower case.
    std::u16string Rebuild() const;
};

std::vector<uint8_t> HttpGet(const std::u16string& url, int connectTimeoutMs, int transferTimeoutMs,
                             int connectRetries);
// Fixed time-outs of 2000 ms and one connect retry.
std::vector<uint8_t> HttpPost(const std::u16string& url, const std::u16string& contentType,
                              const std::vector<uint8_t>& body);
