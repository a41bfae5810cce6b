#pragma once

#include <memory>
#include <string>

#include "kwire/IUserMessageListener.h"
#include "session/CommunicatorLink.h"
#include "session/LoginSecrets.h"
#include "session/Requests.h"
#include "session/ResponseListeners.h"
#include "session/base/RefPtr.h"
#include "velqor2/AddRef.h"

class IMessage;
class IUserSession;
class IZelRequest;

// Receives every message of the trade session (from the first time the session is connected)
// and of the price-feed session, and routes it to the response listeners:
// - a reply (MSGTYPE_VRAXRESPONSE, MSGTYPE_VRAXRTMPRESPONSE, MSGTYPE_VRAXRTMPOBJECTRESPONSE) to
//   a pending request sent on the same user session: onRequestCompleted with the response the
//   response factory built, or onRequestFailed with the factory's text when it built none;
// - a reject (MSGTYPE_VRAXREQUESTREJECT, MSGTYPE_MARKETDATAREQUESTREJECT) of such a request:
//   onRequestFailed with the reject's text;
// every failure text never empty (ResponseFactory::failureText) and with the login's secrets
// (LoginSecrets) replaced by "***";
// - a server push (MSGTYPE_MOXMESSAGE, MSGTYPE_VRAXXMLMESSAGE,
//   MSGTYPE_VRAXRTMPMARKETDATASNAPSHOT): onTablesUpdates, when the factory makes a response of it.
// Anything else, a reply without an id, and a reply that no request waits for (or that arrives
// on another user session than its request was sent on) are dropped. A request is answered
// once: the first reply or reject removes it.
//
// Listeners are called in list order (see ResponseListeners) on a snapshot taken when the
// message is handled, outside any lock, each held by a reference for the call.
//
// The trade session's messages come in through the listener itself, the price-feed session's
// through priceFeedEntry(): a push that arrives there is marked as the price feed's, so that it
// changes prices only.
//
// Counted from 1 (the communicator's reference); every user session it is subscribed on holds
// another (the price-feed entry counts in the listener's own count). It delivers only while its
// communicator's link is set, and holds the link for the length of each delivery, so that the
// communicator's destruction waits for deliveries in progress (CommunicatorLink). Threads: update
// runs on the delivery threads of the user sessions, possibly two at once; addRequest on the
// sending thread.
class CMessageListener final : public TThreadSafeAddRefImpl<IUserMessageListener> {
public:
    // secrets: those of the current login, replaced by "***" in every failure text.
    CMessageListener(SharedCommunicatorLink communicator,
                     std::shared_ptr<const LoginSecrets> secrets);

    // A message of the trade session.
    void update(IUserSession* session, IMessage* message) override;

    // What the price-feed session is subscribed with (in place of this listener); valid while
    // the listener lives, counted in its count.
    IUserMessageListener* priceFeedEntry() noexcept { return &m_priceFeedEntry; }

    // Registers request (lent) as waiting for its answer on session (Requests::add).
    void addRequest(IZelRequest* request, IUserSession* session);
    // The connection of session ended before the answers of its requests came: each request
    // still waiting is removed and fails (onRequestFailed with error on every response listener,
    // in id order), on the calling thread. Call it once no delivery of session runs any more.
    void failRequestsSentOn(IUserSession* session, const char* error);
    ResponseListeners& getResponseListeners();
    Requests& getRequests();

private:
    // The price-feed session's way in: its messages are handled as the listener's own, marked as
    // the price feed's.
    class PriceFeedEntry final : public IUserMessageListener {
    public:
        explicit PriceFeedEntry(CMessageListener& owner) noexcept : m_owner(owner) {}
        int addRef() override { return m_owner.addRef(); }
        // May destroy the owner, and this entry with it: nothing is touched afterwards.
        int release() override { return m_owner.release(); }
        void update(IUserSession* session, IMessage* message) override {
            m_owner.handle(session, message, true);
        }

    private:
        CMessageListener& m_owner;
    };

    // Releases the requests still waiting and the response listeners still subscribed.
    ~CMessageListener() override;
    void handle(IUserSession* session, IMessage* message, bool fromPriceFeed);
    void onResponse(IUserSession* session, IMessage* message);
    void onRequestReject(IUserSession* session, IMessage* message);
    void onMoxMessage(IMessage* message, bool fromPriceFeed);
    // The pending request that message answers on session, taken out of the registry; empty
    // when the message carries no id (id is then null or "") or nobody waits for it there.
    RefPtr<IZelRequest> takeAnsweredRequest(IUserSession* session, IMessage* message,
                                            const char*& id);
    // text (null as empty) as a listener may see it.
    std::string redacted(const char* text) const;

    const SharedCommunicatorLink m_communicator;
    const std::shared_ptr<const LoginSecrets> m_secrets;
    Requests m_requests;
    ResponseListeners m_responseListeners;
    PriceFeedEntry m_priceFeedEntry{*this};
};
