#pragma once
// A cache of parsed XML documents by path: each file is parsed once, on its first use, and
// kept until the cache is purged.
#include <map>
#include <memory>
#include <string>

#include "core/TinyXMLDocument.h"

class TinyXmlReader {
public:
    /// The cached document of the path, parsing the resource file on first use; null for an
    /// empty path. A missing or unparsable file gives a cached document without a root.
    TinyXMLDocument* open(const std::string& path);
    /// Deletes every cached document.
    void purgeAll();

private:
    std::map<std::string, std::unique_ptr<TinyXMLDocument>> m_documents;
};
