/*
 * Reads a plist through tinyxml2 into a tree of PlistNode values that no longer depends on the XML
 * document. Dictionaries become maps and other elements keep their text, which is turned into a
 * number only when a caller asks for one. A separate helper picks the numbers out of brace-style
 * coordinate strings.
 */
#include "PlistReader.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace assetgen {

// The pointer is null for an absent key and otherwise belongs to this node's tree, so it must not
// outlive it.
const PlistNode* PlistNode::child(const std::string& key) const {
    auto it = dict.find(key);
    return it == dict.end() ? nullptr : it->second.get();
}

std::string PlistNode::string(const std::string& key, const std::string& fallback) const {
    const PlistNode* node = child(key);
    return node ? node->text : fallback;
}

// Empty text also yields the fallback, unlike in string(), which returns the empty text as it is.
// A nested dictionary has no text and so gives the fallback too.
double PlistNode::number(const std::string& key, double fallback) const {
    const PlistNode* node = child(key);
    return node && !node->text.empty() ? std::strtod(node->text.c_str(), nullptr) : fallback;
}

namespace {

PlistNode readValue(const tinyxml2::XMLElement* element) {
    PlistNode node;
    const char* name = element->Name();
    if (std::strcmp(name, "dict") == 0) {
        node.isDict = true;
        for (const auto* key = element->FirstChildElement("key"); key;
             key = key->NextSiblingElement("key")) {
            const auto* value = key->NextSiblingElement();
            if (!value) {
                throw std::runtime_error("a plist key has no value");
            }
            // GetText() returns null for an empty element, and a std::string must not be built
            // from null. A repeated key replaces the earlier value.
            node.dict[key->GetText() ? key->GetText() : ""] =
                std::make_shared<PlistNode>(readValue(value));
        }
    } else if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
        node.text = name;
    } else {
        node.text = element->GetText() ? element->GetText() : "";
    }
    return node;
}

}  // namespace

PlistNode readPlist(const std::filesystem::path& path) {
    tinyxml2::XMLDocument document;
    if (document.LoadFile(path.string().c_str()) != tinyxml2::XML_SUCCESS) {
        throw std::runtime_error("cannot read " + path.string() + ": " + document.ErrorStr());
    }
    const auto* root = document.FirstChildElement("plist");
    const auto* dict = root ? root->FirstChildElement("dict") : nullptr;
    if (!dict) {
        throw std::runtime_error(path.string() + ": not a plist dictionary");
    }
    return readValue(dict);
}

// Braces, commas and spaces are skipped one character at a time: "{{1,2},{30,40}}" fills out with
// 1, 2, 30, 40 and returns 4. With "{30,40}" the result is 2 and the last two entries are left
// untouched.
int parseBraces(const std::string& text, double out[4]) {
    int count = 0;
    const char* p = text.c_str();
    while (*p && count < 4) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '.') {
            char* end = nullptr;
            out[count++] = std::strtod(p, &end);
            p = end;
        } else {
            ++p;
        }
    }
    return count;
}

}  // namespace assetgen
