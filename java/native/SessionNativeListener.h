#pragma once

#include <jni.h>

#include <atomic>
#include <cstdint>

#include "velqor2.h"

// Carries the events of one session into the ZelSession Java object that created it: status
// changes and login failures (IZelSessionStatus) and replies, failures and pushed updates
// (IZelResponseListener). One reference count serves both interfaces; each subscription holds
// one reference, the Java side another.
//
// Callbacks come on the library's threads (attached to the virtual machine as daemon threads by
// getEnv) and on the Java thread that logs out. A Java exception a callback leaves is cleared,
// so that the library's thread goes on and the next JNI call is legal. The listener holds the
// session without a reference: detach it before the session is destroyed.
class SessionNativeListener final : public IZelSessionStatus, public IZelResponseListener {
public:
    // A listener for object (a ZelSession) and session, count 1, not yet attached; null when
    // the object lacks one of the callback methods or memory runs out (no exception pending).
    static SessionNativeListener* create(JNIEnv* env, jobject object, IZelSession* session);

    // Subscribes to the session's status and responses (each adding a reference).
    void attachListener();
    // Unsubscribes both (each releasing its reference).
    void detachListener();

    int addRef() override;
    int release() override;

    void onSessionStatusChanged(ZelSessionStatus status) override;
    void onLoginFailed(const char* error) override;
    void onRequestCompleted(const char* requestID, IZelResponse* response) override;
    void onRequestFailed(const char* requestID, const char* error) override;
    void onTablesUpdates(IZelResponse* response) override;

private:
    SessionNativeListener(jobject object, IZelSession* session);
    ~SessionNativeListener() override;

    // Clears what a Java callback left pending.
    static void clearPending(JNIEnv* env);

    std::atomic<int32_t> m_count{1};
    IZelSession* m_session;
    jobject m_object;  // global reference
    jmethodID m_statusChanged = nullptr;
    jmethodID m_loginFailed = nullptr;
    jmethodID m_requestCompleted = nullptr;
    jmethodID m_requestFailed = nullptr;
    jmethodID m_tablesUpdates = nullptr;
};
