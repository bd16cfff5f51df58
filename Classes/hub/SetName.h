#pragma once
// The player-name panel the arena asks for before the first match. The name goes to the
// server; on success a question offers to go into the arena at once. One name request at a
// time: presses of OK, close and Back do nothing until its reply has come.
#include "hub/ModalPanel.h"
#include "kite/EditBox.h"

namespace kite {
class LabelTTF;
class Menu;
class MenuItem;
}  // namespace kite

class SetName : public ModalPanel, public kite::EditBoxDelegate {
public:
    static constexpr int kTouchPriority = -129;
    static constexpr int kMenuPriority = -444;
    /// Longest name the server takes, in bytes (the box counts characters).
    static constexpr size_t kMaxNameBytes = 12;
    static constexpr int kMaxNameCharacters = 12;

    static SetName* create();
    SetName();
    ~SetName() override;
    bool init() override;

    /// OK: sends the name when it is 1 to 12 bytes long.
    void registerBtnCallback(kite::Ref* sender);
    /// Close and Back: removes the panel.
    void closeBtnCallback(kite::Ref* sender);
    /// The name reply ("MSG_SETNAMEDONE").
    void onDuihuafeiDone(kite::Ref* object);
    /// OK of the success question: into the arena.
    void popuplayerSureBtnCallback(kite::Node* sender);
    /// Cancel of the success question: back to the hub.
    void popuplayerCancelBtnCallback(kite::Node* sender);

    void editBoxEditingDidEnd(kite::EditBox* box) override;

    /// True when the name fits the server's limit of 1 to 12 bytes.
    static bool isSendableName(const std::string& name);

    kite::EditBox* getNameBox() const { return m_nameBox; }
    kite::Menu* getMenu() const { return m_menu; }
    kite::MenuItem* getOkItem() const { return m_okItem; }
    kite::MenuItem* getCloseItem() const { return m_closeItem; }
    bool isPending() const { return m_pending; }

private:
    void onBack() override { closeBtnCallback(nullptr); }
    /// Leaves without a name: the hub gets its home-mode feedback button back.
    void leaveWithoutArena();

    kite::Size m_winSize;
    kite::EditBox* m_nameBox = nullptr;
    kite::Menu* m_menu = nullptr;
    kite::LabelTTF* m_tipLabel = nullptr;
    kite::MenuItem* m_okItem = nullptr;
    kite::MenuItem* m_closeItem = nullptr;
    bool m_pending = false;
};
