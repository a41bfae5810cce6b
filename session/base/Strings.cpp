/*
 * Supplies the library's message texts: fixed ones are returned as literals, those with arguments
 * are built on demand. A getter with arguments passes each through text, lets format write the
 * message into that getter's own thread-local buffer, and returns a pointer into the buffer.
 * Results of two different getters can therefore be used side by side on one thread, while a
 * second call of the same getter overwrites its first result.
 */
#include "session/base/Strings.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Formats template into result, as vsnprintf does, growing result to whatever length the text
// needs; returns the text of result. Only "%s" conversions occur in the catalog's templates;
// null arguments are replaced by "" before they get here.
__attribute__((format(printf, 2, 3))) const char* format(std::string& result,
                                                         const char* pattern, ...) {
    std::va_list arguments;
    va_start(arguments, pattern);
    // The arguments are walked twice, once to measure and once to write. vsnprintf uses up the
    // list it is given, so measuring works on a copy and the original stays fresh for the second
    // pass.
    std::va_list measuring;
    va_copy(measuring, arguments);
    // With no buffer and size 0 nothing is written; the return value is the full length without
    // the terminator. For getPegParamError("Rate") that is 25, so result is resized to 25
    // characters and the second call may write 26 bytes.
    const int length = std::vsnprintf(nullptr, 0, pattern, measuring);
    va_end(measuring);
    // A negative length means the formatting failed. Clearing result makes the getter return an
    // empty text instead of the message left from its previous call.
    if (length < 0) {
        result.clear();
    } else {
        // May move or overwrite the old text, so no argument may point into result: a getter must
        // not be given its own earlier result.
        result.resize(static_cast<std::size_t>(length));
        // resize keeps room for the terminator that vsnprintf writes.
        std::vsnprintf(result.data(), result.size() + 1, pattern, arguments);
    }
    va_end(arguments);
    return result.c_str();
}

// A null pointer for "%s" is undefined in the printf family. With this replacement
// getPegParamError(nullptr) gives "'' must be specified."
const char* text(const char* argument) { return argument != nullptr ? argument : ""; }

}  // namespace

// One buffer per formatting getter; a new formatting getter needs its own, or its calls would
// overwrite another getter's result. The buffers are destroyed when their thread ends, and
// pointers into them end with it.
thread_local std::string Strings::mInvalidVersionBuff;
thread_local std::string Strings::mTrailStopErrorBuff;
thread_local std::string Strings::mPegTypeErrorBuff;
thread_local std::string Strings::mPegParamErrorBuff;
thread_local std::string Strings::mLegFieldErrorBuff;
thread_local std::string Strings::mUnknownCommandBuff;
thread_local std::string Strings::mUnknownOrderTypeBuff;
thread_local std::string Strings::mMissedRequiredParamBuff;
thread_local std::string Strings::mCanNotConnectToServerBuff;
thread_local std::string Strings::mChildCommandMismatchBuff;
thread_local std::string Strings::mInvalidLookupNameBuff;
thread_local std::string Strings::mNotWholeNumberBuff;
thread_local std::string Strings::mJoinWithoutOrdersBuff;
thread_local std::string Strings::mJoinWithoutFollowersBuff;
thread_local std::string Strings::mUncarriedXmlValueBuff;

const char* Strings::getCommandDisabled() {
    // The pointer refers to a literal, so this kind of getter allocates nothing, cannot fail, and
    // its result may be kept without copying.
    static const char* const mCommandDisabled = "This command is disabled.";
    return mCommandDisabled;
}

const char* Strings::getCanNotParseResponse() {
    static const char* const mCanNotParseResponse = "Cannot parse the response.";
    return mCanNotParseResponse;
}

const char* Strings::getWrongSystemID() {
    static const char* const mWrongSystemID = "The wrong system id is specified.";
    return mWrongSystemID;
}

const char* Strings::getInvalidVersion(const char* version) {
    return format(mInvalidVersionBuff,
                  "The minimum required version of Trennix API is '%s'. Please update your "
                  "Trennix API.",
                  text(version));
}

const char* Strings::getTrailStopError(const char* rate, const char* pegType,
                                       const char* pegOffset) {
    // The arguments must follow the order of the "%s" marks. All are strings, so the compiler
    // would not notice a swap: "A", "B", "C" must read "Either 'A' or both 'B' and 'C'".
    return format(mTrailStopErrorBuff,
                  "Either '%s' or both '%s' and '%s' must be specified for using TrailStepStop "
                  "parameters.",
                  text(rate), text(pegType), text(pegOffset));
}

