#pragma once

#include "velqor2/AddRef.h"
#include "velqor2/Enums.h"
#include "velqor2/Export.h"

class IZelAccountRow;
class IZelLoginRules;
class IZelRequest;
class IZelRequestFactory;
class IZelResponseListener;
class IZelResponseReaderFactory;
class IZelSessionDescriptorCollection;
class IZelSessionStatus;
class IZelTimeConverter;

// One connection to the broker's servers (CZelTransport::createSession). A session starts
// Disconnected and moves through the statuses of IZelSessionStatus::ZelSessionStatus; it can
// log in and out several times.
//
// Operations are guarded by the status: outside its guard an operation does nothing and a
// getter returns null, without an error report and without a callback.
//     login                          only while Disconnected
//     logout                         in any status but Disconnected and SessionLost, once the
//                                    login has opened its connection
//     setTradingSession              while a login is under way (from TradingSessionRequested)
//     getRequestFactory              only while Connected or PriceSessionReconnecting
//     getResponseReaderFactory       only while Connected
//     sendRequest                    only while Connected: a request sent in any other status
//                                    is dropped, and no answer or onRequestFailed follows
//     CZelSession::useTableManager   only while Disconnected
//     IZelTable::refresh             needs Connected too (velqor2/Tables.h)
// So a request is sent after the status listener has seen Connected, and again after
// Reconnecting or PriceSessionReconnecting have given way to Connected. Failures of a login
// reach the status listeners; failures of a request reach the response listeners.
//
// The time converter, server time, price-update mode and table-manager mode persist across
// logins; factories, login rules and tables belong to one login.
//
// A callback of the session may call the session (log in again from a failure, log out from a
// reply); it must not release the application's last reference to the session, which would
// destroy the session while its own callback runs.
//
// Listeners: the session holds one reference to each subscribed listener and gives it back on
// unsubscribe, or when the session is destroyed. A listener made with new may be released by
// the application as soon as it is subscribed (the session's reference keeps it); a listener on
// the stack must be unsubscribed before it goes out of scope, and before the session is
// released, since the session may call it until then.
class VELQOR2_API IZelSession : public IAddRef {
public:
    IZelSession();
    ~IZelSession() override;

    // The rules of the current login with a reference added; null when none exist.
    virtual IZelLoginRules* getLoginRules() = 0;
    // Starts logging in with the given credentials, host URL and connection name (texts are
    // copied; null counts as empty). Only while Disconnected and no other login is under way;
    // progress and the outcome reach the status listeners from the login thread: Connecting,
    // TradingSessionRequested when the application must choose, then Connected, or
    // onLoginFailed with the reason followed by Disconnected. The password and the PIN are
    // wiped from the session's memory once the connection has them, and appear in no text the
    // session gives.
    virtual void login(const char* user, const char* password, const char* url,
                       const char* connection) = 0;
    // Reports Disconnecting, closes the connections and reports Disconnected, on the calling
    // thread. Does nothing while Disconnected or SessionLost, or before the login has opened
    // its connection; while another logout is in progress (Disconnecting) it returns at once,
    // also from a callback of the session.
    virtual void logout() = 0;
    // Adds listener (once, with a reference) / removes it (releasing that reference). A listener
    // still subscribed when the session is destroyed is released then.
    virtual void subscribeSessionStatus(IZelSessionStatus* listener) = 0;
    virtual void unsubscribeSessionStatus(IZelSessionStatus* listener) = 0;
    // The trading sessions the server offered at this login with a reference added; null
    // before the server offered any.
    virtual IZelSessionDescriptorCollection* getTradingSessionDescriptors() = 0;
    // The trading session to log in to (an id from getTradingSessionDescriptors) and its PIN
    // (texts copied; null counts as empty). Call it from within the TradingSessionRequested
    // callback; does nothing when no login is under way. An id that was not offered fails the
    // login with "The wrong system id is specified.", a callback that chose none with "No
    // trading session was chosen: call setTradingSession from within the
    // TradingSessionRequested status callback."; a PIN holding ';', '=' or ',' (which
    // would change the login command that carries it) fails it with "The PIN must not contain
    // ';', '=' or ','."
    virtual void setTradingSession(const char* sessionID, const char* pin) = 0;
    // Appends listener (with a reference) / removes it (releasing that reference). A listener
    // still subscribed when the session is destroyed is released then.
    virtual void subscribeResponse(IZelResponseListener* listener) = 0;
    virtual void unsubscribeResponse(IZelResponseListener* listener) = 0;
    // The request factory of the session's protocol with a reference added; only while
    // Connected or PriceSessionReconnecting, else null.
    virtual IZelRequestFactory* getRequestFactory() = 0;
    // The response-reader factory of the session's protocol with a reference added; only while
    // Connected, else null.
    virtual IZelResponseReaderFactory* getResponseReaderFactory() = 0;
    // Sends request (lent: the session keeps its own reference while the answer is pending;
    // the caller releases its reference when it likes). Only while Connected, else ignored.
    // The answer reaches the response listeners with the request's id. When the connection
    // closes (logout) or is lost for good before the answer came, the request fails
    // (onRequestFailed) with a text saying that its outcome on the server is not known; a
    // reconnection of the same connection keeps it waiting.
    virtual void sendRequest(IZelRequest* request) = 0;
    // The session's time converter with a reference added.
    virtual IZelTimeConverter* getTimeConverter() = 0;
    // Whether the next login receives prices; a change takes effect at the next login.
    virtual void setPriceUpdateMode(ZelPriceUpdateMode mode) = 0;
    virtual ZelPriceUpdateMode getPriceUpdateMode() = 0;
    // The last server time seen (OLE automation date), 0.0 before any.
    virtual double getServerTime() = 0;
    // Writes the URL of an account report into buffer (bufferSize bytes, terminated) and
    // returns its length. account (lent; null leaves it out), from and till (OLE automation
    // dates, 0 leaves that bound open), outFormat, reportName and lc (null or empty take their
    // defaults) and cp (left out below 1) describe the report. Returns the size needed (length
    // plus 1) when buffer is null, -2 when bufferSize is not larger than the length, -1 when
    // reports are not permitted or not configured (the server named no report address, or one
    // that is not an http or https address), -3 before the login built its data.
    // The URL carries the session's credentials for the report server: do not log or store it.
    virtual int getReportURL(char* buffer, int bufferSize, IZelAccountRow* account, double from,
                             double till, const char* outFormat, const char* reportName,
                             const char* lc, long cp) = 0;
};
