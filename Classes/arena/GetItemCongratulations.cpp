/*
 * Credits one prize to the save data and builds the layer that announces it. The source and the
 * prize number together choose the branch: gold and phone points are added directly, and other
 * prizes are turned into an item slot by slotOf() and credited by creditItem(). Both ways leave a
 * picture and a text in the members, from which the rest of the layer is drawn. Crediting happens
 * during creation, so createWith() must be called once for each prize won.
 */
#include "arena/GetItemCongratulations.h"

#include <cstdio>

#include "core/ConfigMgr.h"
#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "core/Notifications.h"
#include "hub/SkyOptionLayer.h"
#include "kite/kite.h"

using namespace kite;

namespace {

/// The lottery's prize 11 is the same item as its prize 10.
constexpr int kLotteryDuplicatePrize = 11;
// The replacement is made before the prize is looked up, so prize 11 reads the list entry of prize
// 10.
constexpr int kLotteryDuplicateOf = 10;

constexpr int kTypeActor = 1;
constexpr int kTypePet = 2;
constexpr int kTypeAirship = 3;
constexpr int kTypeFirstItem = 4;
constexpr int kTypeLastItem = 8;
// The item table is laid out by kind: actors are numbered by the slot itself, pets from 10,
// airships from 20 and pre-run items from 30. Subtracting the first slot gives the number within
// the kind.
constexpr int kFirstPetSlot = 10;
constexpr int kFirstAirshipSlot = 20;
constexpr int kFirstItemSlot = 30;
constexpr int kNoSlot = -1;

std::string format(const char* pattern, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

const char* text(const char* key) {
    return ConfigMgr::instance()->text(key);
}

/// The item slot of a prize that is an item, or kNoSlot when the prize names none.
int slotOf(int prize, int source) {
    // An exchange already names the slot; only the lottery needs a translation.
    if (source == GetItemCongratulations::kFromExchange)
        return prize;
    if (source != GetItemCongratulations::kFromLottery)
        return 0;
    const std::vector<int>& prizes = EntityMgr::instance()->LoginHwnd().m_lotteryPrizes;
    // Prizes count from 1 and the list from 0, so prize 3 reads entry 2. The list comes from the
    // login data and may be shorter than the prize number.
    if (prize >= 1 && size_t(prize) <= prizes.size())
        return prizes[size_t(prize - 1)];
    // The server has charged the score already; the next login brings the true save data.
    static bool reported = false;
    // The flag is static, so the warning is written once in a run of the program, however often
    // this happens.
    if (!reported) {
        reported = true;
        KITE_WARN("prize notice: lottery prize %d is not a known prize; nothing credited", prize);
    }
    return kNoSlot;
}

}  // namespace

GetItemCongratulations* GetItemCongratulations::createWith(int prize, int amount, int source) {
    auto* notice = new GetItemCongratulations();
    if (!notice->getItemRemind(prize, amount, source)) {
        delete notice;
        return nullptr;
    }
    // The caller has to add the notice to a parent to keep it beyond the current pool.
    notice->autorelease();
    return notice;
}

bool GetItemCongratulations::getItemRemind(int prize, int amount, int source) {
    if (!Layer::init())
        return false;
    const Size win = Director::getInstance()->getWinSize();
    const float w = win.width, h = win.height;

    LayerColor* veil = LayerColor::create(Color4B(0, 0, 200, 70), 1600, 1000);
    // The veil becomes 16000 by 10000 units, so it still covers the screen while the opening
    // animation holds the layer at half size.
    veil->setScale(10);
    addChild(veil);

    if (source == kFromLottery && prize == kLotteryDuplicatePrize)
        prize = kLotteryDuplicateOf;

    EntityMgr* reg = EntityMgr::instance();
    CGameParameter& save = reg->m_gameParameter;
    SkyOptionLayer* hub = reg->getG_skyOptionLayer();
    // The source is tested with the number because an exchange passes a slot: 12 is gold from the
    // lottery but the pet slot 12 from the exchange.
    if (source == kFromLottery && prize == kGoldPrize) {
        m_pictureFrame = "goldhenduo.png";
        save.m_coinsNumber += amount;
        if (hub)
            hub->refrshCoinsAndGem();
        m_text = std::to_string(amount) + text("gold");
    } else if (source == kFromTask && prize == kGoldPrize) {
        m_pictureFrame = "goldhenduo.png";
        save.m_coinsNumber += amount;
        m_text = std::to_string(amount) + text("gold") + text("taskPrize");
    } else if (source == kFromLottery && prize == kHuafeiPrize) {
        m_pictureFrame = "huafeipoint.png";
        save.m_huaFeiDian += amount;
        if (hub)
            hub->refrshCoinsAndGem();
        m_text = std::to_string(amount) + text("chouhuafeidian");
    } else {
        // The amount is not used for items: an item is credited as one unit or as owned.
        creditItem(slotOf(prize, source));
    }

    Sprite* halo = framesprite::spriteOrFallback("xuanzhuan.png");
    halo->setPosition(w / 2, h / 2);
    halo->runAction(RepeatForever::create(RotateBy::create(1.0f, 130)));
    addChild(halo);
    if (!m_pictureFrame.empty()) {
        Sprite* picture = framesprite::spriteOrFallback(m_pictureFrame);
        picture->setScale(m_pictureScale);
        picture->setPosition(w / 2, h / 2);
        addChild(picture, 0, kPictureTag);
    }

    Sprite* title = framesprite::spriteOrFallback("Congratulation.png");
    title->setPosition(w / 2, h / 2 + 165);
    addChild(title);
    LabelTTF* label = LabelTTF::create(m_text, LabelTTF::defaultFontName(), 30);
    if (label) {
        label->setColor(Color3B(255, 241, 0));
        label->setPosition(w / 2, h / 2 + 115);
        addChild(label, 0, kTextTag);
    }

    // The whole layer shrinks quickly to half size and then grows back over 0.6 seconds.
    runAction(Sequence::create(ScaleTo::create(0.06f, 0.5f), ScaleTo::create(0.6f, 1.0f)));

    MenuItemSprite* ok = framesprite::shrinkingButton("redSureBtn.png", this,
                                                      sel(&GetItemCongratulations::sureCallBack));
    ok->setPosition(w / 2, 100);
    m_menu = Menu::create(ok);
    m_menu->setPosition(0, 0);
    addChild(m_menu);

    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void GetItemCongratulations::creditItem(int slot) {
    CGameParameter& save = EntityMgr::instance()->m_gameParameter;
    // Also catches kNoSlot, which is negative. The text stays empty and the save is untouched.
    if (slot < 0 || slot >= CGameParameter::kItemCount) {
        m_pictureFrame = framesprite::kFallbackFrame;
        return;
    }
    // A reference into the save data, so the changes below take effect at once.
    ItemInfo& item = save.m_itemInfo[slot];
    if (item.type == kTypePet) {
        m_pictureFrame = format("mainscene_pet%d.png", slot - kFirstPetSlot);
        m_pictureScale = 0.4f;
        m_text = text(format("petname%d", slot - kFirstPetSlot).c_str());
        // Owning is a flag, so winning the same pet twice changes nothing further.
        item.buy = true;
    } else if (item.type == kTypeActor) {
        m_pictureFrame = format("mainscene_actor%d.png", slot);
        m_pictureScale = 0.4f;
        m_text = text(format("actorname%d", slot).c_str());
        item.buy = true;
    } else if (item.type == kTypeAirship) {
        // The airship cards' pictures: the first airship's own, the others' shared one.
        const int ship = slot - kFirstAirshipSlot;
        m_pictureFrame = format("selectairship_airshipicon%d.png", ship == 0 ? 0 : 1);
        m_text = text(format("airshipname%d", ship).c_str());
        item.buy = true;
    } else if (item.type >= kTypeFirstItem && item.type <= kTypeLastItem) {
        // Icons count from 1 and names from 0: slot 30 gives buycell_itemicon1.png with propName0.
        m_pictureFrame = format("buycell_itemicon%d.png", slot - (kFirstItemSlot - 1));
        m_text = text(format("propName%d", slot - kFirstItemSlot).c_str());
        item.number += 1;
        // Sent after the count has been raised, so that listeners read the new number.
        NotificationCenter::getInstance()->postNotification(notify::kRefreshItemData);
    } else {
        m_pictureFrame = framesprite::kFallbackFrame;
    }
}

// At -999 the OK button is served before the notice's own touch handler at -990, which claims
// everything.
void GetItemCongratulations::onEnter() {
    Layer::onEnter();
    m_menu->setHandlerPriority(kMenuPriority, true);
}

bool GetItemCongratulations::touchBegan(Touch*) {
    return true;
}

void GetItemCongratulations::sureCallBack(Ref*) {
    removeFromParentAndCleanup(true);
}
