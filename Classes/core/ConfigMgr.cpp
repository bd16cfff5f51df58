/*
 * Fetches texts by key through m_reader and parses numbers from them, so a file that cannot be
 * opened reads as 0.
 */
#include "core/ConfigMgr.h"

#include <cstdlib>

ConfigMgr::~ConfigMgr() {
    m_reader.purgeAll();
}

const char* ConfigMgr::text(const char* key) {
    TinyXMLDocument* doc = m_reader.open(kTextFile);
    return doc ? doc->readString(key) : "";
}

int ConfigMgr::readInt(const char* key) {
    return std::atoi(text(key));
}

double ConfigMgr::readFloat(const char* key) {
    return std::strtod(text(key), nullptr);
}
