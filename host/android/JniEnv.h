#pragma once
// The Java VM the library was loaded into, and string conversion across the boundary.
#include <jni.h>

#include <string>

namespace skyjni {

void setJavaVM(JavaVM* vm);
JavaVM* getJavaVM();
/// The environment of the calling thread, attaching it when needed; null without a VM.
JNIEnv* currentEnv();
/// A Java string as UTF-8 (empty for null).
std::string toUtf8(JNIEnv* env, jstring text);
/// A new local Java string of the UTF-8 text.
jstring toJava(JNIEnv* env, const std::string& text);

}  // namespace skyjni
