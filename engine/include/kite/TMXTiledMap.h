#pragma once
// A TMX tile map: object groups with their objects; tile layers in any encoding are read or
// skipped without error (they are not drawn). An object's "x" and "y" are its own position
// attributes, y turned to the bottom-left origin: map pixel height - y - object height.
// Anchor (0, 0); content size = map pixel size.
#include <string>
#include <vector>

#include "kite/Node.h"
#include "kite/Value.h"

namespace kite {

class TMXObjectGroup : public Ref {
public:
    const std::string& getGroupName() const { return m_name; }
    /// The group's objects; mutable so a reader may remove the ones it used.
    std::vector<ValueMap>& getObjects() { return m_objects; }
    /// The first object with the "name" attribute, or an empty map.
    ValueMap objectNamed(const std::string& name) const;
    Value propertyNamed(const std::string& name) const;
    void setGroupName(const std::string& name) { m_name = name; }
    ValueMap& properties() { return m_properties; }

private:
    std::string m_name;
    std::vector<ValueMap> m_objects;
    ValueMap m_properties;
};

class TMXTiledMap : public Node {
public:
    /// Loads a map; null (logged) when missing or malformed.
    static TMXTiledMap* create(const std::string& file);
    ~TMXTiledMap() override;
    TMXObjectGroup* objectGroupNamed(const std::string& name) const;
    const std::vector<TMXObjectGroup*>& getObjectGroups() const { return m_groups; }
    Size getMapSize() const { return m_mapSize; }
    Size getTileSize() const { return m_tileSize; }

private:
    bool initWithFile(const std::string& file);
    std::vector<TMXObjectGroup*> m_groups;  // retained
    Size m_mapSize, m_tileSize;
};

}  // namespace kite
