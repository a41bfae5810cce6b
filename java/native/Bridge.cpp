#include "Bridge.h"

#include <pthread.h>

#include <cstring>

extern "C" {
JNIEXPORT JavaVM* sJavaVM = nullptr;
JNIEXPORT jclass sDoubleClass = nullptr;
JNIEXPORT jmethodID sMIDDoubleValueOf = nullptr;
JNIEXPORT jclass sIntegerClass = nullptr;
JNIEXPORT jmethodID sMIDIntegerValueOf = nullptr;
JNIEXPORT jclass sBooleanClass = nullptr;
JNIEXPORT jmethodID sMIDBooleanValueOf = nullptr;
JNIEXPORT jmethodID sMIDAtomicReferenceSet = nullptr;
JNIEXPORT jclass sUtilsClass = nullptr;
JNIEXPORT jmethodID sMIDUtilsOLEDateToCalendar = nullptr;
}

namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;

// Its value on a thread that getEnv attached is that thread's environment; the value is never
// read, it only makes the destructor run when the thread ends.
pthread_key_t data_key;
pthread_once_t key_once = PTHREAD_ONCE_INIT;
bool key_created = false;

void thread_destructor(void*) {
    if (sJavaVM != nullptr) {
        sJavaVM->DetachCurrentThread();
    }
}

void create_data_key() { key_created = pthread_key_create(&data_key, &thread_destructor) == 0; }

void deleteGlobal(JNIEnv* env, jclass& global) {
    if (global != nullptr) {
        if (env != nullptr) {
            env->DeleteGlobalRef(global);
        }
        global = nullptr;
    }
}

void clearCache(JNIEnv* env) {
    deleteGlobal(env, sDoubleClass);
    deleteGlobal(env, sIntegerClass);
    deleteGlobal(env, sBooleanClass);
    deleteGlobal(env, sUtilsClass);
    sMIDDoubleValueOf = nullptr;
    sMIDIntegerValueOf = nullptr;
    sMIDBooleanValueOf = nullptr;
    sMIDAtomicReferenceSet = nullptr;
    sMIDUtilsOLEDateToCalendar = nullptr;
}

// A global reference to the class of name, with the static method of name and signature.
bool cacheClass(JNIEnv* env, const char* className, jclass& global, const char* method,
                const char* signature, jmethodID& id) {
    jclass local = env->FindClass(className);
    if (local == nullptr) {
        return false;
    }
    global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (global == nullptr) {
        return false;
    }
    id = env->GetStaticMethodID(global, method, signature);
    return id != nullptr;
}

bool fillCache(JNIEnv* env) {
    if (!cacheClass(env, "java/lang/Double", sDoubleClass, "valueOf", "(D)Ljava/lang/Double;",
                    sMIDDoubleValueOf) ||
        !cacheClass(env, "java/lang/Integer", sIntegerClass, "valueOf",
                    "(I)Ljava/lang/Integer;", sMIDIntegerValueOf) ||
        !cacheClass(env, "java/lang/Boolean", sBooleanClass, "valueOf",
                    "(Z)Ljava/lang/Boolean;", sMIDBooleanValueOf)) {
        return false;
    }
    jclass atomic = env->FindClass("java/util/concurrent/atomic/AtomicReference");
    if (atomic == nullptr) {
        return false;
    }
    sMIDAtomicReferenceSet = env->GetMethodID(atomic, "set", "(Ljava/lang/Object;)V");
    env->DeleteLocalRef(atomic);
    if (sMIDAtomicReferenceSet == nullptr) {
        return false;
    }
    return cacheClass(env, "com/ostrix2/Utils", sUtilsClass, "oleDateToCalendar",
                      "(D)Ljava/util/Calendar;", sMIDUtilsOLEDateToCalendar);
}

// Length of the sequence of modified UTF-8 at text, 0 when it is not one.
std::size_t modifiedUtf8Sequence(const unsigned char* text) {
    const unsigned char lead = text[0];
    if (lead < 0x80) {
        return 1;
    }
    auto continuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    if ((lead & 0xE0) == 0xC0) {
        return continuation(text[1]) ? 2 : 0;
    }
    if ((lead & 0xF0) == 0xE0) {
        return continuation(text[1]) && continuation(text[2]) ? 3 : 0;
    }
    return 0;
}

bool isModifiedUtf8(const char* text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        const std::size_t length = modifiedUtf8Sequence(p);
        if (length == 0) {
            return false;
        }
        p += length;
    }
    return true;
}

