#pragma once
// Resource and writable paths. Relative names resolve under the resource roots, in order.
#include <cstdint>
#include <string>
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
    std::string fullPathForFilename(const std::string& name) const;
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
    static bool writeFileAtomically(const std::string& path, const std::string& contents);
    /// As above; with `sync` false the data is not forced to disk before the rename.
    static bool writeFileAtomically(const std::string& path, const std::string& contents,
                                    bool sync);

private:
    std::vector<std::string> m_searchPaths;
    std::string m_writablePath;
};

}  // namespace kite
