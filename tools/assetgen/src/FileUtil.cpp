/*
 * Reads and writes whole files, lists folders and splits simple tables for the rest of the tool.
 * Reading and writing are binary, so bytes pass through unchanged and line endings are dealt with
 * in readTable(). Read and write failures throw, while a missing folder merely gives an empty
 * list.
 */
#include "FileUtil.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace assetgen {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    std::ostringstream out;
    // Inserting an empty file sets the fail bit on out, but str() still returns an empty string,
    // so empty files are not an error.
    out << in.rdbuf();
    return out.str();
}

void ensureParent(const fs::path& path) {
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path());
    }
}

void writeFile(const fs::path& path, std::string_view data) {
    ensureParent(path);
    // Write next to the target and rename, so an interrupted build never leaves half a file.
    fs::path temp = path;
    // The suffix goes after the full name, as in "a.png.part", which keeps both names in one
    // folder for the rename.
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            throw std::runtime_error("cannot write " + path.string());
        }
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        if (!out) {
            throw std::runtime_error("cannot write " + path.string());
        }
    }
    // The inner scope has closed the stream by now, so its buffer is flushed before the file takes
    // its final name.
    fs::rename(temp, path);
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string trim(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t' || text[begin] == '\r')) {
        ++begin;
    }
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' ||
                           text[end - 1] == '\n')) {
        --end;
    }
    // Text made up of blanks ends with begin equal to end and gives an empty string.
    return std::string(text.substr(begin, end - begin));
}

std::vector<fs::path> listFiles(const fs::path& root, std::string_view suffix, bool recursive) {
    std::vector<fs::path> files;
    if (!fs::is_directory(root)) {
        return files;
    }
    auto consider = [&](const fs::directory_entry& entry) {
        if (entry.is_regular_file() && endsWith(entry.path().filename().string(), suffix)) {
            files.push_back(fs::relative(entry.path(), root));
        }
    };
    if (recursive) {
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            consider(entry);
        }
    } else {
        for (const auto& entry : fs::directory_iterator(root)) {
            consider(entry);
        }
    }
    // Directory iteration order is unspecified, so the sort is what makes the result repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::vector<std::string>> readTable(const fs::path& path) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(readFile(path));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string> cells;
        size_t start = 0;
        while (true) {
            size_t tab = line.find('\t', start);
            // Empty cells are kept so columns hold their positions: "a", tab, tab, "b" gives three
            // cells, and a trailing tab adds an empty last one.
            cells.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
            if (tab == std::string::npos) {
                break;
            }
            start = tab + 1;
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

}  // namespace assetgen
