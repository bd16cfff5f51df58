/*
 * Implements the items a menu holds: each keeps an enabled and a selected flag, shows its state
 * through child nodes and runs a call-back when activated. The base class holds the flags and the
 * call-back; the sprite, label and toggle kinds override the state methods, call the base and then
 * update their picture. Each kind copies its content size from the child it shows, and since menus
 * hit-test against that size, changing the child must also refresh it. The menu calls selected()
 * and unselected() as the finger moves, and activate() at the end.
 */
#include "kite/MenuItem.h"

#include "kite/FileUtils.h"
#include "kite/Label.h"
#include "kite/Log.h"
#include "kite/Sprite.h"
#include "kite/SpriteFrameCache.h"

namespace kite {

namespace {
constexpr int kNormalTag = 0x1;
constexpr int kSelectedTag = 0x2;
constexpr int kDisabledTag = 0x3;
constexpr int kCurrentItemTag = 0xc0c05001;

// Puts an image into the item at (0, 0) with anchor (0, 0), replacing the old one.
void adoptImage(Node* item, Node*& slot, Node* image, int tag) {
    // Without this check the node would be added a second time and then removed as the old image,
    // leaving slot pointing at a node that is no longer a child.
    if (image == slot)
        return;
    if (image) {
        item->addChild(image, 0, tag);
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(0, 0);
    }
    // Removed by pointer, not by tag, because for a moment the old and new images carry the same
    // tag. A null image simply empties the slot.
    if (slot)
        item->removeChild(slot, true);
    slot = image;
}
}  // namespace

// ---- MenuItem ----

MenuItem* MenuItem::create(Ref* target, SEL_MenuHandler selector) {
    auto* item = new MenuItem();
    // The result is not checked because initWithTarget always returns true.
    item->initWithTarget(target, selector);
    item->autorelease();
    return item;
}

bool MenuItem::initWithTarget(Ref* target, SEL_MenuHandler selector) {
    // A centred anchor makes setPosition place the item's middle, which the menu's align methods
    // count on.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    m_target = target;
    m_selector = selector;
    return true;
}

void MenuItem::activate() {
    // Checked here as well as in the menu, so a direct call on a disabled item does nothing.
    if (!m_enabled)
        return;
    // The call-back's target is not retained: it may remove (and destroy) itself at once.
    if (m_fn) {
        // Runs a copy, because the call-back may replace m_fn or destroy this item, and either
        // would destroy the function while it is running. A function set here takes precedence
        // over target and selector.
        std::function<void(Ref*)> fn = m_fn;
        fn(this);
    } else if (m_target && m_selector) {
        (m_target->*m_selector)(this);
    }
}

void MenuItem::selected() {
    // The base only records the flag; kinds with something to show override this and call it
    // first.
    m_selected = true;
}

void MenuItem::unselected() {
    m_selected = false;
}

void MenuItem::setEnabled(bool enabled) {
    m_enabled = enabled;
}

Rect MenuItem::rect() const {
    // In the parent's coordinates, without scale or rotation. Position (100, 50), size 80 by 40
    // and a centred anchor give an origin of (60, 30).
    return Rect(m_position.x - m_contentSize.width * m_anchorPoint.x,
                m_position.y - m_contentSize.height * m_anchorPoint.y, m_contentSize.width,
                m_contentSize.height);
}

void MenuItem::setTarget(Ref* target, SEL_MenuHandler selector) {
    // Has no effect on activation while a function from setCallback is set; passing that an empty
    // function brings the target back into use.
    m_target = target;
    m_selector = selector;
}

void MenuItem::setCallback(std::function<void(Ref*)> fn) {
    m_fn = std::move(fn);
}

// ---- MenuItemSprite ----

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled) {
    return create(normal, selected, disabled, nullptr, nullptr);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Ref* target,
                                       SEL_MenuHandler selector) {
    return create(normal, selected, nullptr, target, selector);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                       SEL_MenuHandler selector) {
    auto* item = new MenuItemSprite();
    // The only failure is a missing normal image, found before any child is added.
    if (!item->initWithNormalSprite(normal, selected, disabled, target, selector)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target,
                                          SEL_MenuHandler selector) {
    if (!normal) {
        KITE_ERROR("MenuItemSprite: no normal image");
        return false;
    }
    initWithTarget(target, selector);
    // The normal image is required and gives the item its size; the other two may be null. Each
    // setter refreshes visibility, so the slots not yet filled must be allowed to be null there.
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::setNormalImage(Node* image) {
    adoptImage(this, m_normal, image, kNormalTag);
    // Only the normal image sets the size, so a larger selected or disabled image does not widen
    // the touch area. Clearing the normal image keeps the last size.
    if (m_normal)
        setContentSize(m_normal->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    adoptImage(this, m_selectedImage, image, kSelectedTag);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    adoptImage(this, m_disabled, image, kDisabledTag);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    // The base sets the flag first, because updateImagesVisibility() reads it.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    // Store the flag before refreshing, or the images would show the previous state.
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // A disabled item without a disabled image falls through and shows its normal one, even if it
    // is still marked selected.
    if (!m_enabled && m_disabled) {
        if (m_normal)
            m_normal->setVisible(false);
        if (m_selectedImage)
            m_selectedImage->setVisible(false);
        m_disabled->setVisible(true);
        return;
    }
    // Selected shows only when there is an image for it; otherwise the normal image stays visible,
    // so the item never goes blank while pressed.
    const bool showSelected = m_enabled && m_selected && m_selectedImage;
    if (m_normal)
        m_normal->setVisible(!showSelected);
    if (m_selectedImage)
        m_selectedImage->setVisible(showSelected);
    if (m_disabled)
        m_disabled->setVisible(false);
}

// ---- MenuItemImage ----

namespace {
// An image file when one exists under that name, otherwise a frame of the frame cache.
Node* imageNamed(const std::string& name) {
    // No name means an optional image was left out, so nothing is logged.
    if (name.empty())
        return nullptr;
    if (FileUtils::getInstance()->isFileExist(name)) {
        // A file that exists but does not load is not final; the frame cache is still tried under
        // the same name.
        if (Sprite* s = Sprite::create(name))
            return s;
    }
    if (SpriteFrameCache::getInstance()->spriteFrameByName(name)) {
        return Sprite::createWithSpriteFrameName(name);
    }
    KITE_ERROR("MenuItemImage: no image or frame named \"%s\"", name.c_str());
    return nullptr;
}
}  // namespace

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     Ref* target, SEL_MenuHandler selector) {
    return create(normal, selected, "", target, selector);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Ref* target,
                                     SEL_MenuHandler selector) {
    // Resolved before the item is made, so a missing normal image leaves nothing to clean up. A
    // missing selected or disabled image is logged, but the item is still created without it.
    Node* n = imageNamed(normal);
    if (!n)
        return nullptr;
    auto* item = new MenuItemImage();
    if (!item->initWithNormalSprite(n, imageNamed(selected), imageNamed(disabled), target,
                                    selector)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

// ---- MenuItemLabel ----

MenuItemLabel* MenuItemLabel::create(Node* label, Ref* target, SEL_MenuHandler selector) {
    // Refused here because initWithTarget does not look at the label and could not report the
    // failure.
    if (!label) {
        KITE_ERROR("MenuItemLabel: no label");
        return nullptr;
    }
    auto* item = new MenuItemLabel();
    item->initWithTarget(target, selector);
    item->setLabel(label);
    item->autorelease();
    return item;
}

MenuItemLabel* MenuItemLabel::create(Node* label) {
    return create(label, nullptr, nullptr);
}

void MenuItemLabel::setLabel(Node* label) {
    // The label goes through the same slot handling as an image, so the old one is removed from
    // the item when it is replaced.
    adoptImage(this, m_label, label, kNormalTag);
    if (m_label)
        setContentSize(m_label->getContentSize());
}

void MenuItemLabel::setString(const std::string& text) {
    // Text can be set only on these two label kinds; with any other node, or no label, the call
    // does nothing.
    if (auto* ttf = dynamic_cast<LabelTTF*>(m_label)) {
        ttf->setString(text);
    } else if (auto* atlas = dynamic_cast<LabelAtlas*>(m_label)) {
        atlas->setString(text);
    } else {
        return;
    }
    // The new text may have another size, and the touch area has to follow it.
    setContentSize(m_label->getContentSize());
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Acts only on a real change. Disabling twice would otherwise save the disabled colour as the
    // backup, and enabling would then restore the wrong one.
    if (m_enabled != enabled && m_label) {
        // Remember the label's own colour while disabled.
        if (!enabled) {
            m_colorBackup = m_label->getColor();
            m_label->setColor(m_disabledColor);
        } else {
            m_label->setColor(m_colorBackup);
        }
    }
    // Comes last because the check above needs the previous value of m_enabled.
    MenuItem::setEnabled(enabled);
}

// ---- MenuItemFont ----

namespace {
// Shared defaults read when a font item is created; changing them does not touch existing items,
// which have setFontSizeObj and setFontNameObj.
int g_fontSize = 32;
std::string g_fontName;
}  // namespace

void MenuItemFont::setFontSize(int size) {
    g_fontSize = size;
}

void MenuItemFont::setFontName(const std::string& name) {
    g_fontName = name;
}

MenuItemFont* MenuItemFont::create(const std::string& text) {
    return create(text, nullptr, nullptr);
}

MenuItemFont* MenuItemFont::create(const std::string& text, Ref* target, SEL_MenuHandler selector) {
    // Until a font name is set, the label class's default font is used.
    const std::string font = g_fontName.empty() ? LabelTTF::defaultFontName() : g_fontName;
    LabelTTF* label = LabelTTF::create(text, font, float(g_fontSize));
    if (!label)
        return nullptr;
    auto* item = new MenuItemFont();
    item->initWithTarget(target, selector);
    item->setLabel(label);
    item->autorelease();
    return item;
}

void MenuItemFont::setFontSizeObj(int size) {
    if (auto* ttf = dynamic_cast<LabelTTF*>(m_label)) {
        // Changes this item's label only, then takes over its new size so that touches match the
        // text.
        ttf->setFontSize(float(size));
        setContentSize(ttf->getContentSize());
    }
}

void MenuItemFont::setFontNameObj(const std::string& name) {
    if (auto* ttf = dynamic_cast<LabelTTF*>(m_label)) {
        ttf->setFontName(name);
        setContentSize(ttf->getContentSize());
    }
}

// ---- MenuItemToggle ----

MenuItemToggle* MenuItemToggle::createWithItems(const std::vector<MenuItem*>& items, Ref* target,
                                                SEL_MenuHandler selector) {
    auto* t = new MenuItemToggle();
    t->initWithTarget(target, selector);
    for (MenuItem* item : items)
        t->addSubItem(item);
    if (!t->m_subItems.empty())
        t->setSelectedIndex(0);
    t->autorelease();
    return t;
}

MenuItemToggle::~MenuItemToggle() {
    // Gives back the one reference per entry that addSubItem took.
    for (MenuItem* item : m_subItems)
        item->release();
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item)
        return;
    // Only the shown sub-item is a child. The others are held by this reference alone, so without
    // it switching away could destroy them.
    item->retain();
    m_subItems.push_back(item);
    // The first item added is shown at once, so a toggle that has items also has a current child.
    if (m_subItems.size() == 1)
        setSelectedIndex(0);
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    // An index out of range leaves the shown item as it was; this also covers an empty toggle.
    if (index >= m_subItems.size())
        return;
    // Removed without clean-up because the sub-item stays in the list and may be shown again. The
    // tag finds it whichever index it had.
    if (Node* current = getChildByTag(kCurrentItemTag))
        removeChild(current, false);
    m_selectedIndex = index;
    MenuItem* item = m_subItems[index];
    addChild(item, 0, kCurrentItemTag);
    // The toggle takes the size of the shown item and centres it: a sub-item of 60 by 20 goes to
    // (30, 10) and, with its centred anchor, fills the toggle exactly.
    const Size s = item->getContentSize();
    setContentSize(s);
    item->setPosition(s.width / 2, s.height / 2);
}

MenuItem* MenuItemToggle::selectedItem() const {
    // Null when there are no sub-items, which the callers below check for.
    return m_selectedIndex < m_subItems.size() ? m_subItems[m_selectedIndex] : nullptr;
}

void MenuItemToggle::activate() {
    // Tested before the index moves; the base class's own check would come too late to stop a
    // disabled toggle from changing its picture.
    if (!m_enabled)
        return;
    // The picture changes first; the call-back then reads the new index.
    if (!m_subItems.empty()) {
        // Wraps at the end: with three items, index 2 goes to (2 + 1) % 3 = 0. The emptiness check
        // keeps the divisor from being zero.
        setSelectedIndex((m_selectedIndex + 1) % static_cast<unsigned>(m_subItems.size()));
    }
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    // Passed on to the shown sub-item, which draws the highlight.
    if (MenuItem* item = selectedItem())
        item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    // Reaches whichever item is shown now, so it has to be called before activate() moves the
    // index; Menu::touchEnded does it in that order.
    if (MenuItem* item = selectedItem())
        item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Goes to all sub-items, not just the shown one, so each already has the right look when its
    // turn comes.
    for (MenuItem* item : m_subItems)
        item->setEnabled(enabled);
}

}  // namespace kite
