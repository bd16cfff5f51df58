/*
 * Creates table cells and hangs given content in them by its lower left corner, whatever anchor or
 * position it had before.
 */
#include "hub/CusTomTableViewCell.h"

CusTomTableViewCell* CusTomTableViewCell::create() {
    return kite::createWithInit<CusTomTableViewCell>();
}

CusTomTableViewCell* CusTomTableViewCell::createWith(kite::Node* content) {
    CusTomTableViewCell* cell = create();
    if (cell && content) {
        content->setAnchorPoint(kite::Vec2(0, 0));
        content->setPosition(0, 0);
        cell->addChild(content, 0, kContentTag);
    }
    return cell;
}
