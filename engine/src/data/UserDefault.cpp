/*
 * Stores settings as text in memory and mirrors them to a file with one key=value line each. The
 * file is read once, when the instance is created; from then on lookups use the map, and each
 * actual change rewrites the whole file. Those writes are not forced to disk: flush() does that,
 * as does the destructor if changes are still pending. The typed setters and getters only convert
 * to and from text. setFilePath() has to be called before the first getInstance(), because the
 * constructor copies the path.
 */
#include "kite/UserDefault.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "kite/FileUtils.h"
#include "kite/Log.h"

namespace kite {

namespace {

constexpr const char* kDefaultFileName = "settings.txt";
constexpr const char* kHeader = "# stored settings: one key=value per line\n";

UserDefault* s_instance = nullptr;
std::string s_filePath;

/// Keys and values are stored verbatim; only the characters that would break the line format
/// are escaped.
std::string escape(const std::string& s, bool isKey) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        // A key needs '=' escaped because the line is split at the first bare one, and a leading
        // '#' because it would read as a comment. Key "a=b" with value "c=d" is stored as
        // a\=b=c=d, and the value needs no escape there.
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '=':
                out += isKey ? "\\=" : "=";
                break;
            case '#':
                out += (isKey && i == 0) ? "\\#" : "#";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Reverses escape(). A lone backslash at the end or an unknown escape returns false, which load()
// treats as a damaged line.
bool unescape(const std::string& s, std::string& out) {
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        if (++i == s.size()) {
            return false;
        }
        switch (s[i]) {
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case '=':
                out += '=';
                break;
            case '#':
                out += '#';
                break;
            default:
                return false;
        }
    }
    return true;
}

/// Splits "key=value" at the first unescaped '='.
bool parseLine(const std::string& line, std::string& key, std::string& value) {
    for (size_t i = 0; i < line.size(); ++i) {
        // Skips the escaped character as well, so an escaped '=' does not end the key.
        if (line[i] == '\\') {
            ++i;
            continue;
        }
        if (line[i] == '=') {
            // The key must not be empty, but the value may be: "name=" stores an empty string.
            return unescape(line.substr(0, i), key) && !key.empty() &&
                   unescape(line.substr(i + 1), value);
        }
    }
    return false;
}

}  // namespace

struct UserDefault::Impl {
    std::string path;
    std::map<std::string, std::string> values;
    std::string loadError;
    // True while changes have not been forced to disk, even if they are already written; only a
    // successful synced write clears it.
    bool unsynced = false;

    void load();
    bool write(bool sync);
    void set(const char* key, std::string value);
    const std::string* find(const char* key) const {
        auto it = values.find(key ? key : "");
        return it == values.end() ? nullptr : &it->second;
    }
};

// Fills a separate map and takes it over only when every line is good. One bad line therefore
// leaves the settings empty, so all getters return their defaults, and the file is moved aside.
void UserDefault::Impl::load() {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return;  // no settings yet
    }
    std::map<std::string, std::string> read;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::string key, value;
        if (line.find('\0') != std::string::npos || !parseLine(line, key, value)) {
            loadError = "line " + std::to_string(lineNo) + " is not key=value";
            break;
        }
        // If a key occurs twice, the last line wins.
        read[key] = value;
    }
    if (loadError.empty()) {
        values = std::move(read);
        return;
    }
    // Keep the damaged file for inspection instead of overwriting it on the next write.
    std::string aside = path + ".corrupt";
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    loadError = "settings file \"" + path + "\" is corrupt (" + loadError + "); kept as \"" +
                aside + "\"" + (ec ? " (could not rename: " + ec.message() + ")" : "");
    KITE_ERROR("%s", loadError.c_str());
}

// Rewrites the complete file from the map. On failure the map keeps its values, so the next write
// includes them again.
bool UserDefault::Impl::write(bool sync) {
    std::string text = kHeader;
    for (const auto& [key, value] : values) {
        text += escape(key, true);
        text += '=';
        text += escape(value, false);
        text += '\n';
    }
    bool ok = FileUtils::writeFileAtomically(path, text, sync);
    if (ok && sync) {
        unsynced = false;
    }
    return ok;
}

