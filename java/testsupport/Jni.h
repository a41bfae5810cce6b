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

// A Java byte array of the bytes of text, as they are.
inline jbyteArray bytesOf(JNIEnv* env, const std::string& text) {
    jbyteArray bytes = env->NewByteArray(static_cast<jsize>(text.size()));
    if (bytes != nullptr) {
        env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(text.size()),
                                reinterpret_cast<const jbyte*>(text.data()));
    }
    return bytes;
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
