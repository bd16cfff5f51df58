#pragma once

#include <string>
#include <vector>

namespace assetgen {

struct PackItem {
    std::string name;
    int width = 0;
    int height = 0;
    int x = 0;  // filled in by packSheet
    int y = 0;
};

struct PackResult {
    bool ok = false;
    int width = 0;
    int height = 0;
};

// Places the items on one texture no larger than maxSize x maxSize, `padding` pixels apart,
// without rotation. Tries a range of widths and keeps the smallest texture. The result depends
// only on the items (names break ties), so the same frames always give the same sheet.
PackResult packSheet(std::vector<PackItem>& items, int padding, int maxSize);

}  // namespace assetgen
