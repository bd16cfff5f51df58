/*
 * Keeps one process-wide VM pointer, from which a thread gets its own JNIEnv, and copies strings
 * between Java and UTF-8 by way of UTF-16.
 */
#include "JniEnv.h"

#include "Utf16.h"

namespace skyjni {

namespace {
JavaVM* g_vm = nullptr;
}

void setJavaVM(JavaVM* vm) {
    g_vm = vm;
}

JavaVM* getJavaVM() {
    return g_vm;
}

JNIEnv* currentEnv() {
    if (!g_vm)
        return nullptr;
    void* env = nullptr;
    const jint state = g_vm->GetEnv(&env, JNI_VERSION_1_4);
    // A thread started in native code has no environment until it is attached; other errors give
    // null.
    if (state == JNI_EDETACHED) {
        if (g_vm->AttachCurrentThread(&env, nullptr) != JNI_OK)
            return nullptr;
    } else if (state != JNI_OK) {
        return nullptr;
    }
    return static_cast<JNIEnv*>(env);
}

std::string toUtf8(JNIEnv* env, jstring text) {
    if (!env || !text)
        return {};
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars)
        return {};
    // Copied with an explicit length, since the characters need not end in a zero and the pointer
    // dies on release.
    std::u16string units(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(length));
    env->ReleaseStringChars(text, chars);
    return utf16ToUtf8(units);
}

jstring toJava(JNIEnv* env, const std::string& text) {
    const std::u16string units = utf8ToUtf16(text);
    return env->NewString(reinterpret_cast<const jchar*>(units.data()),
                          static_cast<jsize>(units.size()));
}

}  // namespace skyjni
