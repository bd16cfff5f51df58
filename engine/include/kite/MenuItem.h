#pragma once
// Menu items. An item calls its target's member (the target is not retained) or a function
// with itself as sender. Images are children at (0, 0) with anchor (0, 0) when assigned;
// the item's content size is the normal image's; opacity and colour cascade to the images.
#include <functional>
#include <string>
#include <vector>

#include "kite/Node.h"
#include "kite/Selectors.h"

namespace kite {

class LabelTTF;

class MenuItem : public Node {
public:
    static MenuItem* create(Ref* target, SEL_MenuHandler selector);
    bool initWithTarget(Ref* target, SEL_MenuHandler selector);
    /// Runs the call-back (only when enabled).
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    bool isSelected() const { return m_selected; }
    /// The item's touch rect in its parent's space.
    Rect rect() const;
    void setTarget(Ref* target, SEL_MenuHandler selector);
    void setCallback(std::function<void(Ref*)> fn);

protected:
    bool m_enabled = true;
    bool m_selected = false;
    Ref* m_target = nullptr;
    SEL_MenuHandler m_selector = nullptr;
    std::function<void(Ref*)> m_fn;
};

/// An item showing one of three nodes (normal, selected, disabled).
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Ref* target,
                                  SEL_MenuHandler selector);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                  SEL_MenuHandler selector);
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target,
                              SEL_MenuHandler selector);
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return m_normal; }
    Node* getSelectedImage() const { return m_selectedImage; }
    Node* getDisabledImage() const { return m_disabled; }
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    void updateImagesVisibility();
    Node* m_normal = nullptr;
    Node* m_selectedImage = nullptr;
    Node* m_disabled = nullptr;
};

/// A sprite item built from image files or, when no such file exists, sprite-frame names.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 Ref* target, SEL_MenuHandler selector);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, Ref* target,
                                 SEL_MenuHandler selector);
};

/// An item whose picture is a label (a TTF label or a digit-atlas label).
class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label, Ref* target, SEL_MenuHandler selector);
    static MenuItemLabel* create(Node* label);
    void setLabel(Node* label);
    Node* getLabel() const { return m_label; }
    void setString(const std::string& text);
    void setDisabledColor(const Color3B& c) { m_disabledColor = c; }
    void setEnabled(bool enabled) override;

protected:
    Node* m_label = nullptr;
    Color3B m_disabledColor{126, 126, 126};
    Color3B m_colorBackup;
};

/// A label item with a TTF label of the default font.
class MenuItemFont : public MenuItemLabel {
public:
    static MenuItemFont* create(const std::string& text, Ref* target, SEL_MenuHandler selector);
    static MenuItemFont* create(const std::string& text);
    void setFontSizeObj(int size);
    void setFontNameObj(const std::string& name);
    static void setFontSize(int size);
    static void setFontName(const std::string& name);
};

/// Cycles through sub-items; the picture changes on every press before the call-back runs.
class MenuItemToggle : public MenuItem {
public:
    static MenuItemToggle* createWithItems(const std::vector<MenuItem*>& items, Ref* target,
                                           SEL_MenuHandler selector);
    template <class... I>
    static MenuItemToggle* create(Ref* target, SEL_MenuHandler selector, I*... items) {
        return createWithItems({static_cast<MenuItem*>(items)...}, target, selector);
    }
    void addSubItem(MenuItem* item);
    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const { return m_selectedIndex; }
    MenuItem* selectedItem() const;
    const std::vector<MenuItem*>& getSubItems() const { return m_subItems; }
    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    ~MenuItemToggle() override;

private:
    std::vector<MenuItem*> m_subItems;  // retained
    unsigned m_selectedIndex = 0;
};

}  // namespace kite
