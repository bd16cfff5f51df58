#pragma once
// The score screen: arena score is spent on the capsule machine, whose prize the server draws,
// and on the week's three exchange offers (an actor, a pet or a pre-run item each). The server
// charges the score and decides the prize; the screen animates, sends one request at a time,
// shows the server's new score and hands the prize to the prize notice, which credits it.
#include <array>

#include "kite/Layer.h"

namespace kite {
class LabelAtlas;
class LabelTTF;
class Menu;
class MenuItemSprite;
class Sprite;
}  // namespace kite

struct DuihuanInfo;
class ChoujiangData;

class IntegralDraw : public kite::Layer {
public:
    /// Where the arena adds the screen on the hub.
    static constexpr int kZOrder = 80;
    static constexpr int kTouchPriority = -129;
    static constexpr int kMenuPriority = -130;
    static constexpr int kOwnedMarkZ = 20;
    static constexpr int kWaitZ = 999;
    /// The slot of a weekly offer the screen cannot show or credit: it has no button.
    static constexpr int kNoOffer = -1;
    static constexpr int kLotteryCost = 688;
    static constexpr int kLotteryWon = 35;
    static constexpr int kLotteryScoreShort = 36;
    static constexpr int kExchangeDone = 40;
    static constexpr int kExchangeScoreShort = 39;
    static constexpr int kExchangeOwned = 43;

    static IntegralDraw* create();
    IntegralDraw();
    ~IntegralDraw() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool touchBegan(kite::Touch* touch) override;
    void keyBackClicked() override;

    kite::Sprite* addSpriteWith(const char* frame, const kite::Vec2& point, int z);
    /// The name, description and picture of the offer in column 1, 2 or 3.
    void addItemName(int slot, int column);
    /// Replaces the button of each owned offer by the owned mark.
    void refashThreeBtnState();
    /// The first exchange offer of the slot, or null when there is none.
    const DuihuanInfo* getServiceIdFromLocalId(int slot) const;

    void item1Callback(kite::Ref* sender);
    void item2Callback(kite::Ref* sender);
    void item3Callback(kite::Ref* sender);
    void choujiang(kite::Ref* sender);
    void niudanjiDone();
    void niudandongDone();
    void choujiangDone(kite::Ref* object);
    void duihuanDone(kite::Ref* object);
    void back(kite::Ref* sender);

    /// The item slot of the offer in column 1 to 3, or kNoOffer.
    int getOfferSlot(int column) const;
    kite::MenuItemSprite* getExchangeItem(int column) const;
    kite::Menu* getMainMenu() const { return m_mainMenu; }
    kite::LabelTTF* getScoreLabel() const { return m_scoreLabel; }
    kite::LabelAtlas* getPriceLabel(int column) const;
    kite::Sprite* getMachine() const { return m_machine; }
    /// True while the wait overlay is up: the screen neither sends nor closes.
    bool isBusy() const;

private:
    enum class Pending { kNone, kLottery, kExchange };

    /// The slot of the weekly offer at the position, or kNoOffer when it cannot be offered.
    static int offerSlotAt(int position);
    void exchange(int column);
    /// The reply record when it is the one the screen waits for; the wait then ends.
    const ChoujiangData* takeReply(kite::Ref* object, Pending kind);
    /// Shows the server's score and announces (and so credits) the prize.
    void announcePrize(int score, int prize, int amount, int source);
    void showScore(int score);
    void buildExchangeColumns();

    /// The fields of column 1, 2 or 3.
    struct Column {
        int& slot;
        kite::MenuItemSprite*& button;
        kite::LabelAtlas*& price;
        kite::Sprite*& ownedMark;
    };
    Column column(int k);
    const Column column(int k) const { return const_cast<IntegralDraw*>(this)->column(k); }

    int m_offerSlot1 = kNoOffer, m_offerSlot2 = kNoOffer, m_offerSlot3 = kNoOffer;
    int m_chosenSlot = kNoOffer;
    kite::MenuItemSprite *m_exchangeItem1 = nullptr, *m_exchangeItem2 = nullptr,
                         *m_exchangeItem3 = nullptr;
    kite::LabelAtlas *m_priceLabel1 = nullptr, *m_priceLabel2 = nullptr, *m_priceLabel3 = nullptr;
    /// The owned marks shown so far, so that a second refresh adds no second mark.
    std::array<kite::Sprite*, 3> m_ownedMark{};
    kite::LabelAtlas* m_costLabel = nullptr;
    kite::LabelTTF* m_scoreLabel = nullptr;
    kite::Sprite* m_machine = nullptr;
    kite::Sprite* m_capsule = nullptr;
    kite::Menu* m_mainMenu = nullptr;
    kite::Menu* m_exchangeMenu = nullptr;
    /// Which reply the screen waits for: a reply it did not ask for changes nothing.
    Pending m_pending = Pending::kNone;
    bool m_stagePushed = false;
};
