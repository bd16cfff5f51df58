#pragma once
// The host services on the phone: static methods of the Java host class. A method the class
// does not have makes its call do nothing (the network state then reads 0).
#include <jni.h>

#include <string>

#include "host/HostBridge.h"

namespace skyjni {

class AndroidBridge : public HostBridge {
public:
    static constexpr const char* kHostClass = "mirtaso/pemo/sky/Helper_Android";

    AndroidBridge() = default;
    ~AndroidBridge() override;

    /// Looks the host class up (call while the loading thread's class loader is current).
    void bindClass(JNIEnv* env, const char* className = kHostClass);

    int getNetState() override;
    void sendIp(const std::string& ip) override;
    void MessageRechange(int uid, int price, int bonusGems) override;
    void buyGoods(const std::string& name, const std::string& count,
                  const std::string& price) override;
    void useGoods(const std::string& name, const std::string& count,
                  const std::string& price) override;
    void showFeedBackDialog() override;
    void OpenUri() override;

private:
    /// The static method, or null (any pending exception cleared).
    jmethodID method(JNIEnv* env, const char* name, const char* signature);
    void callGoods(const char* name, const std::string& goods, const std::string& count,
                   const std::string& price);
    void callVoid(const char* name);
    static void clearException(JNIEnv* env);

    jclass m_class = nullptr;  // global reference
};

}  // namespace skyjni
