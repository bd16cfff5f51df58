// The library's Java entry points: the load hook, the surface initialisation, the host's
// callbacks into the game, and the few calls a phone host makes to drive the engine (one
// frame, touches, the Back key, pause and resume).
#include <jni.h>

#include <memory>

#include "AndroidBridge.h"
#include "JniEnv.h"
#include "app/AppEntry.h"
#include "host/HostCallbacks.h"
#include "kite/Application.h"
#include "kite/Director.h"
#include "kite/FileUtils.h"
#include "kite/TouchDispatcher.h"

namespace {

constexpr jint kJniVersion = 0x10004;  // JNI 1.4

std::unique_ptr<skyjni::AndroidBridge> g_bridge;

void touch(kite::TouchPhase phase, jint id, jfloat x, jfloat y) {
    if (!app::isLaunched())
        return;
    kite::Director::getInstance()->handleTouch(static_cast<int>(phase), id, x, y);
}

}  // namespace

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    skyjni::setJavaVM(vm);
    g_bridge = std::make_unique<skyjni::AndroidBridge>();
    // FindClass here sees the application's class loader, which later native threads may not.
    g_bridge->bindClass(skyjni::currentEnv());
    HostBridge::install(g_bridge.get());
    return kJniVersion;
}

JNIEXPORT void JNI_OnUnload(JavaVM* /*vm*/, void* /*reserved*/) {
    HostBridge::install(nullptr);
    g_bridge.reset();
    skyjni::setJavaVM(nullptr);
}

// ---- host callbacks ----

JNIEXPORT void JNICALL Java_mirtaso_pemo_sky_Helper_sendIMEI(JNIEnv* env, jobject, jstring s) {
    HostCallbacks::sendIMEI(skyjni::toUtf8(env, s));
}

JNIEXPORT void JNICALL Java_mirtaso_pemo_sky_Helper_sendSimCardKind(JNIEnv* env, jobject,
                                                                    jstring s) {
    HostCallbacks::sendSimCardKind(skyjni::toUtf8(env, s));
}

JNIEXPORT void JNICALL Java_mirtaso_pemo_sky_Helper_sendAddDiamndCount(JNIEnv* env, jobject,
                                                                       jstring s) {
    HostCallbacks::sendAddDiamndCount(skyjni::toUtf8(env, s));
}

JNIEXPORT void JNICALL Java_mirtaso_pemo_sky_Helper_sendRefashDiamndCount(JNIEnv* env, jobject,
                                                                          jstring s) {
    HostCallbacks::sendRefashDiamndCount(skyjni::toUtf8(env, s));
}

JNIEXPORT void JNICALL Java_mirtaso_pemo_sky_Helper_sendChannel(JNIEnv* env, jobject, jstring s) {
    HostCallbacks::sendChannel(skyjni::toUtf8(env, s));
}

JNIEXPORT void JNICALL Java_mirtaso_pemo_sky_Helper_sendNetWorkInfo(JNIEnv* env, jobject,
                                                                    jstring s) {
    HostCallbacks::sendNetWorkInfo(skyjni::toUtf8(env, s));
}

JNIEXPORT void JNICALL Java_mirtaso_pemo_sky_Helper_sendVersionInfo(JNIEnv* env, jobject,
                                                                    jstring version,
                                                                    jstring other) {
    HostCallbacks::sendVersionInfo(skyjni::toUtf8(env, version), skyjni::toUtf8(env, other));
}

// ---- engine entries of the phone host ----

/// Where the resources are and where the game may write; call before nativeInit.
JNIEXPORT void JNICALL Java_mirtaso_pemo_sky_Helper_nativeSetPaths(JNIEnv* env, jobject,
                                                                   jstring resources,
                                                                   jstring writable) {
    kite::FileUtils::getInstance()->setResourceRoot(skyjni::toUtf8(env, resources));
    kite::FileUtils::getInstance()->setWritablePath(skyjni::toUtf8(env, writable));
}

/// The drawing surface was created (first start) or re-created (context lost).
JNIEXPORT void JNICALL Java_mirtaso_pemo_sky_Helper_nativeInit(JNIEnv*, jobject, jint width,
                                                               jint height) {
    app::surfaceCreated(width, height);
}

JNIEXPORT void JNICALL Java_mirtaso_pemo_sky_Helper_nativeRender(JNIEnv*, jobject) {
    if (app::isLaunched())
        kite::Director::getInstance()->mainLoop();
}

JNIEXPORT void JNICALL Java_mirtaso_pemo_sky_Helper_nativeTouchesBegin(JNIEnv*, jobject, jint id,
                                                                       jfloat x, jfloat y) {
    touch(kite::TouchPhase::Began, id, x, y);
}

JNIEXPORT void JNICALL Java_mirtaso_pemo_sky_Helper_nativeTouchesMove(JNIEnv*, jobject, jint id,
                                                                      jfloat x, jfloat y) {
    touch(kite::TouchPhase::Moved, id, x, y);
}

JNIEXPORT void JNICALL Java_mirtaso_pemo_sky_Helper_nativeTouchesEnd(JNIEnv*, jobject, jint id,
                                                                     jfloat x, jfloat y) {
    touch(kite::TouchPhase::Ended, id, x, y);
}

JNIEXPORT void JNICALL Java_mirtaso_pemo_sky_Helper_nativeKeyBack(JNIEnv*, jobject) {
    if (app::isLaunched())
        kite::Director::getInstance()->handleBackKey();
}

JNIEXPORT void JNICALL Java_mirtaso_pemo_sky_Helper_nativeOnPause(JNIEnv*, jobject) {
    if (kite::Application* a = kite::Application::getInstance())
        a->applicationDidEnterBackground();
}

JNIEXPORT void JNICALL Java_mirtaso_pemo_sky_Helper_nativeOnResume(JNIEnv*, jobject) {
    if (kite::Application* a = kite::Application::getInstance())
        a->applicationWillEnterForeground();
}

/// True once the game asked to close (the exit question's OK); the host then finishes.
JNIEXPORT jboolean JNICALL Java_mirtaso_pemo_sky_Helper_nativeHasEnded(JNIEnv*, jobject) {
    return kite::Director::getInstance()->hasEnded() ? JNI_TRUE : JNI_FALSE;
}

/// The activity is finishing: the game shuts down.
JNIEXPORT void JNICALL Java_mirtaso_pemo_sky_Helper_nativeShutdown(JNIEnv*, jobject) {
    app::shutdown();
}

}  // extern "C"
