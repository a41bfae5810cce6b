#pragma once

#include <jni.h>

#include <cstdint>
#include <string>

// Conversions shared by the test-support natives.
namespace testsupport {

inline std::string text(JNIEnv* env, jstring string) {
    if (string == nullptr) {
        return std::string();
    }
    const char* chars = env->GetStringUTFChars(string, nullptr);
    std::string result(chars);
    env->ReleaseStringUTFChars(string, chars);
    return result;
}

template <class T>
jlong handleOf(T* object) {
    return static_cast<jlong>(reinterpret_cast<intptr_t>(object));
}

template <class T>
T* objectOf(jlong handle) {
    return reinterpret_cast<T*>(static_cast<intptr_t>(handle));
}

}  // namespace testsupport
