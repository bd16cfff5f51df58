/*
 * Finds positions for rectangles on a single texture by trying many strip widths and keeping the
 * cheapest result. packSheet sorts the items, runs packIntoWidth for each candidate width, and
 * scores the area actually used. Each trial overwrites the coordinates in the items, so the
 * winning width is packed once more at the end.
 */
#include "SheetPacker.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace assetgen {

namespace {

// One level stretch of the upper outline of the placed items, where y is the first free row. The
// nodes run left to right without gaps and together cover the whole strip, which the search below
// relies on.
struct SkylineNode {
    int x;
    int y;
    int width;
};

// Bottom-left skyline placement into a strip of fixed width. Returns the height used, or -1
// when an item does not fit the width or the height limit.
int packIntoWidth(std::vector<PackItem>& items, int padding, int width, int maxHeight) {
    std::vector<SkylineNode> skyline{{0, 0, width}};
    int used = 0;
    for (PackItem& item : items) {
        // Padding is reserved on the right and below only. The limit checks use the bare item
        // size, so padding may hang over the edge of the texture.
        const int w = item.width + padding;
        const int h = item.height + padding;
        int bestY = INT_MAX;
        int bestX = 0;
        size_t bestIndex = 0;
        for (size_t i = 0; i < skyline.size(); ++i) {
            int x = skyline[i].x;
            if (x + item.width > width) {
                // Nodes are ordered by x, so every later one would overflow as well.
                break;
            }
            // The item rests on the highest node it spans.
            int y = 0;
            int remaining = w;
            size_t j = i;
            while (remaining > 0 && j < skyline.size()) {
                y = std::max(y, skyline[j].y);
                remaining -= skyline[j].width;
                ++j;
            }
            if (remaining > 0 && x + item.width > width) {
                continue;
            }
            // The strict comparison keeps the leftmost of equally high places.
            if (y < bestY) {
                bestY = y;
                bestX = x;
                bestIndex = i;
            }
        }
        if (bestY == INT_MAX || bestY + item.height > maxHeight) {
            return -1;
        }
        item.x = bestX;
        item.y = bestY;
        used = std::max(used, bestY + item.height);
        // Raise the skyline under the new item.
        SkylineNode node{bestX, bestY + h, std::min(w, width - bestX)};
        // An item starts at the left edge of a node, so the nodes before it stay as they are and
        // none needs splitting on that side.
        std::vector<SkylineNode> next(skyline.begin(), skyline.begin() + bestIndex);
        next.push_back(node);
        int end = node.x + node.width;
        for (size_t k = bestIndex; k < skyline.size(); ++k) {
            int nodeEnd = skyline[k].x + skyline[k].width;
            if (nodeEnd <= end) {
                continue;
            }
            // A node reaching past the new item keeps its uncovered part: with a new end of 42, a
            // node covering 0 to 100 becomes x 42, width 58.
            SkylineNode rest = skyline[k];
            if (rest.x < end) {
                rest.width = nodeEnd - end;
                rest.x = end;
            }
            next.push_back(rest);
        }
        // Merge neighbours of equal height so the search stays short.
        skyline.clear();
        for (const SkylineNode& n : next) {
            if (!skyline.empty() && skyline.back().y == n.y) {
                skyline.back().width += n.width;
            } else {
                skyline.push_back(n);
            }
        }
    }
    return used;
}

}  // namespace

PackResult packSheet(std::vector<PackItem>& items, int padding, int maxSize) {
    PackResult result;
    if (items.empty()) {
        result.ok = true;
        return result;
    }
    // Tall items go first so that shorter ones can fill in around them. The caller gets the vector
    // back in this order.
    std::sort(items.begin(), items.end(), [](const PackItem& a, const PackItem& b) {
        if (a.height != b.height) {
            return a.height > b.height;
        }
        if (a.width != b.width) {
            return a.width > b.width;
        }
        return a.name < b.name;
    });
    long long area = 0;
    int widest = 0;
    for (const PackItem& item : items) {
        if (item.width > maxSize || item.height > maxSize) {
            return result;
        }
        // The cast makes the multiplication 64-bit, so large sheets do not overflow int.
        area += static_cast<long long>(item.width + padding) * (item.height + padding);
        widest = std::max(widest, item.width);
    }
    // Starts somewhat narrower than a square of the total area, but never below the widest item.
    // An area of 40000 gives about 140. A start beyond maxSize skips the loop and the result stays
    // not ok.
    const int start =
        std::max(widest, static_cast<int>(std::sqrt(static_cast<double>(area)) * 0.7));
    long long bestCost = LLONG_MAX;
    int bestWidth = 0;
    for (int width = start; width <= maxSize; width += 8) {
        int height = packIntoWidth(items, padding, width, maxSize);
        if (height < 0) {
            continue;
        }
        int usedWidth = 0;
        for (const PackItem& item : items) {
            usedWidth = std::max(usedWidth, item.x + item.width);
        }
        // The smaller texture wins, with a penalty on long thin strips (they waste the
        // engine's texture budget on some devices and are awkward to look at).
        const long long side = std::max(usedWidth, height);
        // 100x100 costs 10000 + 2500 = 12500, while 50x200 has the same area but costs 10000 +
        // 10000 = 20000.
        const long long cost = static_cast<long long>(usedWidth) * height + side * side / 4;
        // On equal cost the narrower, earlier width stays.
        if (cost < bestCost) {
            bestCost = cost;
            bestWidth = width;
        }
        if (width == maxSize) {
            break;
        }
        // Steps back so that the loop's increment lands exactly on maxSize: with a limit of 2048,
        // width 2043 becomes 2040 and then 2048.
        if (width + 8 > maxSize) {
            width = maxSize - 8;
        }
    }
    if (bestWidth == 0) {
        return result;
    }
    // The items still hold the positions of the last width tried. Packing is deterministic, so
    // this repeats the winning layout.
    result.height = packIntoWidth(items, padding, bestWidth, maxSize);
    for (const PackItem& item : items) {
        result.width = std::max(result.width, item.x + item.width);
    }
    result.ok = true;
    return result;
}

}  // namespace assetgen
