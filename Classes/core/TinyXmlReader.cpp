#include "core/TinyXmlReader.h"

#include "kite/FileUtils.h"

TinyXMLDocument* TinyXmlReader::open(const std::string& path) {
    auto found = m_documents.find(path);
    if (found != m_documents.end())
        return found->second.get();
    if (path.empty())
        return nullptr;
    auto doc = std::make_unique<TinyXMLDocument>(path);
    std::string contents;
    kite::FileUtils* files = kite::FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(path);
    if (!full.empty())
        contents = files->getStringFromFile(full);
    // An empty buffer parses as a document without a root, which is what a look-up reports.
    doc->Parse(contents.c_str(), contents.size());
    TinyXMLDocument* raw = doc.get();
    m_documents.emplace(path, std::move(doc));
    return raw;
}

void TinyXmlReader::purgeAll() {
    m_documents.clear();
}
