#pragma once
// The engine's log: one line per message on stderr, with a level.
#include <string>

namespace kite {

enum class LogLevel { Debug, Info, Warning, Error };

/// Writes one formatted line (printf-style).
void log(LogLevel level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
/// Sets the lowest level that is printed (default Info).
void setLogLevel(LogLevel level);
/// Collects log lines into a string instead of stderr (tests); null restores stderr.
void setLogCapture(std::string* sink);
/// Reports engine misuse, a programming error and never bad input: debug builds print it on
/// stderr and abort there, so the fault shows where it is made; release builds log it as an
/// error and the caller goes on as its documentation says (usually by ignoring the call).
void misuse(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
/// True in builds where misuse() aborts (debug and sanitizer builds, not release).
bool misuseAborts();

#define KITE_LOG(...) ::kite::log(::kite::LogLevel::Info, __VA_ARGS__)
#define KITE_WARN(...) ::kite::log(::kite::LogLevel::Warning, __VA_ARGS__)
#define KITE_ERROR(...) ::kite::log(::kite::LogLevel::Error, __VA_ARGS__)
#define KITE_MISUSE(...) ::kite::misuse(__VA_ARGS__)

}  // namespace kite
