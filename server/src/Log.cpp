/*
 * Writes each message to stderr as one prefixed line, built outside the lock and then written in
 * one call under a mutex, so lines from several threads stay whole.
 */
#include "Log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace skyserver {

namespace {

std::mutex g_mutex;

void write(const char* level, std::string_view message) {
    std::string line = std::string("skyserver: ") + level + std::string(message) + "\n";
    std::lock_guard lock(g_mutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

void Log::info(std::string_view message) {
    write("", message);
}
void Log::error(std::string_view message) {
    write("error: ", message);
}

}  // namespace skyserver
