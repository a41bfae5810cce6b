// Test support of the Java bridge's tests: scripted servers (one that sends the initial messages
// of a MOX login), and a session double whose
// callbacks come from threads of its own, as the library's do.

#include <dlfcn.h>
#include <jni.h>

#include <cstdio>
#include <iterator>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Jni.h"
#include "com_ostrix2_TestSupport.h"
#include "velqor2.h"
#include "kwire/Diagnostics.h"
#include "kwire/IFixDefs.h"
#include "kwire/IMessage.h"
#include "kwire/IMessageFactory.h"
#include "kwire/Owned.h"
#include "kwire/server/ScriptedServer.h"
#include "protocol/fix/FixGroupList.h"
#include "tests/desk/DeskFixtures.h"

namespace {

using testsupport::handleOf;
using testsupport::objectOf;
using testsupport::text;

// Gives the Java tests native entry points for setting up servers, driving a session by hand and
// looking at what the bridge did. Scripted servers are prepared first and then kept by address in
// a map under this lock, where the waiting entries look them up to see connections and logins. The
// fake session travels to Java as a handle; it keeps its listeners, and the tests make it call
// them from a new thread or from the caller's. The last entries look up the bridge's own symbols
// in the loaded library, to check its cached references across an unload and a second load.
std::mutex g_serversLock;
// Keyed by the address exactly as Java passed it. Registering an address a second time replaces
// the entry, and the shared pointers let a server taken from here outlive its removal.
std::map<std::string, std::shared_ptr<kwire::ScriptedServer>> g_servers;

// Hands out a shared reference and drops the lock before returning, so that callers can wait on
// the server for seconds without blocking those that register or unregister others. An unknown
// address gives null, which the callers have to check.
std::shared_ptr<kwire::ScriptedServer> server(const std::string& url) {
    std::lock_guard<std::mutex> lock(g_serversLock);
    auto found = g_servers.find(url);
    return found == g_servers.end() ? nullptr : found->second;
}

// A MOX reply to the request of id carrying text.
kwire::OwnedMessage moxReply(const std::string& id, const std::string& reply) {
    kwire::OwnedMessage result(
        kwire::messageFactory()->createMessage("server", IFixDefs::MSGTYPE_VRAXRESPONSE));
    result->setString(IFixDefs::FLDTAG_TESTREQID, id.c_str());
    FixGroupList params(kwire::messageFactory());
    params.addGroup([&reply](IFieldGroup& group) {
        group.setString(IFixDefs::FLDTAG_VRAXPARAMNAME, "MOX");
        group.setString(IFixDefs::FLDTAG_VRAXPARAMVALUE, reply.c_str());
    });
    params.attach(*result, IFixDefs::FLDTAG_VRAXNOPARAM);
    return result;
}

// A scripted server for address offering trading session "D1" without PIN.
std::shared_ptr<kwire::ScriptedServer> demoServer(const std::string& address) {
    auto scripted = kwire::ScriptedServer::create(address);
    scripted->setMinimumApiVersion("1.0.0");
    scripted->addTradingSession(TradingSessionDesc("VRAX", "D1", "Demo", "demo", false));
    return scripted;
}

// The initial messages of the desk tests, with the address of the report server added to the
// system properties.
std::map<std::string, std::string> initialMessages() {
    // Each call builds a map of its own, so the line added below is appended once per map and
    // doesn't pile up over repeated refreshes.
    auto texts = desk_test::initialMessages();
    texts["3"] += "TRADER_REPORTS_URL;https://reports.test/statement?id=7;\n";
    return texts;
}

// Counts over the whole life of the process and is not set back, so a test has to compare the
// values before and after. It is atomic because the last reference to a response can be dropped on
// whichever thread holds it.
std::atomic<int> g_destroyedResponses{0};

// A response with fixed answers, whose destructor does the counting. A listener that keeps a
// reference too long, or forgets to drop one, shows up as a count that doesn't rise.
class FakeResponse final : public TThreadSafeAddRefImpl<IZelResponse> {
public:
    ~FakeResponse() override { ++g_destroyedResponses; }
    ZelResponseType getType() override { return CommandResult; }
    const char* getRequestID() override { return "fake-response"; }
};

// A session that only records its listeners.
class FakeSession final : public TThreadSafeAddRefImpl<IZelSession> {
public:
    IZelLoginRules* getLoginRules() override { return nullptr; }
    void login(const char*, const char*, const char*, const char*) override {}
    void logout() override {}
    // The list owns one reference per entry. Duplicates aren't filtered: a listener subscribed
    // twice is stored twice, called twice and needs two calls to unsubscribe.
    void subscribeSessionStatus(IZelSessionStatus* listener) override {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        listener->addRef();
        m_status.push_back(listener);
    }
    // Removes the first matching entry and gives back the reference taken for it. A listener that
    // isn't in the list is left alone, so an extra call doesn't release a reference the session
    // doesn't own.
    void unsubscribeSessionStatus(IZelSessionStatus* listener) override {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        auto found = std::find(m_status.begin(), m_status.end(), listener);
        if (found != m_status.end()) {
            m_status.erase(found);
            listener->release();
        }
    }
    IZelSessionDescriptorCollection* getTradingSessionDescriptors() override { return nullptr; }
    void setTradingSession(const char*, const char*) override {}
    void subscribeResponse(IZelResponseListener* listener) override {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        listener->addRef();
        m_responses.push_back(listener);
    }
    // Same rule as for status listeners: one entry and one reference per call, and nothing happens
    // for an unknown listener. During a delivery the listener still lives on, because deliver()
    // holds a reference of its own.
    void unsubscribeResponse(IZelResponseListener* listener) override {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        auto found = std::find(m_responses.begin(), m_responses.end(), listener);
        if (found != m_responses.end()) {
            m_responses.erase(found);
            listener->release();
        }
    }
    IZelRequestFactory* getRequestFactory() override { return nullptr; }
    IZelResponseReaderFactory* getResponseReaderFactory() override { return nullptr; }
    void sendRequest(IZelRequest*) override {}
    IZelTimeConverter* getTimeConverter() override { return nullptr; }
    void setPriceUpdateMode(ZelPriceUpdateMode mode) override { m_mode = mode; }
    ZelPriceUpdateMode getPriceUpdateMode() override { return m_mode; }
    double getServerTime() override { return 45000.25; }
    // Follows a two-step protocol: a null buffer asks for the size needed, terminator included,
    // while a successful copy returns the length without it. With no account the URL has 34
    // characters, so the query returns 35, a buffer of 34 gives -2, and one of 35 is filled and
    // gives 34.
    int getReportURL(char* buffer, int size, IZelAccountRow* account, double, double,
                     const char*, const char*, const char*, long) override {
        const std::string url = std::string("https://reports.test/?account=") +
                                (account != nullptr ? account->getAccountID() : "none");
        const int length = static_cast<int>(url.size());
        if (buffer == nullptr) {
            return length + 1;
        }
        // A size equal to the length is refused as well, as there would be no room for the
        // terminating zero. Nothing has been written to the buffer at this point.
        if (size <= length) {
            return -2;
        }
        std::copy(url.begin(), url.end(), buffer);
        buffer[length] = '\0';
        return length;
    }

