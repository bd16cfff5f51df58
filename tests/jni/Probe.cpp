// Test-only natives added to a second build of libsky.so: they read the game's state and
// make the game's calls into the host, so the Java side can check both directions.
#include <jni.h>

#include <string>

#include "AndroidBridge.h"
#include "JniEnv.h"
#include "core/EntityMgr.h"
#include "core/Notifications.h"
#include "host/HostBridge.h"
#include "kite/Director.h"
#include "kite/NotificationCenter.h"
#include "kite/Scene.h"

namespace {

/// Counts the hub's money-refresh notification.
class RefreshCounter : public kite::Ref {
public:
    void onRefresh(kite::Ref*) { ++count; }
    int count = 0;
};

// The one counter is made and registered on the first call, and refreshes posted before that are
// not counted. It is never deleted, so the notification centre cannot be left with an observer
// that is gone.
RefreshCounter& counter() {
    static RefreshCounter* c = [] {
        auto* made = new RefreshCounter();
        kite::NotificationCenter::getInstance()->addObserver(
            made, kite::sel(&RefreshCounter::onRefresh), notify::kRefreshMoney);
        return made;
    }();
    return *c;
}

// Each answer is text, whatever its kind: numbers in decimal, yes or no as "1" or "0". The scene
// key only tells whether a scene is running, not which one.
std::string query(const std::string& key) {
    EntityMgr* r = EntityMgr::instance();
    if (key == "mac")
        return r->getMacAddress();
    if (key == "sim")
        return std::to_string(r->getSimCardKind());
    if (key == "gems")
        return std::to_string(r->m_gameParameter.m_gemNumber);
    if (key == "channel")
        return r->getQudaoNum();
    if (key == "net")
        return r->getIsNetWorkEnable() ? "1" : "0";
    if (key == "version")
        return r->getVersion();
    if (key == "refresh")
        return std::to_string(counter().count);
    if (key == "frames")
        return std::to_string(kite::Director::getInstance()->getTotalFrames());
    if (key == "paused")
        return kite::Director::getInstance()->isPaused() ? "1" : "0";
    if (key == "scene")
        return kite::Director::getInstance()->getRunningScene() ? "1" : "0";
    // An unknown key gets a mark of its own, so a mistyped key is not taken for an empty value.
    return "?";
}

}  // namespace

extern "C" {

JNIEXPORT jstring JNICALL Java_mirtaso_pemo_sky_Probe_query(JNIEnv* env, jclass, jstring key) {
    // Registers the counter whatever the key is. If only the refresh key did so, the first
    // question about it would always give 0, as counting would start at that very moment.
    counter();
    return skyjni::toJava(env, query(skyjni::toUtf8(env, key)));
}

// JNI finds this function by its name, built from the Java package, class and method, so renaming
// one side alone breaks the call. The name argument picks the host call, and the three strings are
// passed on in order as far as that call takes them. An unknown name calls nothing and returns the
// empty string, just as a call without a result does.
JNIEXPORT jstring JNICALL Java_mirtaso_pemo_sky_Probe_callHost(JNIEnv* env, jclass, jstring name,
                                                               jstring a, jstring b, jstring c) {
    const std::string n = skyjni::toUtf8(env, name);
    const std::string x = skyjni::toUtf8(env, a);
    const std::string y = skyjni::toUtf8(env, b);
    const std::string z = skyjni::toUtf8(env, c);
    // The one call with a result to hand back, so it returns before the chain of calls below.
    if (n == "getJNetState")
        return skyjni::toJava(env, std::to_string(getJNetState()));
    if (n == "sendHostIp")
        sendHostIp(x);
    else if (n == "messageRechange")
        messageRechange(std::stoi(x), std::stoi(y), std::stoi(z));
    else if (n == "buyGoods")
        buyGoods(x, y, z);
    else if (n == "useGoods")
        useGoods(x, y, z);
    else if (n == "getAndriodFeedBack")
        getAndriodFeedBack();
    else if (n == "chakanxieyi")
        chakanxieyi();
    return skyjni::toJava(env, "");
}

JNIEXPORT void JNICALL Java_mirtaso_pemo_sky_Probe_bindHostClass(JNIEnv* env, jclass,
                                                                 jstring className) {
    // The cast gives null both when no bridge is installed and when another kind is, and the
    // request is then ignored.
    if (auto* bridge = dynamic_cast<skyjni::AndroidBridge*>(HostBridge::current()))
        bridge->bindClass(env, skyjni::toUtf8(env, className).c_str());
}

}  // extern "C"
