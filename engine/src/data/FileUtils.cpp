/*
 * Finds game files by name, reads them whole and writes files so that a half-written one never
 * takes the real name. Lookups try the search roots in the order they were added and remember the
 * answer, misses included. Whatever may change those answers, such as a new root or a write that
 * could land under one, therefore has to purge the cached entries. Absolute names outside the
 * roots skip the cache.
 */
#include "kite/FileUtils.h"

#include <unistd.h>

#include <cstdlib>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "kite/Log.h"

namespace kite {

namespace fs = std::filesystem;

namespace {

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

// The error_code overload reports a missing or unreadable path as false instead of throwing.
bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

// Replaces all roots by one. An empty dir leaves none, and relative names then resolve against the
// working directory.
void FileUtils::setResourceRoot(const std::string& dir) {
    m_searchPaths.clear();
    purgeCachedEntries();
    addSearchPath(dir);
}

void FileUtils::addSearchPath(const std::string& dir) {
    if (dir.empty()) {
        return;
    }
    // Roots are kept absolute: a resolved path is often resolved again (a sheet's texture,
    // a particle's image), and a relative one would get the root prefixed twice.
    std::error_code ec;
    fs::path absolute = fs::absolute(dir, ec);
    // Normalising lets the duplicate check below see "/a/x/../res" and "/a/res" as one root. The
    // trailing slash allows a root and a name to be joined directly.
    std::string path = withSlash(ec ? dir : absolute.lexically_normal().string());
    for (const auto& existing : m_searchPaths) {
        if (existing == path) {
            return;
        }
    }
    m_searchPaths.push_back(path);
    // A new root can answer names the earlier ones did not have.
    purgeCachedEntries();
}

// A plain prefix test is enough because roots end in a slash: "/a/res/" does not match
// "/a/res2/x.png".
bool FileUtils::underRoot(const std::string& absolute) const {
    for (const auto& root : m_searchPaths) {
        if (absolute.compare(0, root.size(), root) == 0) {
            return true;
        }
    }
    return false;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) {
        return "";
    }
    // Absolute names outside the roots (saves, logs, the writable folder) change while the
    // game runs: those are asked of the disk every time.
    const bool keep = name.front() != '/' || underRoot(name);
    if (!keep) {
        return isRegularFile(name) ? name : "";
    }
    if (auto it = m_resolved.find(name); it != m_resolved.end()) {
        return it->second;
    }
    std::string path = resolve(name);
    // A miss is stored too, as an empty string, so a file that appears under a root later stays
    // unknown until the cached entries are purged.
    m_resolved.emplace(name, path);
    return path;
}

// The first root holding the file wins, so an earlier root overrides a later one. The name must
// not be empty, as its first character is read; fullPathForFilename() checks that.
std::string FileUtils::resolve(const std::string& name) const {
    if (name.front() == '/') {
        return isRegularFile(name) ? name : "";
    }
    for (const auto& root : m_searchPaths) {
        std::string candidate = root + name;
        if (isRegularFile(candidate)) {
            return candidate;
        }
    }
    // With no roots configured, relative names resolve against the working directory.
    if (m_searchPaths.empty() && isRegularFile(name)) {
        std::error_code ec;
        return fs::absolute(name, ec).string();
    }
    return "";
}

// Works on the strings alone, without looking at the disk: "ui.png" relative to "sheets/ui.plist"
// gives "sheets/ui.png". If relativeTo has no folder part, the name comes back unchanged.
std::string FileUtils::fullPathFromRelativeFile(const std::string& relative,
                                                const std::string& relativeTo) const {
    if (!relative.empty() && relative.front() == '/') {
        return relative;
    }
    size_t slash = relativeTo.rfind('/');
    if (slash == std::string::npos) {
        return relative;
    }
    return relativeTo.substr(0, slash + 1) + relative;
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::vector<uint8_t> data = getDataFromFile(name);
    return std::string(data.begin(), data.end());
}

// Returns an empty vector for a missing or unopenable file, which looks the same as an empty file;
// callers that need the difference must ask isFileExist() first.
std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) {
        KITE_WARN("file \"%s\" not found", name.c_str());
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        KITE_WARN("cannot open \"%s\"", path.c_str());
        return {};
    }
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

std::string FileUtils::getWritablePath() const {
    if (!m_writablePath.empty()) {
        return m_writablePath;
    }
    // Without an explicit folder, the user's data folder under XDG rules.
    std::string base;
    // A variable that is set but empty counts as not set.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.local/share";
    } else {
        base = fs::temp_directory_path().string();
    }
    std::string dir = withSlash(base) + "kite/";
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The folder is worked out and created on the first call, then kept, so later changes to the
    // environment have no effect.
    const_cast<FileUtils*>(this)->m_writablePath = dir;
    return dir;
}

void FileUtils::setWritablePath(const std::string& dir) {
    m_writablePath = withSlash(dir);
    std::error_code ec;
    fs::create_directories(m_writablePath, ec);
    if (ec) {
        KITE_ERROR("cannot create writable folder \"%s\": %s", m_writablePath.c_str(),
                   ec.message().c_str());
    }
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& contents) {
    return writeFileAtomically(path, contents, true);
}

// Writes a temporary file beside the target and renames it over the target, so readers see the old
// contents or the complete new ones. With sync off, the data may still be only in the system's
// cache on return.
bool FileUtils::writeFileAtomically(const std::string& path, const std::string& contents,
                                    bool sync) {
    // Only names that lookups may have cached matter here: relative ones and those under a root.
    if (FileUtils* files = getInstance();
        path.empty() || path.front() != '/' || files->underRoot(path)) {
        files->purgeCachedEntries();
    }
    // In the same folder, so the rename stays within one file system.
    std::string temp = path + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        KITE_ERROR("cannot write \"%s\"", temp.c_str());
        return false;
    }
    bool ok = std::fwrite(contents.data(), 1, contents.size(), f) == contents.size();
    ok = std::fflush(f) == 0 && ok;
    // The data must be on disk before the rename makes it the real file.
    ok = (!sync || fsync(fileno(f)) == 0) && ok;
    // The call stands before "&& ok" so the file is closed even when an earlier step failed.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        KITE_ERROR("writing \"%s\" failed", temp.c_str());
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        KITE_ERROR("cannot rename \"%s\" into place", temp.c_str());
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace kite
