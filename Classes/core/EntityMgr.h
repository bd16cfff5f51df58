/*
 * Holds shared state in one place and hands it out through accessors that do no work of their own.
 * The live objects are plain pointers that start null and are neither retained nor deleted here,
 * so whoever registers one must clear or replace it before the object dies. The save data, the
 * object pools and the server client are held by value and live as long as the registry. The stage
 * stack is the one pointer the registry owns.
 */
#pragma once
// The registry every screen and game object shares: the live objects of a run, the
// application-wide flags, the values the host hands in, the player's server record, the save
// data, the server client, a few server configuration values and the hub's stage stack.
#include <string>

#include "ans/Singleton.h"
#include "core/CGameParameter.h"
#include "core/IntStack.h"
#include "core/RunPools.h"
#include "core/UserInfo.h"
#include "kite/Ref.h"
#include "server/Login.h"

// Forward declarations are enough because only pointers to these classes are stored; code that
// calls into one needs its full header.
class ActorSprite;
class EnemyManager;
class SkyStatus;
class SkyPet;
class SkySkill;
class BackgroundLayer;
class BackgroundClouds;
class SkySceneChange;
class SKYLayer;
class SkyOptionLayer;

// The setters only assign their member: none of them writes to the stored settings, retains an
// object or notifies a screen.
class EntityMgr : public ans::Singleton<EntityMgr, kite::Ref> {
public:
    // With 20 stages on the stack, IntStack::push returns false and leaves the stack as it is.
    static constexpr int kStageCapacity = 20;

    // Reads the stored settings, so the engine's UserDefault must be usable before the registry is
    // first created.
    EntityMgr();
    ~EntityMgr() override;
    // A copy would hold the same stage stack pointer, and both destructors would delete it.
    EntityMgr(const EntityMgr&) = delete;
    EntityMgr& operator=(const EntityMgr&) = delete;

    // The ten object getters from here on return null until the matching setter has run, and again
    // after it was given null.
    virtual ActorSprite* getActorSprite() const { return m_actorSprite; }
    virtual void setActorSprite(ActorSprite* v) { m_actorSprite = v; }
    virtual EnemyManager* getEnemyManager() const { return m_enemyManager; }
    virtual void setEnemyManager(EnemyManager* v) { m_enemyManager = v; }
    virtual SkyStatus* getSkyStatus() const { return m_skyStatus; }
    virtual void setSkyStatus(SkyStatus* v) { m_skyStatus = v; }
    virtual SkyPet* getSkyPet() const { return m_skyPet; }
    virtual void setSkyPet(SkyPet* v) { m_skyPet = v; }
    virtual SkySkill* getSkySkill() const { return m_skySkill; }
    virtual void setSkySkill(SkySkill* v) { m_skySkill = v; }
    virtual BackgroundLayer* getBackgroundLayer() const { return m_backgroundLayer; }
    virtual void setBackgroundLayer(BackgroundLayer* v) { m_backgroundLayer = v; }
    virtual BackgroundClouds* getBackgroundClouds() const { return m_backgroundClouds; }
    virtual void setBackgroundClouds(BackgroundClouds* v) { m_backgroundClouds = v; }
    virtual SkySceneChange* getSkySceneChange() const { return m_skySceneChange; }
    virtual void setSkySceneChange(SkySceneChange* v) { m_skySceneChange = v; }
    virtual SKYLayer* getSKYLayer() const { return m_skyLayer; }
    virtual void setSKYLayer(SKYLayer* v) { m_skyLayer = v; }
    virtual SkyOptionLayer* getG_skyOptionLayer() const { return m_skyOptionLayer; }
    virtual void setG_skyOptionLayer(SkyOptionLayer* v) { m_skyOptionLayer = v; }
    // This flag starts from the kIsPlayMusic setting. It is separate from
    // m_gameParameter.m_soundState, which is loaded and saved under kSoundState, and setting one
    // does not change the other.
    virtual bool getSoundState() const { return m_soundState; }
    virtual void setSoundState(bool v) { m_soundState = v; }
    virtual bool getEffectState() const { return m_effectState; }
    virtual void setEffectState(bool v) { m_effectState = v; }
    virtual bool getIsmove() const { return m_isMove; }
    virtual void setIsmove(bool v) { m_isMove = v; }
    virtual bool getIsOnline() const { return m_isOnline; }
    virtual void setIsOnline(bool v) { m_isOnline = v; }
    virtual bool getisBossEffectPlay() const { return m_isBossEffectPlay; }
    virtual void setisBossEffectPlay(bool v) { m_isBossEffectPlay = v; }
    virtual bool getIsNetWorkEnable() const { return m_isNetWorkEnable; }
    virtual void setIsNetWorkEnable(bool v) { m_isNetWorkEnable = v; }
    virtual int getLuckyType() const { return m_luckyType; }
    virtual void setLuckyType(int v) { m_luckyType = v; }
    virtual int getisFirstLogin() const { return m_isFirstLogin; }
    virtual void setisFirstLogin(int v) { m_isFirstLogin = v; }
    virtual int getBossHuaFeidian() const { return m_bossHuaFeidian; }
    virtual void setBossHuaFeidian(int v) { m_bossHuaFeidian = v; }
    virtual int getSimCardKind() const { return m_simCardKind; }
    virtual void setSimCardKind(int v) { m_simCardKind = v; }
    virtual int getQueryTimes() const { return m_queryTimes; }
    virtual void setQueryTimes(int v) { m_queryTimes = v; }
    virtual int getDiamondBeforeChongzhi() const { return m_diamondBeforeChongzhi; }
    virtual void setDiamondBeforeChongzhi(int v) { m_diamondBeforeChongzhi = v; }
    virtual std::string getVersion() const { return m_version; }
    // The string is taken by value and moved in, so a temporary is not copied a second time.
    virtual void setVersion(std::string v) { m_version = std::move(v); }
    virtual std::string getQudaoNum() const { return m_qudaoNum; }
    virtual void setQudaoNum(std::string v) { m_qudaoNum = std::move(v); }
    // Returns a copy of the record: changing the result has no effect on the registry until it is
    // passed back through setUserInfo.
    virtual UserInfo getUserInfo() const { return m_userInfo; }
    virtual void setUserInfo(UserInfo v) { m_userInfo = v; }
    virtual IntStack* getIntStack() const { return m_intStack; }
    // The registry deletes the stack it holds at its end, so one passed in must come from new and
    // have no other owner. The stack held before is not deleted by this call.
    virtual void setIntStack(IntStack* v) { m_intStack = v; }

