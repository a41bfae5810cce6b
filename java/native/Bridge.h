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
// - no native throws a Java exception, except IllegalArgumentException for a String argument
//   holding U+0000 (see Chars): the native then calls nothing and gives its neutral result.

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

// The characters of a Java string as a library text for the length of one native: standard
// UTF-8 made from the string's UTF-16 units (TextCodec.h; an unpaired surrogate becomes U+FFFD).
// A null string gives a null pointer. A string holding U+0000, which would cut the library's
// NUL-ended text, is refused: an IllegalArgumentException is thrown to Java, get() is null and
// failed() is true. failed() is also true when the string cannot be read (no memory; an
// exception is then pending), and when an exception was already pending, so that a native
// making several Chars stops at the first failure without calling into the virtual machine
// again.
class Chars {
public:
    Chars(JNIEnv* env, jstring string) : Chars(env, string, false) {}
    ~Chars();
    Chars(const Chars&) = delete;
    Chars& operator=(const Chars&) = delete;

    const char* get() const noexcept { return m_ready ? m_buffer.data() : nullptr; }
    bool failed() const noexcept { return m_failed; }

protected:
    // secret: every copy of the characters the bridge makes is wiped when the native ends.
    Chars(JNIEnv* env, jstring string, bool secret);

private:
    std::vector<char> m_buffer;
    bool m_ready = false;
    bool m_failed = false;
    bool m_secret = false;
};

// The characters of a secret (password, PIN), as Chars gives them, in buffers of the bridge's
// own that are wiped when the native ends, so no copy of the secret outlives the call on the
// native side.
class SecretChars : public Chars {
public:
    SecretChars(JNIEnv* env, jstring string) : Chars(env, string, true) {}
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
