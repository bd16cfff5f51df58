/*
 * Decides whether built outputs can be kept: callers ask upToDate() first and call record() once
 * the outputs are written.
 */
#include "Stamp.h"

#include <system_error>

#include "FileUtil.h"

namespace assetgen {

Stamp::Stamp(std::filesystem::path cacheDir, std::string id) {
    // The id becomes a file name, so "a/b c" is stored as a_b_c.hash.
    for (char& c : id) {
        if (c == '/' || c == '\\' || c == ' ') {
            c = '_';
        }
    }
    // Without a cache folder nothing is recorded and every check asks for a rebuild.
    m_file = cacheDir.empty() ? std::filesystem::path() : cacheDir / (id + ".hash");
}

bool Stamp::upToDate(const std::string& inputHash,
                     const std::vector<std::filesystem::path>& outputs) const {
    if (m_file.empty()) {
        return false;
    }
    std::error_code error;
    if (!std::filesystem::exists(m_file, error)) {
        return false;
    }
    for (const auto& output : outputs) {
        if (!std::filesystem::exists(output, error)) {
            return false;
        }
    }
    try {
        return readFile(m_file) == inputHash;
    } catch (const std::exception&) {
        // An unreadable stamp counts as outdated.
        return false;
    }
}

void Stamp::record(const std::string& inputHash) const {
    if (!m_file.empty()) {
        writeFile(m_file, inputHash);
    }
}

}  // namespace assetgen
