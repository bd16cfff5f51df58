/*
 * Looks up texts by element name in a parsed document; TinyXmlReader fills each document once and
 * keeps it, so a missing root is met again on every look-up.
 */
#include "core/TinyXMLDocument.h"

#include <cstring>

#include "kite/Log.h"

TinyXMLDocument::TinyXMLDocument(std::string path)
    : tinyxml2::XMLDocument(true, tinyxml2::PRESERVE_WHITESPACE), m_path(std::move(path)) {}

const char* TinyXMLDocument::readString(const char* key) {
    const tinyxml2::XMLElement* root = FirstChildElement();
    if (!root) {
        // A missing or broken table stays cached; one line says so instead of one per look-up.
        if (!m_rootErrorLogged) {
            m_rootErrorLogged = true;
            KITE_ERROR("read root node error (%s: %s)", m_path.c_str(),
                       Error() ? ErrorStr() : "no root element");
        }
        return "";
    }
    // A linear walk over the root's direct children: the first match wins, even when it is empty,
    // and a later duplicate is not reached.
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e;
         e = e->NextSiblingElement()) {
        if (std::strcmp(e->Name(), key) != 0)
            continue;
        const tinyxml2::XMLNode* first = e->FirstChild();
        const char* value = first ? first->Value() : nullptr;
        return value ? value : "";
    }
    return "";
}
