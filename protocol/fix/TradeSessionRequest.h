#pragma once

#include <map>
#include <string>

#include "protocol/fix/AFixObject.h"

// Protocols of the trade-session requests (getMessageProtocol).
enum TradeSessionProtocol : int { ProtocolMOX = 0, ProtocolRTMP = 1 };

// The message object of one server command: a MOX request (or batch of them) for the dealing
// server, or one XML element for the RTMP server. Built, written and released by the one thread
// that sends the request.
class CTradeSessionRequest : public AFixObject {
public:
    CTradeSessionRequest();
    ~CTradeSessionRequest() override;

    int getKind() override;  // 5
    // True without reading anything: the object is never received.
    bool fill(IMessage* message) override;

    virtual int getMessageProtocol() = 0;
    virtual void setParameter(const char* name, const char* value) = 0;
    virtual bool isBatch();
    // The value of a parameter, or "" when there is none.
    virtual std::string getParameter(const char* name) = 0;
    virtual std::map<std::string, std::string> getParameters() = 0;

    // The server command number (a RequestCommand) the request carries; -1 when none was set.
    int getRID() const;
    void setRID(int rid);
    // Kept and given back; nothing else reads it.
    void setForceAsync(bool forceAsync);
    bool isForceAsync() const;
    // The parties text; a null text changes nothing.
    void setParties(const char* parties);
    const char* getParties() const;

protected:
    // Draws a new request id from session when the request has none; the request keeps it, so a
    // second toMessage sends the same id. The id text goes back to the session at once.
    void ensureRequestID(IUserSession* session);

private:
    std::string m_parties;
    int m_rid = -1;
    bool m_forceAsync = false;
};
