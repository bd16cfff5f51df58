#pragma once
// Stored settings: one readable text file ("key=value" lines) in the writable directory, keys
// verbatim. Every change is written through at once (a temporary file renamed into place), so
// a set without flush still lasts; flush() also forces the file to disk. A corrupt file is
// kept aside (renamed with a ".corrupt" suffix) and reported once.
#include <memory>
#include <string>

namespace kite {

class UserDefault {
public:
    static UserDefault* getInstance();
    /// Drops the instance; the next getInstance() reads the file again (tests, shutdown).
    static void destroyInstance();
    /// Uses another file (before first use; default: writable path + "settings.txt").
    static void setFilePath(const std::string& path);
    static std::string getFilePath();

    bool getBoolForKey(const char* key, bool defaultValue = false);
    int getIntegerForKey(const char* key, int defaultValue = 0);
    float getFloatForKey(const char* key, float defaultValue = 0);
    double getDoubleForKey(const char* key, double defaultValue = 0);
    std::string getStringForKey(const char* key, const std::string& defaultValue = "");
    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);
    bool hasKey(const char* key);
    void deleteValueForKey(const char* key);
    /// Writes pending changes (atomically); returns false and logs when it cannot.
    bool flush();
    /// The last load problem ("" when the file was fine or absent).
    const std::string& getLoadError() const;

private:
    UserDefault();
    ~UserDefault();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace kite
