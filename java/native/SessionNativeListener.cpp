/*
 * Each library event is turned into one call of a Java method, using method identifiers looked up
 * once when the listener is built. The order is create, attach, callbacks, detach, release: the
 * identifiers are complete before the first subscription, so callbacks read them without a lock.
 * Every callback fetches the environment of its own thread, builds its strings, calls Java, clears
 * what Java threw and frees its local references. The global reference to the Java object lives
 * exactly as long as the listener, and goes in the destructor on whichever thread releases last.
 */
#include "SessionNativeListener.h"

#include <new>

#include "Bridge.h"

using namespace ostrix2;

SessionNativeListener::SessionNativeListener(jobject object, IZelSession* session)
    : m_session(session), m_object(object) {}

SessionNativeListener::~SessionNativeListener() {
    // The last release can come from a library thread, so the environment is asked for here and
    // not kept from creation. Without one the global reference cannot be deleted and is left as it
    // is.
    JNIEnv* env = getEnv();
    if (env != nullptr && m_object != nullptr) {
        env->DeleteGlobalRef(m_object);
    }
}

SessionNativeListener* SessionNativeListener::create(JNIEnv* env, jobject object,
                                                     IZelSession* session) {
    jclass type = env->GetObjectClass(object);
    if (type == nullptr) {
        env->ExceptionClear();
        return nullptr;
    }
    // Each lookup runs only if the one before it succeeded, because a failed GetMethodID leaves an
    // exception pending and another lookup would then be illegal. If onLoginFailed is missing, for
    // example, every later identifier is null too, so testing the last one covers all five.
    const jmethodID statusChanged = env->GetMethodID(type, "onSessionStatusChanged", "(I)V");
    const jmethodID loginFailed =
        statusChanged ? env->GetMethodID(type, "onLoginFailed", "(Ljava/lang/String;)V")
                      : nullptr;
    const jmethodID requestCompleted =
        loginFailed ? env->GetMethodID(type, "onRequestCompleted", "(Ljava/lang/String;J)V")
                    : nullptr;
    const jmethodID requestFailed =
        requestCompleted ? env->GetMethodID(type, "onRequestFailed",
                                            "(Ljava/lang/String;Ljava/lang/String;)V")
                         : nullptr;
    const jmethodID tablesUpdates =
        requestFailed ? env->GetMethodID(type, "onTablesUpdates", "(J)V") : nullptr;
    // DeleteLocalRef is among the JNI calls allowed while an exception is pending, so it can come
    // before the check.
    env->DeleteLocalRef(type);
    if (tablesUpdates == nullptr) {
        env->ExceptionClear();
        return nullptr;
    }
    // The reference passed in is local to this call and thread; callbacks on other threads need a
    // global one. It also keeps the object's class loaded, and with it the method identifiers
    // valid.
    jobject global = env->NewGlobalRef(object);
    if (global == nullptr) {
        env->ExceptionClear();
        return nullptr;
    }
    auto* listener = new (std::nothrow) SessionNativeListener(global, session);
    // No listener exists to own the global reference yet, so it is deleted by hand.
    if (listener == nullptr) {
        env->DeleteGlobalRef(global);
        return nullptr;
    }
    listener->m_statusChanged = statusChanged;
    listener->m_loginFailed = loginFailed;
    listener->m_requestCompleted = requestCompleted;
    listener->m_requestFailed = requestFailed;
    listener->m_tablesUpdates = tablesUpdates;
    return listener;
}

void SessionNativeListener::attachListener() {
    // The casts pick the base each subscription expects. If the second call throws, the first
    // subscription stays in place, and the caller has to undo it with detachListener.
    m_session->subscribeSessionStatus(static_cast<IZelSessionStatus*>(this));
    m_session->subscribeResponse(static_cast<IZelResponseListener*>(this));
}

// The caller must hold its own reference here: the two unsubscriptions may drop all the others,
// and the second line still uses this object.
void SessionNativeListener::detachListener() {
    m_session->unsubscribeSessionStatus(static_cast<IZelSessionStatus*>(this));
    m_session->unsubscribeResponse(static_cast<IZelResponseListener*>(this));
}

int SessionNativeListener::addRef() { return m_count.fetch_add(1, std::memory_order_relaxed) + 1; }

int SessionNativeListener::release() {
    // Release ordering publishes this thread's writes and acquire ordering lets the last holder
    // see them before deleting. The result is kept in a local because m_count is gone after the
    // delete.
    const int32_t count = m_count.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) {
        delete this;
    }
    return count;
}

void SessionNativeListener::clearPending(JNIEnv* env) {
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
    }
}

void SessionNativeListener::onSessionStatusChanged(ZelSessionStatus status) {
    JNIEnv* env = getEnv();
    if (env == nullptr) {
        return;
    }
    // The arguments of CallVoidMethod are variadic and unchecked, so the enum is cast to the exact
    // type that the "(I)V" signature names.
    env->CallVoidMethod(m_object, m_statusChanged, static_cast<jint>(status));
    clearPending(env);
}

void SessionNativeListener::onLoginFailed(const char* error) {
    JNIEnv* env = getEnv();
    if (env == nullptr) {
        return;
    }
    jstring text = newString(env, error);
    // A failed string creation may leave an exception that would make the next call illegal. It is
    // cleared and Java is still told of the failure, with a null text.
    clearPending(env);
    env->CallVoidMethod(m_object, m_loginFailed, text);
    clearPending(env);
    // A library thread has no Java frame whose return would free local references, so they would
    // pile up with each event unless deleted here.
    if (text != nullptr) {
        env->DeleteLocalRef(text);
    }
}

void SessionNativeListener::onRequestCompleted(const char* requestID, IZelResponse* response) {
    JNIEnv* env = getEnv();
    if (env == nullptr) {
        return;
    }
    jstring id = newString(env, requestID);
    clearPending(env);
    // The response travels as a jlong, matching the J in the signature looked up in create.
    env->CallVoidMethod(m_object, m_requestCompleted, id, toHandle(response));
    clearPending(env);
    if (id != nullptr) {
        env->DeleteLocalRef(id);
    }
}

void SessionNativeListener::onRequestFailed(const char* requestID, const char* error) {
    JNIEnv* env = getEnv();
    if (env == nullptr) {
        return;
    }
    jstring id = newString(env, requestID);
    // Cleared between the two strings as well, since the second creation is itself a JNI call.
    // Either argument can thus arrive as null without the other being lost.
    clearPending(env);
    jstring text = newString(env, error);
    clearPending(env);
    env->CallVoidMethod(m_object, m_requestFailed, id, text);
    clearPending(env);
    if (id != nullptr) {
        env->DeleteLocalRef(id);
    }
    if (text != nullptr) {
        env->DeleteLocalRef(text);
    }
}

void SessionNativeListener::onTablesUpdates(IZelResponse* response) {
    JNIEnv* env = getEnv();
    if (env == nullptr) {
        return;
    }
    env->CallVoidMethod(m_object, m_tablesUpdates, toHandle(response));
    clearPending(env);
}
