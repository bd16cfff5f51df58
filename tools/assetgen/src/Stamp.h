#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

// Remembers, per output group, the hash of the inputs it was made from. A group is rebuilt
// when its hash changed or one of its outputs disappeared.
class Stamp {
public:
    Stamp(std::filesystem::path cacheDir, std::string id);

    bool upToDate(const std::string& inputHash,
                  const std::vector<std::filesystem::path>& outputs) const;
    void record(const std::string& inputHash) const;

private:
    std::filesystem::path m_file;
};

}  // namespace assetgen
