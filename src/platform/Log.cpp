#include "platform/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {
std::mutex g_logMutex;
LogSink g_logSink;
eLogLevel g_logLevel = eLogLevel::Info;
const char* const kLevelNames[] = {"info", "warning", "error"};
}  // namespace

void LogMessage(eLogLevel level, const char* format, ...) {
    if (level < g_logLevel) return;
    char buffer[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(g_logMutex);
    std::fprintf(stderr, "[%s] %s\n", kLevelNames[static_cast<int>(level)], buffer);
    if (g_logSink) g_logSink(level, buffer);
}

LogSink SetLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    std::swap(g_logSink, sink);
    return sink;
}

void SetLogLevel(eLogLevel level) { g_logLevel = level; }
