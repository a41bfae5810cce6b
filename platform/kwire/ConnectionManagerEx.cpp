/*
 * Applies connection settings for the whole process and creates and frees the objects a caller
 * works with. Each setter goes through record, which logs the call with its arguments and changes
 * the shared ConnectionSettingsStore in one step. setDebug and setDebugLogFile also drive
 * DebugLog, which keeps its own state. The createUserSession overloads bypass the store and pack
 * their texts into a ConnectRequest for UserSession::create. The free functions return each object
 * to the class that manages it.
 */
#include "kwire/ConnectionManagerEx.h"

#include <optional>
#include <string>

#include "kwire/IFieldGroup.h"
#include "kwire/IFieldGroupList.h"
#include "platform/kwire/ConnectionSettings.h"
#include "platform/kwire/DebugLog.h"
#include "platform/kwire/Message.h"
#include "platform/kwire/RequestIds.h"
#include "platform/kwire/UserSession.h"

namespace {

using kwire::ConnectionSettings;
using kwire::SettingCall;

// Keeps null apart from an empty text: null becomes an empty optional, which SettingCall::toString
// prints as "null", while "" stays a text of length zero.
std::optional<std::string> textArg(const char* text) {
    return text ? std::optional<std::string>(text) : std::nullopt;
}

// Shows only that a secret was given, so the password itself never enters the recorded calls. Use
// this instead of textArg for any argument that must not turn up in a diagnostic listing.
std::optional<std::string> secretArg(const char* text) {
    return text ? std::optional<std::string>("<set>") : std::nullopt;
}

std::optional<std::string> numberArg(int value) { return std::to_string(value); }

// The change runs before this returns, which is why callers may capture locals by reference or raw
// argument pointers in their lambdas. It runs under the store's mutex, so it must not call back
// into the store.
void record(const char* name, std::vector<std::optional<std::string>> args,
            const std::function<void(ConnectionSettings&)>& change) {
    kwire::ConnectionSettingsStore::instance().record(SettingCall{name, std::move(args)}, change);
}

const char* orEmpty(const char* text) { return text ? text : ""; }

// Null texts become empty strings here, so the request's fields alone can't tell a missing pin
// from an empty one. textCount carries that difference: 5 for the short overload, 7 for the one
// with pin and application version.
IUserSession* createSession(int textCount, const char* url, const char* connection,
                            const char* user, const char* password, const char* pin,
                            const char* applicationName, const char* applicationVersion) {
    kwire::ConnectRequest request;
    request.url = orEmpty(url);
    request.connection = orEmpty(connection);
    request.user = orEmpty(user);
    request.password = orEmpty(password);
    request.pin = orEmpty(pin);
    request.applicationName = orEmpty(applicationName);
    request.applicationVersion = orEmpty(applicationVersion);
    request.textCount = textCount;
    return kwire::UserSession::create(std::move(request));
}

}  // namespace

void ConnectionManagerEx::init(int mode) {
    record("init", {numberArg(mode)}, [](ConnectionSettings& s) { s.initialized = true; });
}

void ConnectionManagerEx::finalize(int mode) {
    record("finalize", {numberArg(mode)}, [](ConnectionSettings& s) { s.initialized = false; });
}

void ConnectionManagerEx::setAsync(int async) {
    record("setAsync", {numberArg(async)}, [async](ConnectionSettings& s) { s.async = async; });
}

void ConnectionManagerEx::setNoReconnectAttempts(int count) {
    record("setNoReconnectAttempts", {numberArg(count)},
           [count](ConnectionSettings& s) { s.reconnectAttempts = count; });
}

void ConnectionManagerEx::setNoReloginAttempts(int count) {
    record("setNoReloginAttempts", {numberArg(count)},
           [count](ConnectionSettings& s) { s.reloginAttempts = count; });
}

void ConnectionManagerEx::setTcpTimeout(int milliseconds) {
    record("setTcpTimeout", {numberArg(milliseconds)},
           [milliseconds](ConnectionSettings& s) { s.tcpTimeout = milliseconds; });
}

void ConnectionManagerEx::setDebug(int on) {
    record("setDebug", {numberArg(on)}, [on](ConnectionSettings& s) { s.debug = on != 0; });
    // The log doesn't read the settings store, so it has to be switched separately from the
    // recorded value.
    kwire::DebugLog::instance().setEnabled(on != 0);
}

void ConnectionManagerEx::setDebugLogFile(const char* path) {
    // The file is opened first because the setting depends on the outcome. The recorded call keeps
    // the path that was asked for, while debugLogFile holds it only if setFile accepted it. After
    // a refused path the call list shows the path and the setting is empty.
    const bool opened = kwire::DebugLog::instance().setFile(path);
    const std::optional<std::string> file = opened ? textArg(path) : std::nullopt;
    record("setDebugLogFile", {textArg(path)},
           [&file](ConnectionSettings& s) { s.debugLogFile = file; });
}

void ConnectionManagerEx::setCAInfo(const char* path) {
    // An empty path falls back to the system's authorities; verification stays on either way.
    const std::optional<std::string> file =
        path && *path ? std::optional<std::string>(path) : std::nullopt;
    // The call is recorded with the argument as given, so an empty path and null stay
    // distinguishable in the call list even though both leave caInfo unset.
    record("setCAInfo", {textArg(path)}, [&file](ConnectionSettings& s) {
        s.caInfo = file;
        s.verifyPeer = true;
    });
}

void ConnectionManagerEx::setProxyServer(const char* host, int port) {
    record("setProxyServer", {textArg(host), numberArg(port)}, [host, port](ConnectionSettings& s) {
        s.proxyHost = textArg(host);
        s.proxyPort = port;
    });
}

// The user name is recorded in clear and the password only as a marker. The settings likewise keep
// just whether a password was given; an empty one counts as set, since only null is tested.
void ConnectionManagerEx::setBasicProxyAuthorization(const char* user, const char* password) {
    record("setBasicProxyAuthorization", {textArg(user), secretArg(password)},
           [user, password](ConnectionSettings& s) {
               s.proxyUser = textArg(user);
               s.proxyPasswordSet = password != nullptr;
           });
}

IUserSession* ConnectionManagerEx::createUserSession(const char* url, const char* connection,
                                                     const char* user, const char* password,
                                                     const char* applicationName) {
    return createSession(5, url, connection, user, password, nullptr, applicationName, nullptr);
}

IUserSession* ConnectionManagerEx::createUserSession(const char* url, const char* connection,
                                                     const char* user, const char* password,
                                                     const char* pin,
                                                     const char* applicationName,
                                                     const char* applicationVersion) {
    return createSession(7, url, connection, user, password, pin, applicationName,
                         applicationVersion);
}

// Sessions go through UserSession::free rather than a plain delete, unlike the groups and lists
// below.
void ConnectionManagerEx::freeObject(IUserSession* session) { kwire::UserSession::free(session); }

// Only for groups the caller owns. A group obtained from a GroupList belongs to that list, and
// deleting it here would free it twice. Null, or a group that isn't a Message, casts to null, and
// the delete does nothing.
void ConnectionManagerEx::freeObject(IFieldGroup* group) { delete kwire::Message::from(group); }

void ConnectionManagerEx::freeObject(IFieldGroupList* list) {
    delete kwire::GroupList::from(list);
}

// Texts are released through RequestIds, with the route named, and not by free or delete on the
// pointer.
void ConnectionManagerEx::freePointer(char* text) {
    kwire::RequestIds::instance().release(text, kwire::RequestIds::Via::FreePointer);
}
