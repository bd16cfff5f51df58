#pragma once

#include <string>
#include <vector>

namespace assetgen {

// What one generation job has to say; printed in job order once all jobs are done, so the log
// reads the same on every run whatever the thread timing.
struct Report {
    std::vector<std::string> notes;
    std::vector<std::string> warnings;
    std::vector<std::string> errors;
    int missingArt = 0;    // frames or images the inventory names that have no source yet
    bool rebuilt = false;  // false when the outputs were up to date
};

}  // namespace assetgen
