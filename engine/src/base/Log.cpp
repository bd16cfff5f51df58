/*
 * Formats log lines and sends them to standard error, or to a string while a capture is set.
 * Misuse of the engine aborts the process in debug builds and is logged as an error in release
 * builds.
 */
#include "kite/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace kite {

namespace {
LogLevel g_level = LogLevel::Info;
std::string* g_capture = nullptr;

// Indexed by the numeric value of LogLevel, so the order must follow the enum.
constexpr const char* kLevelNames[] = {"debug", "info", "warning", "error"};

void logLine(LogLevel level, const char* fmt, va_list args) {
    if (static_cast<int>(level) < static_cast<int>(g_level))
        return;
    // Longer messages are cut to 2047 characters plus the terminator.
    char buf[2048];
    std::vsnprintf(buf, sizeof buf, fmt, args);
    const char* name = kLevelNames[static_cast<int>(level)];
    if (g_capture) {
        g_capture->append("[").append(name).append("] ").append(buf).append("\n");
    } else {
        std::fprintf(stderr, "[kite %s] %s\n", name, buf);
    }
}

}  // namespace

void log(LogLevel level, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    logLine(level, fmt, args);
    va_end(args);
}

bool misuseAborts() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

void misuse(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    if (misuseAborts()) {
        // Past any capture: the line is the last thing the process says.
        std::fputs("[kite misuse] ", stderr);
        std::vfprintf(stderr, fmt, args);
        std::fputc('\n', stderr);
        std::fflush(stderr);
        std::abort();
    }
    logLine(LogLevel::Error, fmt, args);
    va_end(args);
}

void setLogLevel(LogLevel level) {
    g_level = level;
}

// The string is not owned and must outlive the capture; null returns to standard error.
void setLogCapture(std::string* sink) {
    g_capture = sink;
}

}  // namespace kite
