// Natives of AZelObject, ZelTransport, ZelSession and ZelSessionDescriptorCollection.

#include <memory>
#include <new>

#include "Bridge.h"
#include "SessionNativeListener.h"
#include "com_ostrix2_AZelObject.h"
#include "com_ostrix2_ZelSession.h"
#include "com_ostrix2_ZelSessionDescriptorCollection.h"
#include "com_ostrix2_ZelTransport.h"

using namespace ostrix2;

namespace {

// The URL of a report: sized by a first call, then written; a URL that grew between the two
// calls (it carries the current time) is sized again, a few times at most.
jstring reportURL(JNIEnv* env, IZelSession* session, IZelAccountRow* account, double from,
                  double to, const char* format, const char* reportName, const char* lc,
                  long cp) {
    constexpr int kAttempts = 3;
    // With a null buffer and size 0 the call only reports the size needed; zero or a negative
    // result skips the loop and ends in the empty string.
    int size = session->getReportURL(nullptr, 0, account, from, to, format, reportName, lc, cp);
    // At most three writes are tried. If the size came back as 120 and the write answers -2, the
    // size is asked again, say 121, and the next round allocates that much.
    for (int attempt = 0; attempt < kAttempts && size > 0; ++attempt) {
        // The loop condition has already ruled out negative sizes, so the cast cannot wrap. The
        // smart pointer frees the buffer on every way out, including a throw from the library.
        std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(size)]);
        const int length =
            session->getReportURL(buffer.get(), size, account, from, to, format, reportName, lc, cp);
        if (length > 0) {
            return newString(env, buffer.get());
        }
        // Only -2 means that another size may help; any other result without text would come back
        // the same, so the loop stops.
        if (length != -2) {
            break;
        }
        size = session->getReportURL(nullptr, 0, account, from, to, format, reportName, lc, cp);
    }
    return env->NewStringUTF("");
}

}  // namespace