const char* Strings::getPegTypeError(const char* pegType) {
    return format(mPegTypeErrorBuff, "The '%s' must be either O or M.", text(pegType));
}

const char* Strings::getPegParamError(const char* name) {
    return format(mPegParamErrorBuff, "'%s' must be specified.", text(name));
}

const char* Strings::getLegFieldError(const char* rate, const char* pegType,
                                      const char* pegOffset) {
    // Starts with the same words as the trailing-stop text but writes to a separate buffer, so
    // fetching one leaves the other intact.
    return format(mLegFieldErrorBuff, "Either '%s' or both '%s' and '%s' must be specified.",
                  text(rate), text(pegType), text(pegOffset));
}

const char* Strings::getUnknownCommand(const char* command) {
    return format(mUnknownCommandBuff, "Command '%s' does not exist.", text(command));
}

const char* Strings::getUnknownOrderType(const char* type) {
    return format(mUnknownOrderTypeBuff, "Order type '%s' does not exist.", text(type));
}

const char* Strings::getMissedRequiredParam(const char* name) {
    return format(mMissedRequiredParamBuff, "The required parameter '%s' must be specified",
                  text(name));
}

const char* Strings::getCanNotConnectToServer(const char* url) {
    return format(mCanNotConnectToServerBuff, "Can't connected to server %s.", text(url));
}

const char* Strings::getChildCommandMismatch(const char* child, const char* group) {
    // The child comes first: "X" and "Y" give "Command 'X' cannot be sent in a group of 'Y'."
    return format(mChildCommandMismatchBuff, "Command '%s' cannot be sent in a group of '%s'.",
                  text(child), text(group));
}

const char* Strings::getInvalidLookupName(const char* name) {
    return format(mInvalidLookupNameBuff, "The lookup name '%s' is not allowed.", text(name));
}

const char* Strings::getNotWholeNumber(const char* name) {
    return format(mNotWholeNumberBuff, "The parameter '%s' must be a whole number.", text(name));
}

const char* Strings::getJoinWithoutOrders(const char* command) {
    return format(mJoinWithoutOrdersBuff, "Command '%s' needs at least one order to join.",
                  text(command));
}

const char* Strings::getJoinWithoutFollowers(const char* command) {
    return format(mJoinWithoutFollowersBuff,
                  "Command '%s' needs at least one order to join besides the primary order.",
                  text(command));
}

const char* Strings::getUncarriedXmlValue(const char* name) {
    // Only the name is inserted; the refused value itself does not appear in the message.
    return format(mUncarriedXmlValueBuff,
                  "The value of '%s' holds a character that an XML request cannot carry.",
                  text(name));
}

const char* Strings::getLoginRefused() {
    static const char* const mLoginRefused = "The server refused the login.";
    return mLoginRefused;
}

const char* Strings::getInvalidPin() {
    // Nothing here tests a PIN, so this list of characters has to be kept in step with the check
    // that refuses one.
    static const char* const mInvalidPin = "The PIN must not contain ';', '=' or ','.";
    return mInvalidPin;
}

const char* Strings::getNoTradingSessionChosen() {
    // Adjacent literals are joined without a separator; the space at the end of the first piece
    // keeps the words apart.
    static const char* const mNoTradingSessionChosen =
        "No trading session was chosen: call setTradingSession from within the "
        "TradingSessionRequested status callback.";
    return mNoTradingSessionChosen;
}

const char* Strings::getLoginError() {
    static const char* const mLoginError = "The login failed with an unexpected error.";
    return mLoginError;
}

const char* Strings::getConnectionClosedBeforeAnswer() {
    // The text leaves the outcome open, because a request may have been carried out although its
    // answer was lost. Wording it as a plain failure could lead a user to send the same order
    // twice.
    static const char* const mConnectionClosedBeforeAnswer =
        "The connection closed before the answer came; whether the server carried out the "
        "request is not known.";
    return mConnectionClosedBeforeAnswer;
}

const char* Strings::getReplyFormatNotRead() {
    static const char* const mReplyFormatNotRead =
        "The server answered in a format that this library does not read.";
    return mReplyFormatNotRead;
}

const char* Strings::getRefusedWithoutReason() {
    // Has no mark for the request, so a caller that must tell which one was refused has to add
    // that itself.
    static const char* const mRefusedWithoutReason =
        "The server refused the request without giving a reason.";
    return mRefusedWithoutReason;
}
