#pragma once
// Resource and writable paths. Relative names resolve under the resource roots, in order.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace kite {

class FileUtils {
public:
    static FileUtils* getInstance();
    /// Replaces the resource roots with one folder ("" leaves none).
    void setResourceRoot(const std::string& dir);
    void addSearchPath(const std::string& dir);
    const std::vector<std::string>& getSearchPaths() const { return m_searchPaths; }
    /// Absolute path of a resource, or "" when it does not exist. Absolute names pass through.
    /// The answer for a resource name (relative, or absolute under a root) is kept, found or
    /// not, until the roots change or a file is written through writeFileAtomically: resources
    /// do not change under a running game, and a frame that asks again touches no disk.
    /// (A write outside the roots, such as the settings file, keeps them.)
    std::string fullPathForFilename(const std::string& name) const;
    /// Forgets every kept answer of fullPathForFilename (after changing files under a root).
    void purgeCachedEntries() {
        m_resolved.clear();
        ++m_generation;
    }
    /// Changes whenever the kept answers are forgotten, so caches built on them can follow.
    uint64_t generation() const { return m_generation; }
    /// The path of `relative` next to the file `relativeTo` (for sheet textures).
    std::string fullPathFromRelativeFile(const std::string& relative,
                                         const std::string& relativeTo) const;
    bool isFileExist(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    /// The writable directory, ending in '/'; created when set.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);
    /// Writes a whole file atomically (temporary file + rename). Returns false on failure.
    /// Forgets the kept resource paths when the file lies under a root.
    static bool writeFileAtomically(const std::string& path, const std::string& contents);
    /// As above; with `sync` false the data is not forced to disk before the rename.
    static bool writeFileAtomically(const std::string& path, const std::string& contents,
                                    bool sync);

private:
    std::string resolve(const std::string& name) const;
    /// Whether the absolute name lies under one of the roots.
    bool underRoot(const std::string& absolute) const;

    std::vector<std::string> m_searchPaths;
    mutable std::unordered_map<std::string, std::string> m_resolved;
    uint64_t m_generation = 0;
    std::string m_writablePath;
};

}  // namespace kite
