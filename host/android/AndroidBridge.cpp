/*
 * Forwards the game's host calls to static methods of a Java class through JNI. bindClass has to
 * find the class first; each call then gets the current thread's JNIEnv, looks its method up by
 * name and signature, and does nothing if that fails. Exceptions thrown by the Java side are
 * cleared after the call, since most JNI functions may not be used while one is pending.
 */
#include "AndroidBridge.h"

#include "JniEnv.h"
#include "kite/Log.h"

namespace skyjni {

AndroidBridge::~AndroidBridge() {
    if (!m_class)
        return;
    if (JNIEnv* env = currentEnv())
        env->DeleteGlobalRef(m_class);
}

void AndroidBridge::bindClass(JNIEnv* env, const char* className) {
    if (!env)
        return;
    // The old binding goes before the lookup, so a failed lookup leaves the bridge unbound.
    if (m_class) {
        env->DeleteGlobalRef(m_class);
        m_class = nullptr;
    }
    jclass local = env->FindClass(className);
    if (!local) {
        clearException(env);
        KITE_WARN("host class %s not found; host calls do nothing", className);
        return;
    }
    // FindClass returns a local reference, tied to this thread and native call; the global one
    // lasts until it is deleted.
    m_class = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
}

void AndroidBridge::clearException(JNIEnv* env) {
    if (env->ExceptionCheck())
        env->ExceptionClear();
}

jmethodID AndroidBridge::method(JNIEnv* env, const char* name, const char* signature) {
    // Callers pass currentEnv() unchecked: a non-null id implies that env and m_class are set, so
    // they test only the id.
    if (!env || !m_class)
        return nullptr;
    jmethodID id = env->GetStaticMethodID(m_class, name, signature);
    if (!id)
        clearException(env);
    return id;
}

int AndroidBridge::getNetState() {
    JNIEnv* env = currentEnv();
    jmethodID id = method(env, "getNetState", "()I");
    if (!id)
        return 0;
    const jint state = env->CallStaticIntMethod(m_class, id);
    // After an exception the returned number means nothing, so 0 is reported, as for a missing
    // method.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return 0;
    }
    return state;
}

void AndroidBridge::sendIp(const std::string& ip) {
    JNIEnv* env = currentEnv();
    jmethodID id = method(env, "sendIp", "(Ljava/lang/String;)V");
    if (!id)
        return;
    jstring text = toJava(env, ip);
    env->CallStaticVoidMethod(m_class, id, text);
    clearException(env);
    // Freed by hand, because on a native thread that does not return to Java local references
    // would pile up.
    env->DeleteLocalRef(text);
}

void AndroidBridge::MessageRechange(int uid, int price, int bonusGems) {
    JNIEnv* env = currentEnv();
    jmethodID id = method(env, "MessageRechange", "(III)V");
    if (!id)
        return;
    env->CallStaticVoidMethod(m_class, id, jint(uid), jint(price), jint(bonusGems));
    clearException(env);
}

// Calls the Java method called name with three strings; count and price travel as text too.
void AndroidBridge::callGoods(const char* name, const std::string& goods, const std::string& count,
                              const std::string& price) {
    JNIEnv* env = currentEnv();
    jmethodID id = method(env, name, "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    if (!id)
        return;
    jstring a = toJava(env, goods);
    jstring b = toJava(env, count);
    jstring c = toJava(env, price);
    env->CallStaticVoidMethod(m_class, id, a, b, c);
    clearException(env);
    env->DeleteLocalRef(a);
    env->DeleteLocalRef(b);
    env->DeleteLocalRef(c);
}

void AndroidBridge::buyGoods(const std::string& name, const std::string& count,
                             const std::string& price) {
    callGoods("buyGoods", name, count, price);
}

void AndroidBridge::useGoods(const std::string& name, const std::string& count,
                             const std::string& price) {
    callGoods("useGoods", name, count, price);
}

void AndroidBridge::callVoid(const char* name) {
    JNIEnv* env = currentEnv();
    jmethodID id = method(env, name, "()V");
    if (!id)
        return;
    env->CallStaticVoidMethod(m_class, id);
    clearException(env);
}

void AndroidBridge::showFeedBackDialog() {
    callVoid("showFeedBackDialog");
}

void AndroidBridge::OpenUri() {
    callVoid("OpenUri");
}

}  // namespace skyjni
