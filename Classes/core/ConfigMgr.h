#pragma once
// The text table: every visible text of the game, looked up by key in "xml/text.xml".
#include "ans/Singleton.h"
#include "core/TinyXmlReader.h"

class ConfigMgr : public ans::Singleton<ConfigMgr, ans::SingletonBase> {
public:
    static constexpr const char* kTextFile = "xml/text.xml";

    ConfigMgr() = default;
    ~ConfigMgr() override;

    /// The text of a key ("" when missing), valid until the cache is purged.
    const char* text(const char* key);
    /// The text read as an integer with the atoi rules.
    int readInt(const char* key);
    /// The text read as a double with the strtod rules.
    double readFloat(const char* key);

private:
    TinyXmlReader m_reader;
};