    /// Stores the device id the host hands in; sent with every login.
    void setMacAddress(const std::string& id) { m_macAddress = id; }
    // The reference follows later calls of setMacAddress; copy the string to keep the present
    // value.
    const std::string& getMacAddress() const { return m_macAddress; }
    /// The server client held by the registry.
    Login& LoginHwnd() { return m_login; }
    // Returned by reference so that all users draw from the same pools; objects put there in one
    // run remain for the next.
    RunPools& getRunPools() { return m_runPools; }

    // Public and changed in place. The constructor does not load it, so it keeps its default
    // values until GetGameData or other code fills it.
    CGameParameter m_gameParameter;
    int m_modifyUserProfileCount = 0;
    int m_fightID = 0;
    int m_everyWeekScoreItem[3] = {};
    int m_rechargeRmb[6] = {};
    int m_rechargeGiveDiamond[6] = {};

private:
    RunPools m_runPools;
    ActorSprite* m_actorSprite = nullptr;
    EnemyManager* m_enemyManager = nullptr;
    SkyStatus* m_skyStatus = nullptr;
    SkyPet* m_skyPet = nullptr;
    SkySkill* m_skySkill = nullptr;
    BackgroundLayer* m_backgroundLayer = nullptr;
    BackgroundClouds* m_backgroundClouds = nullptr;
    SkySceneChange* m_skySceneChange = nullptr;
    SKYLayer* m_skyLayer = nullptr;
    SkyOptionLayer* m_skyOptionLayer = nullptr;
    // The constructor replaces this and the effect flag with the stored settings, so these initial
    // values are not seen from outside.
    bool m_soundState = true;
    bool m_effectState = true;
    bool m_isMove = false;
    bool m_isOnline = false;
    bool m_isBossEffectPlay = false;
    bool m_isNetWorkEnable = true;
    int m_luckyType = 0;
    int m_isFirstLogin = 0;
    int m_bossHuaFeidian = 0;
    int m_simCardKind = 0;
    int m_queryTimes = 0;
    int m_diamondBeforeChongzhi = 0;
    // Set to "1.0.0" by the constructor, until setVersion replaces it.
    std::string m_version;
    std::string m_qudaoNum;
    UserInfo m_userInfo;
    // Allocated in the constructor and deleted in the destructor, unlike the object pointers
    // above.
    IntStack* m_intStack = nullptr;
    Login m_login;
    std::string m_macAddress;
};
