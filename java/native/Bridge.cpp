/*
 * Caches at library load the Java classes and method ids that native code calls, and drops them at
 * unload. boxCell uses that cache untested, so it relies on JNI_OnLoad having succeeded; a load
 * that cannot fill the cache is refused. getEnv lends an environment to threads the virtual
 * machine does not know and, through a pthread key, has them detached when they end. Chars carries
 * Java strings to the library as UTF-8, while newString and boxCell carry texts and table cells
 * back as Java objects.
 */
#include "Bridge.h"

#include "TextCodec.h"

#include <pthread.h>

#include <cstring>
#include <new>

extern "C" {
// Null until JNI_OnLoad runs, which getEnv answers with null; clearCache leaves it set.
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

// Pthreads runs this only for a non-null key value, which getEnv stores after attaching a thread
// itself; threads started by Java are therefore not detached here.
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

// Copes with a half-filled cache, since deleteGlobal skips null entries; with a null env the
// references are forgotten without being deleted.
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
    // The local reference ends with JNI_OnLoad, so the cache needs a global one, which also keeps
    // the class loaded and thereby its method id valid.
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
    // Utils is looked up during the load because FindClass then uses the class loader of the
    // library's Java caller; on a thread attached by getEnv it would use the system loader, which
    // may not know this class.
    return cacheClass(env, "com/ostrix2/Utils", sUtilsClass, "oleDateToCalendar",
                      "(D)Ljava/util/Calendar;", sMIDUtilsOLEDateToCalendar);
}

// Throws a new exception of class (a name of java/lang) with message to Java.
void throwJava(JNIEnv* env, const char* className, const char* message) {
    jclass type = env->FindClass(className);
    if (type != nullptr) {
        env->ThrowNew(type, message);
        env->DeleteLocalRef(type);
    }
}

template <class Buffer>
void wipe(Buffer& buffer) {
    if (!buffer.empty()) {
        // Unlike memset, explicit_bzero is not optimised away before the memory is freed. The size
        // is in bytes: five UTF-16 units make 10.
        explicit_bzero(buffer.data(), buffer.size() * sizeof buffer[0]);
    }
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
    // The key must exist before the thread is attached. pthread_once also makes the write of
    // key_created visible to each thread that returns from it.
    pthread_once(&key_once, &create_data_key);
    if (!key_created) {
        return nullptr;  // no way to detach the thread at its end: do not attach it
    }
    env = nullptr;
    // A daemon attachment keeps a library thread from holding up the shutdown of the virtual
    // machine.
    if (sJavaVM->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK ||
        env == nullptr) {
        return nullptr;
    }
    pthread_setspecific(data_key, env);
    return env;
}

}  // extern "C"

namespace ostrix2 {

Chars::Chars(JNIEnv* env, jstring string, bool secret) : m_secret(secret) {
    if (string == nullptr) {
        return;
    }
    if (env->ExceptionCheck()) {
        m_failed = true;  // an earlier argument failed: no further call into the machine
        return;
    }
    // Declared outside the try block so that the wipe below reaches it after a bad_alloc too.
    std::u16string units;
    try {
        units.resize(static_cast<std::size_t>(env->GetStringLength(string)));
        env->GetStringRegion(string, 0, static_cast<jsize>(units.size()),
                             reinterpret_cast<jchar*>(units.data()));
        if (env->ExceptionCheck()) {
            m_failed = true;
        } else if (containsNul(units.data(), units.size())) {
            m_failed = true;
            throwJava(env, "java/lang/IllegalArgumentException",
                      "A text for the library must not hold the character U+0000");
        } else {
            // One byte more than the text, for the closing NUL: "aé" is two units and three UTF-8
            // bytes, so four here. m_ready is set after the encoding, so get() gives no half-made
            // text.
            m_buffer.assign(utf8Length(units.data(), units.size()) + 1, '\0');
            encodeUtf8(units.data(), units.size(), m_buffer.data());
            m_ready = true;
        }
    } catch (const std::bad_alloc&) {
        m_failed = true;
        throwJava(env, "java/lang/OutOfMemoryError", "no memory for a text");
    }
    if (m_secret) {
        wipe(units);
    }
}

Chars::~Chars() {
    if (m_secret) {
        wipe(m_buffer);
    }
}

jstring newString(JNIEnv* env, const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    // NewStringUTF takes only modified UTF-8, in which a character above U+FFFF is two three-byte
    // sequences. Standard UTF-8 for U+1F600, F0 9F 98 80, is therefore decoded to the units D83D
    // DE00 and passed to NewString.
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
    // type alone decides how the cell's bytes are read, so it must be the type of the cell's own
    // column: a Double and a Date are both a double, a Boolean is one byte with non-zero as true.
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