    // The sum over both lists, counting entries and not distinct objects: one object subscribed
    // for status and for responses counts as two.
    int listeners() {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        return static_cast<int>(m_status.size() + m_responses.size());
    }

    // Status callbacks are made under the lock, as the library makes them.
    // Each status, then (with a non-null error) a login failure, to every status listener.
    void reportStatus(const std::vector<int>& statuses, const char* error) {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // Iterates over a copy, because a callback may subscribe or unsubscribe on this same
        // thread, which changes m_status and would invalidate iterators into it.
        const std::vector<IZelSessionStatus*> listeners = m_status;
        for (int status : statuses) {
            for (IZelSessionStatus* listener : listeners) {
                listener->onSessionStatusChanged(static_cast<IZelSessionStatus::ZelSessionStatus>(status));
            }
        }
        for (IZelSessionStatus* listener : listeners) {
            if (error != nullptr) {
                listener->onLoginFailed(error);
            }
        }
    }

    // Response callbacks on a snapshot holding a reference per listener, without the lock.
    void deliver(const std::string& requestID, const std::string& error) {
        std::vector<IZelResponseListener*> listeners;
        {
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            listeners = m_responses;
            // The references must be taken while the lock is still held. After it is released
            // another thread may unsubscribe a listener and so drop the list's reference, perhaps
            // the last one.
            for (IZelResponseListener* listener : listeners) {
                listener->addRef();
            }
        }
        // One response object is shared by all listeners, and each listener gets all three
        // callbacks in a row, completion, table update and failure, whatever the error text is.
        auto* response = new FakeResponse();
        for (IZelResponseListener* listener : listeners) {
            listener->onRequestCompleted(requestID.c_str(), response);
            listener->onTablesUpdates(response);
            listener->onRequestFailed(requestID.c_str(), error.c_str());
        }
        // Gives up only the reference held here. If a listener took its own, the response lives on
        // and is counted as destroyed when that one is released.
        response->release();
        for (IZelResponseListener* listener : listeners) {
            listener->release();
        }
    }

private:
    // Recursive because reportStatus() holds it during the callbacks: a listener that calls back
    // into the session from there locks it again on the same thread. With a plain mutex that would
    // deadlock. Other threads wait until the callbacks are done.
    std::recursive_mutex m_lock;
    std::vector<IZelSessionStatus*> m_status;
    std::vector<IZelResponseListener*> m_responses;
    ZelPriceUpdateMode m_mode = DefaultPrices;
};

}  // namespace

