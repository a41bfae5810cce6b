#pragma once

#include "kwire/export.h"

class IMessage;
class IMessageFactory;
class IUserMessageListener;
class IUserSessionStatusListener;
class TradingSessionDesc;

// One connection of the client to a server: created by ConnectionManagerEx::createUserSession,
// freed by ConnectionManagerEx::freeObject (not counted, never deleted by its user).
//
// Life of a session:
//   1. loadStationDescriptor connects to the server registered in this process for the session's
//      url (kwire::registerServer) and reads its station descriptor: properties and offered
//      trading sessions. From here on the session has its delivery thread.
//   2. setTradingSessionDesc selects one of the offered trading sessions.
//   3. login (a trade session) or loginPriceFeed (a price-feed session) logs in. On success the
//      session id, trader id, user kind, session parameters and initial messages are known and
//      sendMessage reaches the server.
//   4. Messages and status reports from the server reach the subscribed listeners on the
//      delivery thread, in arrival order.
//   5. beginClose, close and freeObject end it.
//
// Texts returned as const char* belong to the session and stay valid until the session is freed
// (a later change, for example a new login, adds new texts and leaves the old ones readable).
//
// Threads: every operation may be called from any thread, delivery thread included. No library
// lock is held while a listener is called, so listeners may call back into the session.
class KWIRE_API IUserSession {
public:
    // Selects the trading session to log in to: the session keeps a copy (the caller keeps its
    // object); null clears the selection.
    virtual void setTradingSessionDesc(const TradingSessionDesc* desc) = 0;
    // The selected trading session (the session's own copy; valid until the next
    // setTradingSessionDesc or free), or null when none is selected.
    virtual TradingSessionDesc* getTradingSessionDesc() = 0;
    // Connects to the server and loads its station descriptor. 1 on success; 0 when no server
    // is registered for the url (as for an unreachable host), the server refused the connection
    // or the description, or the session is closed. A second call on a connected session reads
    // the descriptor again.
    virtual int loadStationDescriptor() = 0;
    // A property of the station descriptor ("version": the minimum API version the server
    // accepts), or null when absent or not loaded.
    virtual const char* getStationProperty(const char* name) = 0;
    // The offered trading sessions, a null-terminated array in the server's order; just the
    // terminator before loading. Never null. Array and entries belong to the session.
    virtual TradingSessionDesc** getTradingSessionDescs() = 0;
    // The session id the server gave at login; "" before. Never null. A secret: the library
    // writes it to no log.
    virtual const char* getSessionID() = 0;
    // Adds the listener (with a reference) unless it is already subscribed.
    virtual void subscribeMessageListener(IUserMessageListener* listener) = 0;
    // Removes the listener and releases its reference; nothing when it is not subscribed. A
    // delivery already under way on the delivery thread may still reach it once.
    virtual void unsubscribeMessageListener(IUserMessageListener* listener) = 0;
    virtual void subscribeStatusListener(IUserSessionStatusListener* listener) = 0;
    virtual void unsubscribeStatusListener(IUserSessionStatusListener* listener) = 0;
    // Hands a copy of message to the server (the caller keeps and frees its message). 1 when
    // sent; 0 for a null message or a session that is not logged in or is closing. The server's
    // answers arrive later through the message listeners.
    virtual int sendMessage(const IMessage* message) = 0;
    // A new request id, unique in the process: a text the caller owns and gives back with
    // freeRequestID or ConnectionManagerEx::freePointer. Live ids are counted
    // (kwire::requestIdCounts), so a test can tell that none leaks.
    virtual char* newRequestID() = 0;
    // Gives back an id of newRequestID (of any session); null and unknown pointers are ignored
    // (and an unknown one is counted).
    virtual void freeRequestID(char* id) = 0;
    // Ends the session: as beginClose(0) when not closing yet, then waits until a callback in
    // progress on the delivery thread has returned. After close returns no callback of this
    // session runs or starts. Called on the delivery thread itself (from a callback) it does not
    // wait: the thread ends when that callback returns. Do not call it while holding a lock that
    // this session's listeners take.
    virtual void close() = 0;
    // The kind of the logged-in user (20, 22 or 24 in practice); 0 before login.
    virtual int getUserKind() = 0;
    // The trader id given at login; 0 before.
    virtual int getTraderID() = 0;
    // The channels to filter out: a mask of IFixDefs::CHANNEL_* bits; messages of those channels
    // are not delivered from now on. 0 filters nothing (the initial value).
    virtual void setChannelFilter(int filteredChannels) = 0;
    // The process-wide message factory; never freed.
    virtual IMessageFactory* getMessageFactory() = 0;
    // Starts to end the session and returns at once: the server is told (logout when logout is
    // not 0), nothing more is accepted from it, messages not yet delivered are dropped, and the
    // delivery thread stops after the callback in progress. sendMessage and login fail from then
    // on.
    virtual void beginClose(int logout) = 0;
    // Logs in to the selected trading session with the extra command text (which carries the
    // PIN, as ";PIN=..."; the library writes it to no log). 1 on success; 0 when the server
    // refused without a reason. Throws GenericException with the server's text when the server
    // answers with an error, and with "Not connected to the server." before a successful
    // loadStationDescriptor or after beginClose.
    virtual int login(const char* extra) = 0;
    // A parameter of the logged-in session ("TransportProvider": the protocol of the server),
    // or null when absent.
    virtual const char* getSessionParameter(const char* name) = 0;
    // The initial message the server holds for a command (the command as decimal text, "3"), or
    // null when it holds none.
    virtual const char* getInitMessage(const char* command) = 0;
    // Logs a price-feed session in beside the trade session with that session's id, the sub-id
    // of its trading session, the trader id as decimal text, and flags. 1 on success, 0 when
    // refused; GenericException as for login.
    virtual int loginPriceFeed(const char* sessionID, const char* subID, const char* traderID,
                               int flags) = 0;
    // Tells the server that the price-feed session beside this trade session failed.
    virtual void notifyPriceSessionFailed() = 0;

protected:
    virtual ~IUserSession();
};
