/*
 * Loads a Tiled XML map into sizes and object groups. create runs initWithFile, which resolves and
 * parses the file, computes the pixel size and walks the direct children of the map element: tile
 * layers are only checked for damage, while each object group becomes a TMXObjectGroup holding one
 * ValueMap per object. Object positions are converted from y-down to y-up on the way. The map owns
 * its groups, so a pointer from objectGroupNamed lasts only as long as the map unless it is
 * retained.
 */
#include "kite/TMXTiledMap.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/Base64.h"
#include "kite/FileUtils.h"
#include "kite/Log.h"

namespace kite {

namespace {

/// Adds the <property> children of a <properties> element to a map.
void readProperties(const tinyxml2::XMLElement* owner, ValueMap& out) {
    const tinyxml2::XMLElement* props = owner->FirstChildElement("properties");
    if (!props) {
        return;
    }
    for (const tinyxml2::XMLElement* p = props->FirstChildElement("property"); p;
         p = p->NextSiblingElement("property")) {
        const char* name = p->Attribute("name");
        if (!name) {
            continue;
        }
        // Multi-line values live in the element's text instead of the attribute.
        const char* value = p->Attribute("value");
        if (!value) {
            value = p->GetText() ? p->GetText() : "";
        }
        // A repeated name overwrites the earlier value. Everything is stored from its text; the
        // property's type is not read.
        out[name] = Value(value);
    }
}

std::string formatNumber(float v) {
    char buf[32];
    // Nine significant digits bring a float back unchanged when parsed; 12.5 still prints as
    // "12.5".
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

/// Checks a tile layer's data so that damaged maps are reported; the tiles are not drawn.
void checkLayer(const tinyxml2::XMLElement* layer, const std::string& file) {
    const tinyxml2::XMLElement* data = layer->FirstChildElement("data");
    if (!data) {
        return;
    }
    const char* name = layer->Attribute("name");
    const char* encoding = data->Attribute("encoding");
    const char* compression = data->Attribute("compression");
    const char* text = data->GetText() ? data->GetText() : "";
    if (!encoding || data->FirstChildElement("chunk")) {
        return;  // XML <tile> elements or an infinite map's chunks: nothing to decode here
    }
    // Other encodings, such as CSV, pass without a check. For base64 the decoded bytes are thrown
    // away; the result is at most a log line, and loading goes on either way.
    if (std::strcmp(encoding, "base64") == 0) {
        std::vector<uint8_t> bytes, raw;
        if (!decodeBase64(text, bytes)) {
            KITE_WARN("%s: layer \"%s\" has invalid base64 data; skipped", file.c_str(),
                      name ? name : "");
            return;
        }
        // Only zlib and gzip are inflated. Without compression a successful base64 decode is the
        // whole check.
        if (compression &&
            (std::strcmp(compression, "zlib") == 0 || std::strcmp(compression, "gzip") == 0)) {
            if (!inflateBytes(bytes, raw)) {
                KITE_WARN("%s: layer \"%s\" does not inflate; skipped", file.c_str(),
                          name ? name : "");
            }
        } else if (compression) {
            KITE_LOG("%s: layer \"%s\" uses %s compression; skipped", file.c_str(),
                     name ? name : "", compression);
        }
    }
}

}  // namespace

// Returns a copy of the first match, so changes to it do not reach the group; an empty map means
// no such object.
ValueMap TMXObjectGroup::objectNamed(const std::string& name) const {
    for (const ValueMap& object : m_objects) {
        auto it = object.find("name");
        if (it != object.end() && it->second.asString() == name) {
            return object;
        }
    }
    return {};
}

Value TMXObjectGroup::propertyNamed(const std::string& name) const {
    auto it = m_properties.find(name);
    return it == m_properties.end() ? Value() : it->second;
}

TMXTiledMap* TMXTiledMap::create(const std::string& file) {
    auto* map = new TMXTiledMap();
    if (!map->initWithFile(file)) {
        // Failure happens before the first group is created, so the destructor finds none to
        // release.
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

TMXTiledMap::~TMXTiledMap() {
    // Balances the reference each group was created with in initWithFile.
    for (TMXObjectGroup* group : m_groups) {
        group->release();
    }
}

// The first group of that name wins; null when there is none.
TMXObjectGroup* TMXTiledMap::objectGroupNamed(const std::string& name) const {
    for (TMXObjectGroup* group : m_groups) {
        if (group->getGroupName() == name) {
            return group;
        }
    }
    return nullptr;
}

bool TMXTiledMap::initWithFile(const std::string& file) {
    FileUtils* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(file);
    if (path.empty()) {
        KITE_ERROR("tile map \"%s\" not found", file.c_str());
        return false;
    }
    std::string xml = files->getStringFromFile(path);
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        KITE_ERROR("tile map \"%s\": not valid XML (%s)", file.c_str(), doc.ErrorStr());
        return false;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root || std::strcmp(root->Name(), "map") != 0) {
        KITE_ERROR("tile map \"%s\": no <map> element", file.c_str());
        return false;
    }
    // Missing attributes read as 0. A map of 40x30 tiles at 16x16 becomes 640x480, and the 480 is
    // what object positions are flipped against.
    m_mapSize = Size(root->FloatAttribute("width"), root->FloatAttribute("height"));
    m_tileSize = Size(root->FloatAttribute("tilewidth"), root->FloatAttribute("tileheight"));
    float pixelHeight = m_mapSize.height * m_tileSize.height;
    setContentSize(Size(m_mapSize.width * m_tileSize.width, pixelHeight));

    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e;
         e = e->NextSiblingElement()) {
        if (std::strcmp(e->Name(), "layer") == 0) {
            checkLayer(e, file);
            continue;
        }
        if (std::strcmp(e->Name(), "objectgroup") != 0) {
            continue;
        }
        auto* group = new TMXObjectGroup();
        group->setGroupName(e->Attribute("name") ? e->Attribute("name") : "");
        readProperties(e, group->properties());
        for (const tinyxml2::XMLElement* o = e->FirstChildElement("object"); o;
             o = o->NextSiblingElement("object")) {
            ValueMap object;
            // Order matters: properties first, then attributes, then the converted x and y, each
            // overwriting the earlier value.
            readProperties(o, object);
            // The object's own attributes win over custom properties of the same name.
            for (const tinyxml2::XMLAttribute* a = o->FirstAttribute(); a; a = a->Next()) {
                object[a->Name()] = Value(a->Value());
            }
            // With a map 480 high, y 100 and height 32, a plain object gets 480 - 100 - 32 = 348
            // and a tile object 380: both are the bottom edge counted from below.
            float y = o->FloatAttribute("y");
            float height = o->FloatAttribute("height");
            // Tiled measures y down from the top; tile objects (gid) are placed by their
            // bottom edge, everything else by its top edge.
            float bottomUp = o->Attribute("gid") ? pixelHeight - y : pixelHeight - y - height;
            // Replaces the raw text copied above; width, height and the other attributes keep the
            // file's text.
            object["x"] = Value(formatNumber(o->FloatAttribute("x")));
            object["y"] = Value(formatNumber(bottomUp));
            // The point list is copied as written, so its y values still run downwards, unlike the
            // object's own y.
            if (const tinyxml2::XMLElement* poly = o->FirstChildElement("polygon")) {
                object["points"] =
                    Value(poly->Attribute("points") ? poly->Attribute("points") : "");
            }
            group->getObjects().push_back(std::move(object));
        }
        m_groups.push_back(group);
    }
    return true;
}

}  // namespace kite
