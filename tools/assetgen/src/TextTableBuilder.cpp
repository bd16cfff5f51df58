/*
 * Checks the text table and passes it on unchanged. The table is parsed only to find faults; what
 * gets written is the text as read, not the parsed document. An unchanged table is neither parsed
 * nor written again.
 */
#include "TextTableBuilder.h"

#include <tinyxml2.h>

#include <set>

#include "FileUtil.h"
#include "Hasher.h"
#include "Stamp.h"

namespace assetgen {

Report TextTableBuilder::run() const {
    Report report;
    const fs::path source = m_context.assets() / "xml" / "text.xml";
    const fs::path output = m_context.out / "xml" / "text.xml";
    const std::string data = readFile(source);
    const std::string hash = Hasher().add(m_context.toolHash).add(data).hex();
    const Stamp stamp(m_context.cache, "text");
    if (stamp.upToDate(hash, {output})) {
        return report;
    }
    report.rebuilt = true;
    // Parse the way the game does: entities processed, whitespace kept.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(data.c_str(), data.size()) != tinyxml2::XML_SUCCESS) {
        report.errors.push_back(source.string() + ": " + document.ErrorStr());
        return report;
    }
    const tinyxml2::XMLElement* root = document.FirstChildElement();
    if (!root) {
        report.errors.push_back(source.string() + ": no root element");
        return report;
    }
    std::set<std::string> keys;
    for (const auto* entry = root->FirstChildElement(); entry;
         entry = entry->NextSiblingElement()) {
        // Element names directly under the root are the keys. The loop carries on after a repeat,
        // so one run reports them all.
        if (!keys.insert(entry->Name()).second) {
            // Only the first of two equal keys is ever read: the second is a slip.
            report.errors.push_back(source.string() + ": the key " + entry->Name() +
                                    " appears twice");
        }
    }
    // Leaving before the write keeps any earlier output in place, and without a new stamp the next
    // run checks the table again.
    if (!report.errors.empty()) {
        return report;
    }
    writeFile(output, data);
    stamp.record(hash);
    report.notes.push_back("xml/text.xml: " + std::to_string(keys.size()) + " texts");
    return report;
}

}  // namespace assetgen