extern "C" {

// AZelObject

JNIEXPORT jint JNICALL Java_com_ostrix2_AZelObject_addReferenceNative(JNIEnv*, jclass,
                                                                       jlong handle) {
    // The second argument of call is its default result. A reference count is not negative, so -1
    // can be told from a real one.
    return call<IAddRef>(handle, jint{-1}, [](IAddRef* object) { return object->addRef(); });
}

JNIEXPORT jint JNICALL Java_com_ostrix2_AZelObject_releaseReferenceNative(JNIEnv*, jclass,
                                                                           jlong handle) {
    // When this returns 0 the object is gone, and the Java side must not use the handle again.
    return call<IAddRef>(handle, jint{-1}, [](IAddRef* object) { return object->release(); });
}

// ZelTransport

JNIEXPORT jlong JNICALL Java_com_ostrix2_ZelTransport_createSessionNative(JNIEnv*, jclass) {
    // A C++ exception must not cross into the virtual machine, where unwinding through Java frames
    // is undefined. Each direct library call here is therefore wrapped, and a failed creation
    // becomes handle 0.
    try {
        return toHandle(CZelTransport::createSession());
    } catch (...) {
        return 0;
    }
}

JNIEXPORT void JNICALL Java_com_ostrix2_ZelTransport_setNumberOfReconnectionsNative(JNIEnv*,
                                                                                    jclass,
                                                                                    jint count) {
    // The setting is static, so it belongs to the transport as a whole and not to one session. A
    // failure ends here and Java gets no sign of it.
    try {
        CZelTransport::setNumberOfReconnections(static_cast<unsigned int>(count));
    } catch (...) {
    }
}

JNIEXPORT void JNICALL Java_com_ostrix2_ZelTransport_setCAInfoNative(JNIEnv* env, jclass,
                                                                     jstring path) {
    // The converted characters belong to this local object and stay valid until the function
    // returns, which covers the library call below. A failed conversion returns before the setting
    // is touched.
    Chars chars(env, path);
    if (chars.failed()) {
        return;
    }
    try {
        CZelTransport::setCAInfo(chars.get());
    } catch (...) {
    }
}

JNIEXPORT void JNICALL Java_com_ostrix2_ZelTransport_setProxyNative(JNIEnv* env, jclass,
                                                                    jstring host, jint port,
                                                                    jstring user,
                                                                    jstring password) {
    // All strings are converted before any is used, so a failure in one leaves the proxy settings
    // as they were instead of half changed. The password goes through SecretChars, as do the login
    // password and the PIN further down; keep that type when changing these functions.
    Chars hostChars(env, host);
    Chars userChars(env, user);
    SecretChars passwordChars(env, password);
    if (hostChars.failed() || userChars.failed() || passwordChars.failed()) {
        return;
    }
    try {
        CZelTransport::setProxy(hostChars.get(), port, userChars.get(), passwordChars.get());
    } catch (...) {
    }
}

// ZelSession

JNIEXPORT jlong JNICALL Java_com_ostrix2_ZelSession_getLoginRulesNative(JNIEnv*, jclass,
                                                                         jlong handle) {
    // Natives that hand out an object use 0 as default, the same value Java gets for a null handle
    // elsewhere in these files.
    return call<IZelSession>(handle, jlong{0},
                             [](IZelSession* s) { return toHandle(s->getLoginRules()); });
}

JNIEXPORT void JNICALL Java_com_ostrix2_ZelSession_loginNative(JNIEnv* env, jclass, jlong handle,
                                                               jstring user, jstring password,
                                                               jstring url, jstring connection) {
    // The four conversions come before the session is reached, so no login starts with a missing
    // argument because memory ran out.
    Chars userChars(env, user);
    SecretChars passwordChars(env, password);
    Chars urlChars(env, url);
    Chars connectionChars(env, connection);
    if (userChars.failed() || passwordChars.failed() || urlChars.failed() ||
        connectionChars.failed()) {
        return;
    }
    // Nothing is returned to Java: the outcome arrives through onSessionStatusChanged or
    // onLoginFailed of the listener, which has to be attached beforehand to catch it. Capturing by
    // reference is enough because the lambda is used only within this call.
    callVoid<IZelSession>(handle, [&](IZelSession* s) {
        s->login(userChars.get(), passwordChars.get(), urlChars.get(), connectionChars.get());
    });
}

JNIEXPORT void JNICALL Java_com_ostrix2_ZelSession_logoutNative(JNIEnv*, jclass, jlong handle) {
    // Status callbacks can run on this very thread before logout returns, so Java code calling it
    // can be re-entered through its own listener method.
    callVoid<IZelSession>(handle, [](IZelSession* s) { s->logout(); });
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_ZelSession_getTradingSessionDescriptorsNative(
    JNIEnv*, jclass, jlong handle) {
    return call<IZelSession>(handle, jlong{0}, [](IZelSession* s) {
        return toHandle(s->getTradingSessionDescriptors());
    });
}

JNIEXPORT void JNICALL Java_com_ostrix2_ZelSession_setTradingSessionNative(JNIEnv* env, jclass,
                                                                           jlong handle,
                                                                           jstring id,
                                                                           jstring pin) {
    // Both values are checked together, so the session never receives an identifier whose PIN
    // failed to convert.
    Chars idChars(env, id);
    SecretChars pinChars(env, pin);
    if (idChars.failed() || pinChars.failed()) {
        return;
    }
    callVoid<IZelSession>(handle, [&](IZelSession* s) {
        s->setTradingSession(idChars.get(), pinChars.get());
    });
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_ZelSession_getRequestFactoryNative(JNIEnv*, jclass,
                                                                             jlong handle) {
    return call<IZelSession>(handle, jlong{0},
                             [](IZelSession* s) { return toHandle(s->getRequestFactory()); });
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_ZelSession_getResponseReaderFactoryNative(
    JNIEnv*, jclass, jlong handle) {
    return call<IZelSession>(handle, jlong{0}, [](IZelSession* s) {
        return toHandle(s->getResponseReaderFactory());
    });
}

JNIEXPORT void JNICALL Java_com_ostrix2_ZelSession_sendRequestNative(JNIEnv*, jclass,
                                                                     jlong handle,
                                                                     jlong request) {
    // The session handle is dealt with by callVoid, but the request is a second handle that it
    // does not know of, so it is resolved and tested here. A null request is dropped silently; the
    // result of a sent one comes later through onRequestCompleted or onRequestFailed.
    IZelRequest* toSend = fromHandle<IZelRequest>(request);
    if (toSend == nullptr) {
        return;
    }
    callVoid<IZelSession>(handle, [toSend](IZelSession* s) { s->sendRequest(toSend); });
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_ZelSession_getTimeConverterNative(JNIEnv*, jclass,
                                                                            jlong handle) {
    return call<IZelSession>(handle, jlong{0},
                             [](IZelSession* s) { return toHandle(s->getTimeConverter()); });
}

JNIEXPORT jint JNICALL Java_com_ostrix2_ZelSession_getPriceUpdateModeNative(JNIEnv*, jclass,
                                                                             jlong handle) {
    // The enum crosses as a plain number, with -1 when no mode could be read.
    return call<IZelSession>(handle, jint{-1}, [](IZelSession* s) {
        return static_cast<jint>(s->getPriceUpdateMode());
    });
}

JNIEXPORT void JNICALL Java_com_ostrix2_ZelSession_setPriceUpdateModeNative(JNIEnv*, jclass,
                                                                            jlong handle,
                                                                            jint mode) {
    // The number is cast without a check, so the Java side must pass one of the enum's values.
    callVoid<IZelSession>(handle, [mode](IZelSession* s) {
        s->setPriceUpdateMode(static_cast<ZelPriceUpdateMode>(mode));
    });
}

JNIEXPORT jdouble JNICALL Java_com_ostrix2_ZelSession_getServerTimeNative(JNIEnv*, jclass,
                                                                           jlong handle) {
    // A result of 0 means that no time could be read.
    return call<IZelSession>(handle, jdouble{0}, [](IZelSession* s) { return s->getServerTime(); });
}

JNIEXPORT jstring JNICALL Java_com_ostrix2_ZelSession_getReportURLNative(
    JNIEnv* env, jclass, jlong handle, jlong account, jdouble from, jdouble to, jstring format,
    jstring reportName, jstring lc, jint cp) {
    // A null result is kept for a failed conversion. A null session, a library failure or a report
    // without a URL gives an empty string instead, so Java can tell the two apart.
    Chars formatChars(env, format);
    Chars reportChars(env, reportName);
    Chars lcChars(env, lc);
    if (formatChars.failed() || reportChars.failed() || lcChars.failed()) {
        return nullptr;
    }
    IZelSession* session = fromHandle<IZelSession>(handle);
    if (session == nullptr) {
        return env->NewStringUTF("");
    }
    // This also catches a failed allocation of the buffer inside reportURL.
    try {
        return reportURL(env, session, accountRowOf(account), from, to, formatChars.get(),
                         reportChars.get(), lcChars.get(), cp);
    } catch (...) {
        return env->NewStringUTF("");
    }
}

// Unlike its neighbours this native is an instance method: the Java object itself is needed as the
// target of the callbacks.
JNIEXPORT jlong JNICALL Java_com_ostrix2_ZelSession_createSessionNativeListener(JNIEnv* env,
                                                                                jobject object,
                                                                                jlong handle) {
    IZelSession* session = fromHandle<IZelSession>(handle);
    if (session == nullptr) {
        return 0;
    }
    SessionNativeListener* listener = SessionNativeListener::create(env, object, session);
    if (listener == nullptr) {
        return 0;
    }
    try {
        // Attaching comes last, since events may arrive on other threads as soon as the first
        // subscription is made.
        listener->attachListener();
    } catch (...) {
        // The first subscription may be in place when the second one throws, so both are removed.
        // This happens before the creation reference is dropped, which keeps the listener alive
        // meanwhile.
        listener->detachListener();
        static_cast<IZelSessionStatus*>(listener)->release();
        return 0;
    }
    // The listener has two interface bases at different addresses, so the handle is made from one
    // fixed base. The release native must read it back as that same type.
    return toHandle(static_cast<IZelSessionStatus*>(listener));
}

JNIEXPORT jint JNICALL Java_com_ostrix2_ZelSession_releaseSessionNativeListener(JNIEnv*, jclass,
                                                                               jlong handle) {
    auto* status = fromHandle<IZelSessionStatus>(handle);
    if (status == nullptr) {
        return -1;
    }
    // Going back through IZelSessionStatus lets the compiler adjust the address to the whole
    // object; reading the handle directly as the listener type could give a wrong pointer.
    auto* listener = static_cast<SessionNativeListener*>(status);
    // Counting from a fully attached listener: 3 references, 1 after both unsubscriptions, 0 after
    // the release below, which deletes it. A throw while detaching is swallowed so that Java's own
    // reference is still given back.
    try {
        listener->detachListener();
    } catch (...) {
    }
    // A result above 0 means that something still holds the listener, and its Java object stays
    // reachable until that is released.
    return static_cast<IZelSessionStatus*>(listener)->release();
}

// ZelSessionDescriptorCollection

JNIEXPORT jint JNICALL Java_com_ostrix2_ZelSessionDescriptorCollection_sizeNative(JNIEnv*, jclass,
                                                                                  jlong handle) {
    return call<IZelSessionDescriptorCollection>(
        handle, jint{0}, [](IZelSessionDescriptorCollection* c) { return c->size(); });
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_ZelSessionDescriptorCollection_getNative(JNIEnv*, jclass,
                                                                                  jlong handle,
                                                                                  jint index) {
    return call<IZelSessionDescriptorCollection>(
        handle, jlong{0}, [index](IZelSessionDescriptorCollection* c) {
            // The index is tested against the current size before the library sees it: with three
            // descriptors, 0 to 2 are passed on, while 3 or -1 gives handle 0.
            return inRange(index, c->size()) ? toHandle(c->get(index)) : jlong{0};
        });
}

JNIEXPORT jstring JNICALL Java_com_ostrix2_ZelSessionDescriptorCollection_getIDNative(
    JNIEnv* env, jclass, jlong descriptor) {
    // The handle here is that of a single descriptor, as returned by getNative, not that of the
    // collection. The default is written as a typed null so that the result type of call is
    // jstring and not a null pointer type.
    return call<IZelSessionDescriptor>(descriptor, jstring{nullptr}, [env](IZelSessionDescriptor* d) {
        return newString(env, d->getID());
    });
}

JNIEXPORT jstring JNICALL Java_com_ostrix2_ZelSessionDescriptorCollection_getNameNative(
    JNIEnv* env, jclass, jlong descriptor) {
    return call<IZelSessionDescriptor>(descriptor, jstring{nullptr}, [env](IZelSessionDescriptor* d) {
        return newString(env, d->getName());
    });
}

JNIEXPORT jstring JNICALL Java_com_ostrix2_ZelSessionDescriptorCollection_getDescriptionNative(
    JNIEnv* env, jclass, jlong descriptor) {
    return call<IZelSessionDescriptor>(descriptor, jstring{nullptr}, [env](IZelSessionDescriptor* d) {
        return newString(env, d->getDescription());
    });
}

JNIEXPORT jboolean JNICALL Java_com_ostrix2_ZelSessionDescriptorCollection_requiresPinNative(
    JNIEnv*, jclass, jlong descriptor) {
    // False is also the answer when the descriptor cannot be read, so it does not prove that no
    // PIN is needed.
    return call<IZelSessionDescriptor>(descriptor, jboolean{JNI_FALSE}, [](IZelSessionDescriptor* d) {
        return fromBool(d->requiresPin());
    });
}

}  // extern "C"