extern "C" {

// Java describes the server in parallel arrays: pins[i] tells whether the trading session ids[i]
// asks for a PIN, so pins needs at least as many elements as ids. The id "D1", for instance, gives
// a session with the name "name D1" and the description "description D1".
JNIEXPORT void JNICALL Java_com_ostrix2_TestSupport_registerServer(JNIEnv* env, jclass, jstring url,
                                                                   jobjectArray ids,
                                                                   jbooleanArray pins,
                                                                   jint outcome,
                                                                   jstring errorText) {
    const std::string address = text(env, url);
    auto scripted = kwire::ScriptedServer::create(address);
    scripted->setMinimumApiVersion("1.0.0");
    const jsize count = env->GetArrayLength(ids);
    jboolean* needsPin = env->GetBooleanArrayElements(pins, nullptr);
    for (jsize i = 0; i < count; ++i) {
        auto id = static_cast<jstring>(env->GetObjectArrayElement(ids, i));
        const std::string subID = text(env, id);
        // Local references otherwise last until the native method returns, so a long array would
        // fill the local reference table.
        env->DeleteLocalRef(id);
        scripted->addTradingSession(TradingSessionDesc("VRAX", subID.c_str(), ("name " + subID).c_str(),
                                                       ("description " + subID).c_str(),
                                                       needsPin[i] == JNI_TRUE));
    }
    // JNI_ABORT frees the elements without copying them back, which is enough as they were only
    // read.
    env->ReleaseBooleanArrayElements(pins, needsPin, JNI_ABORT);
    kwire::LoginAnswer answer;
    // The number is cast without a check, so the Java side has to pass values that match the order
    // of the C++ enumeration.
    answer.outcome = static_cast<kwire::LoginAnswer::Outcome>(outcome);
    answer.errorText = text(env, errorText);
    answer.sessionParameters = {{"TransportProvider", "MOX"}};
    scripted->setLoginAnswer(answer);
    std::lock_guard<std::mutex> lock(g_serversLock);
    g_servers[address] = scripted;
}

JNIEXPORT void JNICALL Java_com_ostrix2_TestSupport_registerDeskServer(JNIEnv* env, jclass,
                                                                       jstring url) {
    const std::string address = text(env, url);
    auto scripted = demoServer(address);
    kwire::LoginAnswer answer;
    answer.sessionParameters = {{"TransportProvider", "MOX"}};
    answer.userKind = 20;  // a trader, whose permissions come from the properties and defaults
    for (const auto& [command, message] : initialMessages()) {
        answer.initMessages.emplace_back(command, message);
    }
    scripted->setLoginAnswer(answer);
    // Commands after the login (refreshes) are answered with the text the login carried.
    scripted->setMessageHandler([](kwire::ScriptedConnection& connection, const IMessage& request) {
        const char* command = request.getString(IFixDefs::FLDTAG_VRAXCOMMANDID);
        const char* id = request.getString(IFixDefs::FLDTAG_TESTREQID);
        // Without a command there is no text to choose, and without an id the reply couldn't be
        // matched to its request; such a message stays unanswered.
        if (command == nullptr || id == nullptr) {
            return;
        }
        const auto texts = initialMessages();
        const auto found = texts.find(command);
        // A command the login didn't carry still gets a reply, the text "0;" with a line end, so
        // that the requester isn't left waiting for one.
        connection.push(*moxReply(id, found != texts.end() ? found->second : "0;\n"));
    });
    std::lock_guard<std::mutex> lock(g_serversLock);
    g_servers[address] = scripted;
}

JNIEXPORT void JNICALL Java_com_ostrix2_TestSupport_registerEchoServer(JNIEnv* env, jclass,
                                                                       jstring url) {
    const std::string address = text(env, url);
    auto scripted = demoServer(address);
    // Every login fails with the user name the server received as its text.
    scripted->setLoginHandler([](kwire::ScriptedConnection& connection, const kwire::LoginRequest&) {
        kwire::LoginAnswer answer;
        answer.outcome = kwire::LoginAnswer::Exception;
        // The name is taken from the connect request, not from the login request, so what comes
        // back to Java as the error text has passed through the bridge in both directions.
        answer.errorText = connection.connectRequest().user;
        return answer;
    });
    std::lock_guard<std::mutex> lock(g_serversLock);
    g_servers[address] = scripted;
}

// Returns the bytes of the user name instead of a Java string, so that a test can compare the
// encoding itself: NewStringUTF would first have to decode them as modified UTF-8. Null means that
// the address is unknown or that no connection came in time.
JNIEXPORT jbyteArray JNICALL Java_com_ostrix2_TestSupport_connectedUser(JNIEnv* env, jclass,
                                                                        jstring url,
                                                                        jint timeoutMillis) {
    auto scripted = server(text(env, url));
    auto connection = scripted == nullptr ? nullptr
                                          : scripted->waitForConnection(
                                                0, std::chrono::milliseconds(timeoutMillis));
    if (connection == nullptr) {
        return nullptr;
    }
    return testsupport::bytesOf(env, connection->connectRequest().user);
}

JNIEXPORT void JNICALL Java_com_ostrix2_TestSupport_unregisterServer(JNIEnv* env, jclass,
                                                                     jstring url) {
    const std::string address = text(env, url);
    // The address is taken out of the library's registry as well as out of the map here. A waiting
    // entry that already fetched the server keeps it alive through its own shared pointer.
    kwire::unregisterServer(address);
    std::lock_guard<std::mutex> lock(g_serversLock);
    g_servers.erase(address);
}

JNIEXPORT jboolean JNICALL Java_com_ostrix2_TestSupport_waitForServerClose(JNIEnv* env, jclass,
                                                                          jstring url,
                                                                          jint timeoutMillis) {
    auto scripted = server(text(env, url));
    if (scripted == nullptr) {
        return JNI_FALSE;
    }
    const std::chrono::milliseconds timeout(timeoutMillis);
    // The timeout applies to each of the two waits, so the call can take up to twice the given
    // time: with 1000, a second for the connection and another for its close. Only connection 0 is
    // looked at, and false doesn't tell which of the waits ran out.
    auto connection = scripted->waitForConnection(0, timeout);
    return connection != nullptr && connection->waitForClose(timeout) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_com_ostrix2_TestSupport_firstLogin(JNIEnv* env, jclass, jstring url,
                                                                  jint timeoutMillis) {
    auto scripted = server(text(env, url));
    if (scripted == nullptr) {
        return nullptr;
    }
    auto connection = scripted->waitForConnection(0, std::chrono::milliseconds(timeoutMillis));
    if (connection == nullptr ||
        !connection->waitForLogins(1, std::chrono::milliseconds(timeoutMillis))) {
        return nullptr;
    }
    // Element 0 exists here because the wait for one login succeeded.
    const kwire::LoginRequest login = connection->logins().at(0);
    // The result has the form "session|extra". A login that selected no session leaves the first
    // part empty, so the text then starts with the bar.
    const std::string selected = login.selected ? login.selected->getSubID() : "";
    return env->NewStringUTF((selected + "|" + login.extra).c_str());
}

// Reads the count by raising and lowering it: with two references, addRef() makes three and
// release() returns two. The caller must hold a reference during the call, and other threads may
// change the count right after it.
JNIEXPORT jint JNICALL Java_com_ostrix2_TestSupport_referenceCount(JNIEnv*, jclass, jlong handle) {
    auto* object = objectOf<IAddRef>(handle);
    object->addRef();
    return object->release();
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_TestSupport_createFakeSession(JNIEnv*, jclass) {
    // The cast to IZelSession* comes before the conversion to a handle because the entries below
    // turn the handle back into that type. A pointer to the derived class could have a different
    // address. The initial reference passes to the Java side.
    return handleOf(static_cast<IZelSession*>(new FakeSession()));
}

JNIEXPORT jint JNICALL Java_com_ostrix2_TestSupport_fakeSessionListeners(JNIEnv*, jclass,
                                                                         jlong session) {
    // The downcast isn't checked, so the handle must come from createFakeSession; a real session's
    // handle would be read as the wrong class. This holds for the other fake session entries too.
    auto* fake = static_cast<FakeSession*>(objectOf<IZelSession>(session));
    return fake->listeners();
}

JNIEXPORT void JNICALL Java_com_ostrix2_TestSupport_fakeSessionStatus(JNIEnv* env, jclass,
                                                                      jlong session,
                                                                      jintArray statuses,
                                                                      jstring error) {
    auto* fake = static_cast<FakeSession*>(objectOf<IZelSession>(session));
    std::vector<int> values(static_cast<std::size_t>(env->GetArrayLength(statuses)));
    // Copies the whole array in one call. The thread below may not use this thread's env or local
    // references, so all it needs is turned into C++ values first.
    env->GetIntArrayRegion(statuses, 0, static_cast<jsize>(values.size()),
                           reinterpret_cast<jint*>(values.data()));
    const std::string message = text(env, error);
    // A new native thread isn't attached to the virtual machine, so the bridge has to attach it to
    // reach the Java listener. The join means that all callbacks have ended when Java continues.
    // The error pointer is never null on this path, so a login failure is reported even for an
    // empty text.
    std::thread([fake, values, message] { fake->reportStatus(values, message.c_str()); }).join();
}

JNIEXPORT void JNICALL Java_com_ostrix2_TestSupport_fakeSessionResponses(JNIEnv* env, jclass,
                                                                         jlong session,
                                                                         jstring requestID,
                                                                         jstring error) {
    auto* fake = static_cast<FakeSession*>(objectOf<IZelSession>(session));
    const std::string id = text(env, requestID);
    const std::string message = text(env, error);
    // As above, the callbacks come from an unattached thread and are over when this returns, so
    // the test can check their effects without waiting.
    std::thread([fake, id, message] { fake->deliver(id, message); }).join();
}

JNIEXPORT jint JNICALL Java_com_ostrix2_TestSupport_destroyedResponses(JNIEnv*, jclass) {
    return g_destroyedResponses.load();
}

}  // extern "C"

// Reaches the bridge's exported entries, which the virtual machine loaded privately.
namespace {

void* bridgeSymbol(const char* name) {
    // RTLD_NOLOAD only finds a library that is already loaded. Loading a second copy would give
    // symbols with a state of their own, and the checks would look at the wrong variables.
    void* bridge = dlopen("libostrix2.so", RTLD_NOW | RTLD_NOLOAD);
    if (bridge == nullptr) {
        return nullptr;
    }
    void* symbol = dlsym(bridge, name);
    // Gives back only the count dlopen added. The virtual machine's own handle keeps the library
    // loaded, so the symbol stays valid after this.
    dlclose(bridge);
    return symbol;
}

// Symbol names of pointer variables in the bridge, each read as a void*. The first place is
// reserved for sJavaVM, which the unload check treats differently from all the others, so new
// names belong after it.
constexpr const char* kCacheEntries[] = {
    "sJavaVM", "sDoubleClass", "sMIDDoubleValueOf", "sIntegerClass", "sMIDIntegerValueOf",
    "sBooleanClass", "sMIDBooleanValueOf", "sMIDAtomicReferenceSet", "sUtilsClass",
    "sMIDUtilsOLEDateToCalendar"};

// The first cache entry (from the first when from is 0) that is null, or null when all are set.
const char* firstUnset(int from) {
    for (int i = from; i < static_cast<int>(std::size(kCacheEntries)); ++i) {
        auto* entry = static_cast<void**>(bridgeSymbol(kCacheEntries[i]));
        // A symbol that isn't found counts as unset, so a renamed or unexported variable makes the
        // check fail instead of passing unnoticed.
        if (entry == nullptr || *entry == nullptr) {
            return kCacheEntries[i];
        }
    }
    return nullptr;
}

}  // namespace

extern "C" {

JNIEXPORT jstring JNICALL Java_com_ostrix2_TestSupport_bridgeCache(JNIEnv* env, jclass) {
    const char* unset = firstUnset(0);
    return env->NewStringUTF(unset == nullptr ? "filled" : unset);
}

// Calls the bridge's unload and load hooks directly, while the library itself stays in memory, and
// returns a report in which each deviation comes before the closing text. No other thread may use
// the bridge meanwhile, as its cached references are gone between the two calls.
JNIEXPORT jstring JNICALL Java_com_ostrix2_TestSupport_unloadAndLoadBridge(JNIEnv* env, jclass) {
    using Hook = jint (*)(JavaVM*, void*);
    using UnloadHook = void (*)(JavaVM*, void*);
    auto load = reinterpret_cast<Hook>(bridgeSymbol("JNI_OnLoad"));
    auto unload = reinterpret_cast<UnloadHook>(bridgeSymbol("JNI_OnUnload"));
    JavaVM* vm = nullptr;
    env->GetJavaVM(&vm);
    if (load == nullptr || unload == nullptr) {
        return env->NewStringUTF("hooks not found");
    }
    unload(vm, nullptr);
    std::string result;
    // Starts at 1 because sJavaVM is expected to survive the unload; the others must be null by
    // now.
    for (std::size_t i = 1; i < std::size(kCacheEntries); ++i) {
        auto* entry = static_cast<void**>(bridgeSymbol(kCacheEntries[i]));
        if (entry == nullptr || *entry != nullptr) {
            result += std::string(kCacheEntries[i]) + " not emptied; ";
        }
    }
    // Compares addresses, which works because firstUnset() returns elements of this very array.
    // They are equal only when sJavaVM is still set and the entry after it is null.
    if (firstUnset(0) != kCacheEntries[1]) {
        result += "sJavaVM lost; ";
    }
    const jint version = load(vm, nullptr);
    // The fixed text takes 30 characters, the number at most 8 hexadecimal digits and the
    // terminator one, 39 in all. JNI version 1.6, for example, prints as 0x10006.
    char text[64];
    std::snprintf(text, sizeof text, "unloaded, loaded again with 0x%x", static_cast<unsigned>(version));
    result += text;
    return env->NewStringUTF(result.c_str());
}

// Adds a reference that the Java test then owns and has to give back through the release entry.
JNIEXPORT jint JNICALL Java_com_ostrix2_TestSupport_addReference(JNIEnv*, jclass, jlong handle) {
    return objectOf<IAddRef>(handle)->addRef();
}

// Returns the count that remains. At zero the object is gone and the handle must not be used
// again.
JNIEXPORT jint JNICALL Java_com_ostrix2_TestSupport_release(JNIEnv*, jclass, jlong handle) {
    return objectOf<IAddRef>(handle)->release();
}

JNIEXPORT jstring JNICALL Java_com_ostrix2_TestSupport_settingCalls(JNIEnv* env, jclass) {
    std::string calls;
    for (const kwire::SettingCall& call : kwire::settingCalls()) {
        calls += call.toString() + "\n";
    }
    // Emptying the record makes each call return just what was recorded since the one before, so a
    // test can call once to start from nothing.
    kwire::clearSettingCalls();
    return env->NewStringUTF(calls.c_str());
}

JNIEXPORT void JNICALL Java_com_ostrix2_TestSupport_fakeSessionStatusHere(JNIEnv* env, jclass,
                                                                          jlong session,
                                                                          jintArray statuses) {
    auto* fake = static_cast<FakeSession*>(objectOf<IZelSession>(session));
    std::vector<int> values(static_cast<std::size_t>(env->GetArrayLength(statuses)));
    env->GetIntArrayRegion(statuses, 0, static_cast<jsize>(values.size()),
                           reinterpret_cast<jint*>(values.data()));
    // Runs the callbacks on the calling Java thread, which is already attached, unlike
    // fakeSessionStatus. The null error leaves out the login failure, so the listeners see status
    // changes alone.
    fake->reportStatus(values, nullptr);
}

}  // extern "C"
