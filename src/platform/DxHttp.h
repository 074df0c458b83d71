#pragma once
// One HTTP request on libcurl, blocking the calling thread until the reply is complete or
// fails. Every call has its own handle, so calls may run on several threads at once.
//
// Only http and https are spoken, for redirects too, and a secure request never follows a
// redirect to plain http. Certificates and host names are always checked. Nothing waits
// without a bound: connect time-out per attempt, a low-speed limit of 1 byte/s over the
// transfer time-out, and a total cap of connect x (retries + 1) + 2 x transfer.
#include <cstddef>
#include <string>
#include <vector>

struct stDxHttpRequest {
    std::string url;  // UTF-8; the scheme decides plain or TLS (case-insensitive)
    bool post = false;
    std::string body;                  // sent only with post
    std::vector<std::string> headers;  // "Name: value"
    std::string userAgent;
    int connectTimeoutMs = 2000;
    int transferTimeoutMs = 2000;
    // Further connect attempts, made only while no byte of the reply has arrived.
    int connectRetries = 0;
    // Larger bodies fail (a larger Content-Length before anything is read).
    size_t maxBodyBytes = 1u << 20;
};

struct stDxHttpResponse {
    long status = 0;
    std::string body;
    std::string error;  // why the transfer failed; empty on success
};

// True when a whole reply arrived (any status). False when the transfer failed, was cut
// short of its Content-Length, timed out or grew beyond maxBodyBytes.
bool DxHttpRequest(const stDxHttpRequest& request, stDxHttpResponse& response);
