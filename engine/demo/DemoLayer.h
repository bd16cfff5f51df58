/*
 * Declares a layer that builds its own content in init and also supplies the rows of the table it
 * holds, so one object owns both the view and its data.
 */
#pragma once
// The demo's one screen: every kind of node the engine offers, moving.
#include "kite/TableView.h"
#include "kite/kite.h"

namespace demo {

class DemoLayer : public kite::Layer,
                  public kite::TableViewDataSource,
                  public kite::TableViewDelegate {
public:
    static DemoLayer* create() { return kite::createWithInit<DemoLayer>(); }
    static kite::Scene* scene();
    bool init() override;

    // The table's rows.
    kite::Size cellSizeForTable(kite::TableView* table) override;
    kite::TableViewCell* tableCellAtIndex(kite::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(kite::TableView* table) override;
    void tableCellTouched(kite::TableView* table, kite::TableViewCell* cell) override;

private:
    void addBalls();
    void addLabels();
    void addMenu();
    void addParticles();
    void addTileMap();
    void addTable();
    void addProgress();
    void tick(float dt);
    void onPause(kite::Ref* item);
    void onBurst(kite::Ref* item);

    // These four point at nodes kept alive by the node tree; the layer takes no reference of its
    // own. Code that removes such a node must also clear its pointer.
    kite::Node* m_balls = nullptr;
    kite::LabelAtlas* m_counter = nullptr;
    kite::ProgressTimer* m_ring = nullptr;
    kite::LabelTTF* m_picked = nullptr;
    bool m_paused = false;
    // Seconds summed by tick; onPause does not stop it.
    float m_elapsed = 0;
};

}  // namespace demo
