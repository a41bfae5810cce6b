#pragma once

#include <string>

#include "velqor2/Export.h"

// The library's own user-visible texts: the reasons the order request factory gives for refusing
// a parameter map, the login failures, the failure texts of replies and the reason of a refused
// permission. Texts of the messaging library's exceptions and the servers' own error texts are
// passed on by their callers as they come and are not kept here. Static members only.
//
// A getter without arguments returns its text itself: the same address on every call, valid for
// the life of the process. A getter with arguments inserts them, in order, for the "%s" of its
// text (a null argument inserts nothing) and returns its result, held in storage of the calling
// thread and valid on that thread until the next call of the same getter there; callers copy it
// at once. Results have no length limit.
//
// Threads: every getter may be called from any thread at any time; threads never see each
// other's results.
class VELQOR2_API Strings {
public:
    Strings() = delete;

    static const char* getCommandDisabled();        // "This command is disabled."
    static const char* getCanNotParseResponse();    // "Cannot parse the response."
    static const char* getWrongSystemID();          // "The wrong system id is specified."
    // "The minimum required version of Trennix API is '%s'. Please update your Trennix API."
    static const char* getInvalidVersion(const char* version);
    // "Either '%s' or both '%s' and '%s' must be specified for using TrailStepStop parameters."
    static const char* getTrailStopError(const char* rate, const char* pegType,
                                         const char* pegOffset);
    static const char* getPegTypeError(const char* pegType);    // "The '%s' must be either O or M."
    static const char* getPegParamError(const char* name);      // "'%s' must be specified."
    // "Either '%s' or both '%s' and '%s' must be specified."
    static const char* getLegFieldError(const char* rate, const char* pegType,
                                        const char* pegOffset);
    static const char* getUnknownCommand(const char* command);  // "Command '%s' does not exist."
    static const char* getUnknownOrderType(const char* type);   // "Order type '%s' does not exist."
    // "The required parameter '%s' must be specified" (no full stop)
    static const char* getMissedRequiredParam(const char* name);
    static const char* getCanNotConnectToServer(const char* url);  // "Can't connected to server %s."

    // Order-request refusals of the library's own checks.
    // A child map of a group names a command of another kind than the group's.
    // "Command '%s' cannot be sent in a group of '%s'."
    static const char* getChildCommandMismatch(const char* child, const char* group);
    // A lookup name that is empty or is a parameter the request writes itself.
    static const char* getInvalidLookupName(const char* name);  // "The lookup name '%s' is not allowed."
    // A parameter read as a number (ContingencyGroupType) whose value is none.
    static const char* getNotWholeNumber(const char* name);  // "The parameter '%s' must be a whole number."
    // A contingency-group join without child maps naming orders to join.
    // "Command '%s' needs at least one order to join."
    static const char* getJoinWithoutOrders(const char* command);
    // A join to a new group whose first child map is its primary order, without a second one.
    // "Command '%s' needs at least one order to join besides the primary order."
    static const char* getJoinWithoutFollowers(const char* command);

    // Request refusals of the XML requests.
    // A parameter whose value holds what an XML attribute cannot carry.
    // "The value of '%s' holds a character that an XML request cannot carry."
    static const char* getUncarriedXmlValue(const char* name);

    // Login failures the messaging library reports no text for.
    // The server answered the login neither with success nor with an error text.
    static const char* getLoginRefused();           // "The server refused the login."
    // A PIN that would change the login command text it is carried in.
    static const char* getInvalidPin();             // "The PIN must not contain ';', '=' or ','."
    // The login ended by an error that carries no text.
    static const char* getLoginError();             // "The login failed with an unexpected error."
    // The server offered a choice of trading sessions (or wanted a PIN) and the status callback
    // of TradingSessionRequested did not choose one. "No trading session was chosen: call
    // setTradingSession from within the TradingSessionRequested status callback."
    static const char* getNoTradingSessionChosen();

    // Request failures the server reports no text for.
    // The connection that carried a request closed, or was lost, before the request's answer
    // came. "The connection closed before the answer came; whether the server carried out the
    // request is not known."
    static const char* getConnectionClosedBeforeAnswer();
    // A reply in a format the library has no reader for (an RTMP price history).
    // "The server answered in a format that this library does not read."
    static const char* getReplyFormatNotRead();
    // A refusal or failure reply of the server that gives no reason.
    // "The server refused the request without giving a reason."
    static const char* getRefusedWithoutReason();

private:
    // The last result of each formatting getter, per thread.
    static thread_local std::string mInvalidVersionBuff;
    static thread_local std::string mTrailStopErrorBuff;
    static thread_local std::string mPegTypeErrorBuff;
    static thread_local std::string mPegParamErrorBuff;
    static thread_local std::string mLegFieldErrorBuff;
    static thread_local std::string mUnknownCommandBuff;
    static thread_local std::string mUnknownOrderTypeBuff;
    static thread_local std::string mMissedRequiredParamBuff;
    static thread_local std::string mCanNotConnectToServerBuff;
    static thread_local std::string mChildCommandMismatchBuff;
    static thread_local std::string mInvalidLookupNameBuff;
    static thread_local std::string mNotWholeNumberBuff;
    static thread_local std::string mJoinWithoutOrdersBuff;
    static thread_local std::string mJoinWithoutFollowersBuff;
    static thread_local std::string mUncarriedXmlValueBuff;
};