// UTF-16 of standard UTF-8, U+FFFD for every byte that starts no valid sequence.
std::u16string decodeUtf8(const char* text) {
    std::u16string result;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    auto continuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    while (*p != 0) {
        const unsigned char lead = *p;
        char32_t code = 0xFFFD;
        std::size_t length = 1;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0 && continuation(p[1])) {
            code = ((lead & 0x1Fu) << 6) | (p[1] & 0x3Fu);
            length = 2;
        } else if ((lead & 0xF0) == 0xE0 && continuation(p[1]) && continuation(p[2])) {
            code = ((lead & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
            length = 3;
        } else if ((lead & 0xF8) == 0xF0 && continuation(p[1]) && continuation(p[2]) &&
                   continuation(p[3])) {
            code = ((lead & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) |
                   (p[3] & 0x3Fu);
            length = 4;
            if (code > 0x10FFFF) {
                code = 0xFFFD;
            }
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            result.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            result.push_back(static_cast<char16_t>(code));
        }
        p += length;
    }
    return result;
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    sJavaVM = vm;
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion) != JNI_OK || env == nullptr) {
        return JNI_ERR;
    }
    if (!fillCache(env)) {
        // Every native relies on the whole cache: refuse the load (System.loadLibrary throws).
        env->ExceptionClear();
        clearCache(env);
        return JNI_ERR;
    }
    return kJniVersion;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion) != JNI_OK) {
        env = nullptr;
    }
    clearCache(env);
}

JNIEXPORT JNIEnv* getEnv() {
    if (sJavaVM == nullptr) {
        return nullptr;
    }
    JNIEnv* env = nullptr;
    const jint known = sJavaVM->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
    if (known == JNI_OK) {
        return env;
    }
    if (known != JNI_EDETACHED) {
        return nullptr;
    }
    pthread_once(&key_once, &create_data_key);
    if (!key_created) {
        return nullptr;  // no way to detach the thread at its end: do not attach it
    }
    env = nullptr;
    if (sJavaVM->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK ||
        env == nullptr) {
        return nullptr;
    }
    pthread_setspecific(data_key, env);
    return env;
}

}  // extern "C"

namespace ostrix2 {

SecretChars::SecretChars(JNIEnv* env, jstring string) {
    if (string == nullptr) {
        return;
    }
    m_null = false;
    const jsize characters = env->GetStringLength(string);
    const jsize bytes = env->GetStringUTFLength(string);
    try {
        m_buffer.assign(static_cast<std::size_t>(bytes) + 1, '\0');
    } catch (...) {
        m_failed = true;
        return;
    }
    env->GetStringUTFRegion(string, 0, characters, m_buffer.data());
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        m_failed = true;
    }
}

SecretChars::~SecretChars() {
    if (!m_buffer.empty()) {
        explicit_bzero(m_buffer.data(), m_buffer.size());
    }
}

jstring newString(JNIEnv* env, const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    if (isModifiedUtf8(text)) {
        return env->NewStringUTF(text);
    }
    try {
        const std::u16string decoded = decodeUtf8(text);
        return env->NewString(reinterpret_cast<const jchar*>(decoded.data()),
                              static_cast<jsize>(decoded.size()));
    } catch (...) {
        return nullptr;
    }
}

jobject boxCell(JNIEnv* env, const void* cell, int type) {
    if (cell == nullptr) {
        return nullptr;
    }
    switch (type) {
        case IZelTableColumn::Integer:
            return env->CallStaticObjectMethod(sIntegerClass, sMIDIntegerValueOf,
                                               *static_cast<const int32_t*>(cell));
        case IZelTableColumn::Double:
            return env->CallStaticObjectMethod(sDoubleClass, sMIDDoubleValueOf,
                                               *static_cast<const double*>(cell));
        case IZelTableColumn::String:
            return newString(env, static_cast<const char*>(cell));
        case IZelTableColumn::Date:
            return env->CallStaticObjectMethod(sUtilsClass, sMIDUtilsOLEDateToCalendar,
                                               *static_cast<const double*>(cell));
        case IZelTableColumn::Boolean:
            return env->CallStaticObjectMethod(
                sBooleanClass, sMIDBooleanValueOf,
                fromBool(*static_cast<const unsigned char*>(cell) != 0));
        default:
            return nullptr;
    }
}

int columnCount(IZelTableColumnCollection* collection) {
    return collection == nullptr ? 0 : collection->size();
}

}  // namespace ostrix2
