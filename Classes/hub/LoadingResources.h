#pragma once
// The screen between the hub and a run. It empties the engine's caches, loads the sprite
// sheets of its destination one per frame while a bar fills, registers the destination's
// animations and then replaces itself with the destination, so the hub's and the run's
// sheets are never in memory together.
#include <string>
#include <vector>

#include "kite/Layer.h"

namespace kite {
class ProgressTimer;
class Scene;
class Sprite;
}  // namespace kite

class LoadingResources : public kite::Layer {
public:
    /// Destinations.
    static constexpr int kToHub = 1;
    static constexpr int kToRun = 2;
    /// Opens the character selection with the upgrade screen on arrival at the hub.
    static constexpr int kToUpgrade = 3;
    static constexpr int kRunSceneTag = 1234;
    static constexpr int kUpgradeTag = 564;
    static constexpr int kUpgradeZ = 900;

    /// A new scene holding a loading screen for the destination; null if it cannot be set up.
    static kite::Scene* scene(int destination);
    /// The same, with the layer to open on arrival.
    static kite::Scene* scene(int destination, int toLayer);
    static LoadingResources* create();

    bool init() override;
    void onEnter() override;
    bool touchBegan(kite::Touch* touch) override;

    virtual int getLoadResources() const { return m_loadResources; }
    virtual void setLoadResources(int v) { m_loadResources = v; }
    virtual int getTolayer() const { return m_toLayer; }
    virtual void setTolayer(int v) { m_toLayer = v; }

    /// The sheets of a destination, in loading order (empty for an unknown one).
    static std::vector<std::string> sheetsFor(int destination);
    /// One frame of loading; run every frame from entering the scene.
    void loadStep(float dt);

    const std::vector<std::string>& getSheetList() const { return m_sheetList; }
    float getSheetsLoaded() const { return m_sheetsLoaded; }
    kite::ProgressTimer* getProgressBar() const { return m_progressBar; }

private:
    void handOver();

    int m_loadResources = 0;
    int m_toLayer = 0;
    std::vector<std::string> m_sheetList;
    float m_sheetsLoaded = 0;
    kite::ProgressTimer* m_progressBar = nullptr;
    kite::Sprite* m_caption = nullptr;
};
