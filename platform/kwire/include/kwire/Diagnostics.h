#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kwire/export.h"

class IFieldGroup;
class IMessageFactory;
class IUserSession;

// What tests (and the servers built on kwire/server/IServer.h) can read of the library's state.
namespace kwire {

// The process-wide message factory (the one IUserSession::getMessageFactory gives).
KWIRE_API IMessageFactory* messageFactory();

// A deterministic multi-line text of a message or group: "message <type>" (or "group"), then one
// line per field in order, indented by two blanks per level:
//     <tag> = text "<value>"      (", \ and control characters escaped as \", \\, \n, \xHH)
//     <tag> = int <value>
//     <tag> = double <value>      (shortest form that reads back the same)
//     <tag> = list [<size>]       followed, one level deeper, by one "[i] group" or
//                                  "[i] message <type>" line per entry, and that entry's
//                                  fields one level deeper again
// A password, PIN or session id of a live session inside a text is shown as "***". Every line
// ends with a newline; a null group gives "null".
KWIRE_API std::string dumpMessage(const IFieldGroup* group);

// Live objects of the message model: each created object counts until it is freed (messages and
// groups are told apart by how they were made; copies count like their originals).
struct ObjectCounts {
    int64_t messages = 0;
    int64_t groups = 0;
    int64_t groupLists = 0;
};
KWIRE_API ObjectCounts liveObjectCounts();

// Request ids since the process started.
struct RequestIdCounts {
    int64_t allocated = 0;              // newRequestID calls
    int64_t freedByFreeRequestID = 0;   // ids given back through IUserSession::freeRequestID
    int64_t freedByFreePointer = 0;     // ids given back through ConnectionManagerEx::freePointer
    int64_t unknownFrees = 0;           // pointers given to either that were no live id
    int64_t live = 0;                   // allocated and not given back
};
KWIRE_API RequestIdCounts requestIdCounts();

// One recorded ConnectionManagerEx setting call: its name and its arguments as texts (numbers in
// decimal; nullopt for a null text; a password as "<set>").
struct KWIRE_API SettingCall {
    std::string name;
    std::vector<std::optional<std::string>> args;
    // "name(arg1, arg2)" with null arguments as null and texts unquoted.
    std::string toString() const;
};
KWIRE_API std::vector<SettingCall> settingCalls();
KWIRE_API void clearSettingCalls();

// The connection-manager settings now in force (the result of the calls above).
struct ConnectionSettings {
    bool initialized = false;
    int async = 0;
    int reconnectAttempts = 0;
    int reloginAttempts = 0;
    int tcpTimeout = 0;
    bool debug = false;
    std::optional<std::string> debugLogFile;
    std::optional<std::string> caInfo;
    bool verifyPeer = true;  // always true: no setting turns certificate checking off
    std::optional<std::string> proxyHost;
    int proxyPort = 0;
    std::optional<std::string> proxyUser;
    bool proxyPasswordSet = false;
};
KWIRE_API ConnectionSettings connectionSettings();

// User sessions created and not freed, and delivery threads still running (a session freed from
// its own delivery thread ends that thread a moment later).
KWIRE_API int liveUserSessions();
KWIRE_API int runningDeliveryThreads();
// Waits until no delivery thread runs; false on time-out.
KWIRE_API bool waitForDeliveryThreadsToEnd(std::chrono::milliseconds timeout);

// Waits until everything queued for the session so far has been delivered (every listener
// returned) or dropped by closing. False on time-out, for a session that is not live, and when
// called on that session's delivery thread (it would wait for itself).
KWIRE_API bool flush(IUserSession* session, std::chrono::milliseconds timeout);

// A generous deadline for waits in tests.
inline constexpr std::chrono::milliseconds kDefaultWait{20000};

}  // namespace kwire
