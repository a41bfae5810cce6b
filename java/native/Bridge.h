#pragma once

#include <jni.h>

#include <cstdint>
#include <string>
#include <vector>

#include "velqor2.h"

// Shared part of the natives of libostrix2: the process-wide cache that JNI_OnLoad fills, the
// environment of foreign threads, and the conversions every native uses.
//
// Conventions of every native:
// - a handle is the address of a library object, typed as the interface its Java class stands
//   for; handle 0 (and a null object argument where the operation needs one) gives the native's
//   neutral result (0, false, null, -1 for counts) without calling the library;
// - a native adds and releases no reference of the Java side's, except the AZelObject natives and
//   the session-listener natives;
// - no C++ exception crosses into the virtual machine: an exception of the library gives the
//   neutral result;
// - no native throws a Java exception.

extern "C" {
// Filled by JNI_OnLoad, emptied (but for the virtual machine) by JNI_OnUnload.
JNIEXPORT extern JavaVM* sJavaVM;
JNIEXPORT extern jclass sDoubleClass;
JNIEXPORT extern jmethodID sMIDDoubleValueOf;
JNIEXPORT extern jclass sIntegerClass;
JNIEXPORT extern jmethodID sMIDIntegerValueOf;
JNIEXPORT extern jclass sBooleanClass;
JNIEXPORT extern jmethodID sMIDBooleanValueOf;
JNIEXPORT extern jmethodID sMIDAtomicReferenceSet;
JNIEXPORT extern jclass sUtilsClass;
JNIEXPORT extern jmethodID sMIDUtilsOLEDateToCalendar;

// The calling thread's environment. A thread the virtual machine does not know (a thread of the
// library) is attached as a daemon thread on its first call and detached when it ends. Null when
// the thread cannot be attached: the caller then skips its Java call.
JNIEXPORT JNIEnv* getEnv();
}

namespace ostrix2 {

template <class T>
inline T* fromHandle(jlong handle) noexcept {
    return reinterpret_cast<T*>(static_cast<intptr_t>(handle));
}

template <class T>
inline jlong toHandle(T* object) noexcept {
    return static_cast<jlong>(reinterpret_cast<intptr_t>(object));
}

// Java booleans reach the library as true only for JNI_TRUE (1).
inline bool toBool(jboolean value) noexcept { return value == JNI_TRUE; }
inline jboolean fromBool(bool value) noexcept { return value ? JNI_TRUE : JNI_FALSE; }

// The modified UTF-8 characters of a Java string for the length of one native; a null string
// gives a null pointer.
class Chars {
public:
    Chars(JNIEnv* env, jstring string) : m_env(env), m_string(string) {
        if (string != nullptr) {
            m_chars = env->GetStringUTFChars(string, nullptr);
        }
    }
    ~Chars() {
        if (m_chars != nullptr) {
            m_env->ReleaseStringUTFChars(m_string, m_chars);
        }
    }
    Chars(const Chars&) = delete;
    Chars& operator=(const Chars&) = delete;

    const char* get() const noexcept { return m_chars; }
    // True when a non-null string could not be read (out of memory; an exception is pending).
    bool failed() const noexcept { return m_string != nullptr && m_chars == nullptr; }

private:
    JNIEnv* m_env;
    jstring m_string;
    const char* m_chars = nullptr;
};

// The characters of a secret (password, PIN) in a buffer of the bridge's own, wiped when the
// native ends, so no copy of the secret outlives the call on the native side.
class SecretChars {
public:
    SecretChars(JNIEnv* env, jstring string);
    ~SecretChars();
    SecretChars(const SecretChars&) = delete;
    SecretChars& operator=(const SecretChars&) = delete;

    const char* get() const noexcept { return m_null ? nullptr : m_buffer.data(); }
    bool failed() const noexcept { return m_failed; }

private:
    std::vector<char> m_buffer;
    bool m_null = true;
    bool m_failed = false;
};

// A Java string of a library text; null for null. Text that is not modified UTF-8 (standard
// UTF-8 with four-byte sequences from a server, or stray bytes) is decoded as UTF-8 with U+FFFD
// for what cannot be decoded, so that every text reaches Java as characters.
jstring newString(JNIEnv* env, const char* text);

// The Java object of a cell of column type type: Integer, Double, String, Calendar (through
// Utils.oleDateToCalendar) or Boolean; null for a null cell or an unknown type.
jobject boxCell(JNIEnv* env, const void* cell, int type);

// Runs body(object) for the object of handle, or gives fallback for handle 0 or when the library
// throws.
template <class T, class R, class F>
R call(jlong handle, R fallback, F&& body) noexcept {
    T* object = fromHandle<T>(handle);
    if (object == nullptr) {
        return fallback;
    }
    try {
        return body(object);
    } catch (...) {
        return fallback;
    }
}

template <class T, class F>
void callVoid(jlong handle, F&& body) noexcept {
    T* object = fromHandle<T>(handle);
    if (object == nullptr) {
        return;
    }
    try {
        body(object);
    } catch (...) {
    }
}

// Releases one reference when it goes out of scope.
template <class T>
class Released {
public:
    explicit Released(T* object) noexcept : m_object(object) {}
    ~Released() {
        if (m_object != nullptr) {
            m_object->release();
        }
    }
    Released(const Released&) = delete;
    Released& operator=(const Released&) = delete;
    T* get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }

private:
    T* m_object;
};

// The number of columns of collection (lent), 0 for null.
int columnCount(IZelTableColumnCollection* collection);

// The account row of a handle, or null for handle 0 and for a row of another table.
inline IZelAccountRow* accountRowOf(jlong handle) {
    IZelRow* row = fromHandle<IZelRow>(handle);
    if (row == nullptr || row->tableType() != Accounts) {
        return nullptr;
    }
    return static_cast<IZelAccountRow*>(row);
}

// Whether index lies in 0 to size - 1.
inline bool inRange(int index, int size) noexcept { return index >= 0 && index < size; }

}  // namespace ostrix2