void UserDefault::Impl::set(const char* key, std::string value) {
    if (!key || !*key) {
        KITE_WARN("stored settings: ignoring an empty key");
        return;
    }
    auto it = values.find(key);
    // Setting a value that is already stored costs no disk access, so callers may set the same
    // value repeatedly.
    if (it != values.end() && it->second == value) {
        return;
    }
    values[key] = std::move(value);
    // Written through at once, so values that are only set (never flushed) still persist;
    // flush() adds the sync to disk.
    unsynced = true;
    write(false);
}

UserDefault::UserDefault() : m_impl(std::make_unique<Impl>()) {
    m_impl->path = getFilePath();
    m_impl->load();
}

// Runs through destroyInstance(). The instance is a plain pointer, so without that call this final
// sync does not happen when the program exits.
UserDefault::~UserDefault() {
    if (m_impl->unsynced) {
        m_impl->write(true);
    }
}

UserDefault* UserDefault::getInstance() {
    if (!s_instance) {
        s_instance = new UserDefault();
    }
    return s_instance;
}

// Clearing the pointer lets the next getInstance() build a new instance, which reads the file
// again and picks up a changed path.
void UserDefault::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

void UserDefault::setFilePath(const std::string& path) {
    s_filePath = path;
}

std::string UserDefault::getFilePath() {
    if (!s_filePath.empty()) {
        return s_filePath;
    }
    return FileUtils::getInstance()->getWritablePath() + kDefaultFileName;
}

// Only the exact words written by setBoolForKey() count; other text, such as "1", gives the
// default.
bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    const std::string* v = m_impl->find(key);
    if (!v) {
        return defaultValue;
    }
    if (*v == "true") {
        return true;
    }
    if (*v == "false") {
        return false;
    }
    return defaultValue;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    const std::string* v = m_impl->find(key);
    if (!v || v->empty()) {
        return defaultValue;
    }
    char* end = nullptr;
    // strtol sets errno only on failure, so an old error must be cleared before the call.
    errno = 0;
    long n = std::strtol(v->c_str(), &end, 10);
    // The whole text must be a number: "12abc" stops at 'a' and gives the default.
    if (*end != '\0' || errno == ERANGE) {
        return defaultValue;
    }
    return static_cast<int>(n);
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) {
    return static_cast<float>(getDoubleForKey(key, defaultValue));
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue) {
    const std::string* v = m_impl->find(key);
    if (!v || v->empty()) {
        return defaultValue;
    }
    char* end = nullptr;
    double d = std::strtod(v->c_str(), &end);
    return *end == '\0' ? d : defaultValue;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    const std::string* v = m_impl->find(key);
    return v ? *v : defaultValue;
}

void UserDefault::setBoolForKey(const char* key, bool value) {
    m_impl->set(key, value ? "true" : "false");
}

void UserDefault::setIntegerForKey(const char* key, int value) {
    m_impl->set(key, std::to_string(value));
}

void UserDefault::setFloatForKey(const char* key, float value) {
    char buf[32];
    // Nine significant digits are enough to get the same float back when it is read; 0.1f is
    // stored as 0.100000001.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
    m_impl->set(key, buf);
}

void UserDefault::setDoubleForKey(const char* key, double value) {
    char buf[32];
    // A double needs 17 digits for the same guarantee. The longest such text, with sign, point and
    // exponent, fits in the buffer.
    std::snprintf(buf, sizeof buf, "%.17g", value);
    m_impl->set(key, buf);
}

void UserDefault::setStringForKey(const char* key, const std::string& value) {
    m_impl->set(key, value);
}

bool UserDefault::hasKey(const char* key) {
    return m_impl->find(key) != nullptr;
}

// Writes only if the key was there, so deleting an unknown key leaves the file alone.
void UserDefault::deleteValueForKey(const char* key) {
    if (key && m_impl->values.erase(key) > 0) {
        m_impl->unsynced = true;
        m_impl->write(false);
    }
}

// Writes even when nothing has changed, and returns false if the file could not be written or
// synced.
bool UserDefault::flush() {
    return m_impl->write(true);
}

// Empty when the file was read without errors or did not exist yet.
const std::string& UserDefault::getLoadError() const {
    return m_impl->loadError;
}

}  // namespace kite
