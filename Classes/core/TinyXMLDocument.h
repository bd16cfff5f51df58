#pragma once
// A parsed XML document of the text table, with the key look-up the game needs.
#include <string>

#include <tinyxml2.h>

class TinyXMLDocument : public tinyxml2::XMLDocument {
public:
    /// `path` names the file in the one log line a document without a root gives.
    explicit TinyXMLDocument(std::string path = {});
    /// The text of the first child element of the root named `key` (exact bytes); "" when
    /// there is no such element, no content, or no root at all. The text lives as long as the
    /// document.
    const char* readString(const char* key);

private:
    std::string m_path;
    bool m_rootErrorLogged = false;
};
