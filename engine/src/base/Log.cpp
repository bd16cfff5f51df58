#include "kite/Log.h"

#include <cstdarg>
#include <cstdio>

namespace kite {

namespace {
LogLevel g_level = LogLevel::Info;
std::string* g_capture = nullptr;

constexpr const char* kLevelNames[] = {"debug", "info", "warning", "error"};
}  // namespace

void log(LogLevel level, const char* fmt, ...) {
    if (static_cast<int>(level) < static_cast<int>(g_level))
        return;
    char buf[2048];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    const char* name = kLevelNames[static_cast<int>(level)];
    if (g_capture) {
        g_capture->append("[").append(name).append("] ").append(buf).append("\n");
    } else {
        std::fprintf(stderr, "[kite %s] %s\n", name, buf);
    }
}

void setLogLevel(LogLevel level) {
    g_level = level;
}

void setLogCapture(std::string* sink) {
    g_capture = sink;
}

}  // namespace kite
