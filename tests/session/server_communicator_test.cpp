/*
 * Drives a ServerCommunicator through status changes, logouts and subscriptions by direct calls,
 * with no login, and checks what its listeners and callbacks were told. Status reports and
 * session-closed callbacks go into the fixture's one Journal, so a single list comparison proves
 * their order relative to each other. Reference counts show whether the communicator gave back
 * each listener it took. Listeners on a test's stack are unsubscribed before the test ends, since
 * the communicator holds pointers to them. The last test needs no communicator and checks
 * SessionStatusGuard against a table.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "TestListeners.h"
#include "session/ServerCommunicator.h"
#include "session/SessionStatusGuard.h"

// The communicator's status machine bookkeeping: status changes and their listeners, closing,
// and the order of the response listeners.

namespace {

using Status = IZelSessionStatus::ZelSessionStatus;

// Records, in one list, the statuses its listeners hear and the session-closed callbacks.
struct Journal {
    std::vector<std::string> entries;
};

// Several listeners can share one journal; the name in front of each entry tells them apart. The
// journal is held by reference and must outlive the listener.
class JournalListener : public TestCounted<IZelSessionStatus> {
public:
    JournalListener(Journal& journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    void onSessionStatusChanged(ZelSessionStatus status) override {
        // The status is written as its number, so Connecting heard by "first" becomes "first 1".
        // The entry is made before the hook runs, so it stays even if the hook unsubscribes this
        // listener.
        m_journal.entries.push_back(m_name + " " + std::to_string(status));
        if (m_onStatus) {
            m_onStatus(status);
        }
    }
    void onLoginFailed(const char*) override {}
    // Optional hook, run inside the status callback. Calling an empty std::function throws, hence
    // the test before the call.
    std::function<void(ZelSessionStatus)> m_onStatus;

private:
    Journal& m_journal;
    std::string m_name;
};

// A heap listener that counts for real and records whether it still exists when it is called.
class OwnListener : public TThreadSafeAddRefImpl<IZelSessionStatus> {
public:
    // The callback is handed the listener itself, because the lambda is built before the pointer
    // to the new object exists.
    explicit OwnListener(std::function<void(OwnListener*)> onStatus) : m_onStatus(std::move(onStatus)) {}
    ~OwnListener() override { *m_alive = false; }
    void onSessionStatusChanged(ZelSessionStatus) override {
        m_onStatus(this);
        // Read after the callback has given up the list's reference, so true means that something
        // else still kept the object alive for the rest of the call.
        calledWhileAlive = *m_alive;
    }
    void onLoginFailed(const char*) override {}
    std::shared_ptr<bool> alive() const { return m_alive; }
    // Static so that a test can read it once the listener is gone. It keeps its value between uses
    // and must be set to false before each one.
    inline static bool calledWhileAlive = false;

private:
    std::function<void(OwnListener*)> m_onStatus;
    // Shared with the test, whose copy keeps the flag readable after the destructor has set it to
    // false.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class CommunicatorTest : public ::testing::Test {
protected:
    // Only the second of the four callbacks writes to the journal; the others just return 0. It
    // captures the fixture, so the communicator must not outlive it.
    std::unique_ptr<ServerCommunicator> make() {
        auto callback = [](IUserSession*) { return 0; };
        return std::make_unique<ServerCommunicator>(
            callback,
            [this](IUserSession* session) {
                m_journal.entries.push_back(session ? "closed with session" : "closed");
                return 0;
            },
            callback, callback);
    }

    // A fixture member outlives the locals of the test body, so a communicator destroyed at the
    // end of a test can still record its "closed" here.
    Journal m_journal;
};

}  // namespace

TEST_F(CommunicatorTest, StatusChangesReachEveryListenerInSubscriptionOrder) {
    auto communicator = make();
    JournalListener first(m_journal, "first");
    JournalListener second(m_journal, "second");
    communicator->subscribeSessionStatus(&first);
    communicator->subscribeSessionStatus(&second);
    communicator->subscribeSessionStatus(&first);  // once only

    EXPECT_EQ(communicator->getSessionStatus(), IZelSessionStatus::Disconnected);
    communicator->setSessionStatus(IZelSessionStatus::Connecting);
    EXPECT_EQ(communicator->getSessionStatus(), IZelSessionStatus::Connecting);
    EXPECT_EQ(m_journal.entries, (std::vector<std::string>{"first 1", "second 1"}));

    communicator->unsubscribeSessionStatus(&first);
    communicator->unsubscribeSessionStatus(&second);
    // One unsubscribe brings the count to 0, so the repeated subscription left no second entry and
    // no extra reference.
    EXPECT_EQ(first.refs(), 0);
    EXPECT_EQ(second.refs(), 0);
}

TEST_F(CommunicatorTest, ListenerLeavingDuringAPassMissesOnlyTheNextPass) {
    auto communicator = make();
    JournalListener first(m_journal, "first");
    JournalListener second(m_journal, "second");
    first.m_onStatus = [&](Status) { communicator->unsubscribeSessionStatus(&first); };
    communicator->subscribeSessionStatus(&first);
    communicator->subscribeSessionStatus(&second);

    communicator->setSessionStatus(IZelSessionStatus::Connecting);
    communicator->setSessionStatus(IZelSessionStatus::TradingSessionRequested);
    // "second 1" shows that the pass went on after "first" removed itself; only "second" hears
    // status 2.
    EXPECT_EQ(m_journal.entries, (std::vector<std::string>{"first 1", "second 1", "second 2"}));
    EXPECT_EQ(first.refs(), 0);
    communicator->unsubscribeSessionStatus(&second);
}

TEST_F(CommunicatorTest, ListenerDroppingItsLastReferenceInItsCallbackLivesThroughTheCall) {
    auto communicator = make();
    auto* listener = new OwnListener([&](OwnListener* self) {
        communicator->unsubscribeSessionStatus(self);
    });
    // Copied while the listener surely exists; after the status change the pointer may no longer
    // be used.
    const std::shared_ptr<bool> alive = listener->alive();
    communicator->subscribeSessionStatus(listener);
    // The count goes from 1 at creation to 2 on subscribing and back to 1 here. The unsubscribe in
    // the callback then gives up that last one, so only a reference held for the pass can keep the
    // object alive.
    listener->release();  // the list's reference is now the only one

    OwnListener::calledWhileAlive = false;
    communicator->setSessionStatus(IZelSessionStatus::Connecting);
    EXPECT_TRUE(OwnListener::calledWhileAlive);
    EXPECT_FALSE(*alive);
}

TEST_F(CommunicatorTest, SessionLostClosesAndEndsDisconnected) {
    auto communicator = make();
    JournalListener listener(m_journal, "status");
    communicator->subscribeSessionStatus(&listener);
    communicator->setSessionStatus(IZelSessionStatus::SessionLost);
    // One call gives three entries: the loss is reported, the session is closed, and only then is
    // Disconnected reported.
    EXPECT_EQ(m_journal.entries,
              (std::vector<std::string>{"status 6", "closed", "status 0"}));
    EXPECT_EQ(communicator->getSessionStatus(), IZelSessionStatus::Disconnected);
    communicator->unsubscribeSessionStatus(&listener);
}

// A logout that comes when the session is disconnected already (a second logout that waited
// for the first one's callbacks among them) reports nothing and closes nothing.
TEST_F(CommunicatorTest, LogoutWhenDisconnectedDoesNothing) {
    auto communicator = make();
    JournalListener listener(m_journal, "status");
    communicator->subscribeSessionStatus(&listener);
    communicator->logout(nullptr);
    EXPECT_EQ(m_journal.entries, std::vector<std::string>{});
    communicator->setSessionStatus(IZelSessionStatus::Connected);
    communicator->logout(nullptr);
    // Drops what connecting and the first logout recorded, so any entry left would come from the
    // second logout.
    m_journal.entries.clear();
    communicator->logout(nullptr);
    EXPECT_EQ(m_journal.entries, std::vector<std::string>{});
    EXPECT_EQ(communicator->getSessionStatus(), IZelSessionStatus::Disconnected);
    communicator->unsubscribeSessionStatus(&listener);
}

TEST_F(CommunicatorTest, LogoutReportsDisconnectingClosesOnceAndEndsDisconnected) {
    auto communicator = make();
    JournalListener listener(m_journal, "status");
    communicator->subscribeSessionStatus(&listener);
    communicator->setSessionStatus(IZelSessionStatus::Connected);
    m_journal.entries.clear();
    communicator->logout(nullptr);
    EXPECT_EQ(m_journal.entries,
              (std::vector<std::string>{"status 5", "closed", "status 0"}));
    communicator->unsubscribeSessionStatus(&listener);

    // Destroying the communicator closes what is left, without a status report.
    m_journal.entries.clear();
    // The logout above has already recorded one "closed"; destruction runs the callback once more.
    communicator.reset();
    EXPECT_EQ(m_journal.entries, (std::vector<std::string>{"closed"}));
}

TEST_F(CommunicatorTest, ResponseListenersPutFirstPrecedeTheSubscribedOnes) {
    auto communicator = make();
    TestResponseListener application;
    TestResponseListener internalFirst;
    TestResponseListener internalEarlier;
    communicator->subscribeResponse(&application);
    communicator->subscribeMessageResponseAsFirst(&internalEarlier);
    // Each call puts its listener at the very front, so the later internalFirst ends up ahead of
    // internalEarlier.
    communicator->subscribeMessageResponseAsFirst(&internalFirst);
    communicator->subscribeResponse(&application);  // duplicates are kept

    std::vector<IZelResponseListener*> order;
    {
        const ResponseListeners::Snapshot snapshot(communicator->getResponseListeners());
        order.assign(snapshot.begin(), snapshot.end());
        // The snapshot holds a reference for each entry, duplicates included. They are given back
        // when it goes out of scope, which leaves 2 below.
        EXPECT_EQ(application.refs(), 4);  // two subscriptions, two in the snapshot
    }
    // The communicator's own instrument pre-processing sits between the listeners put first
    // and the subscribed ones.
    ASSERT_EQ(order.size(), 5u);
    const IZelResponseListener* preEvent = order[2];
    // The test has no pointer of its own to the third entry, so order[2] stands on both sides and
    // the checks below tell it apart from the test's listeners.
    EXPECT_EQ(order, (std::vector<IZelResponseListener*>{&internalFirst, &internalEarlier,
                                                         order[2], &application, &application}));
    EXPECT_NE(preEvent, &application);
    EXPECT_NE(preEvent, &internalFirst);
    EXPECT_NE(preEvent, &internalEarlier);
    EXPECT_EQ(application.refs(), 2);

    // Each call removes one of the two entries, so it takes both to bring the count to 0.
    communicator->unsubscribeResponse(&application);
    communicator->unsubscribeResponse(&application);
    communicator->unsubscribeResponse(&internalFirst);
    communicator->unsubscribeResponse(&internalEarlier);
    EXPECT_EQ(application.refs(), 0);
    EXPECT_EQ(internalFirst.refs(), 0);
}

TEST_F(CommunicatorTest, NothingIsSentWithoutATradeSession) {
    auto communicator = make();
    TestRequest request;
    communicator->sendRequest(&request);
    // The request was not kept: no reference to it is left after the call.
    EXPECT_EQ(request.refs(), 0);
    EXPECT_EQ(communicator->getTradeSession(), nullptr);
}

// The table of which operations each status allows.
TEST(SessionStatusGuard, EachOperationInItsStatusesOnly) {
    struct Row {
        Status status;
        // The values in each row follow this order. All are bools, so swapping two fields would
        // still compile but check the wrong operation.
        bool login, logout, requestFactory, readerFactory, sendRequest, useTableManager;
    };
    // Login and the table manager setting go only with Disconnected, sending and the reader
    // factory only with Connected. While the price session reconnects, requests can still be built
    // but not sent. Disconnecting and SessionLost allow nothing, not even a logout.
    const Row rows[] = {
        {IZelSessionStatus::Disconnected, true, false, false, false, false, true},
        {IZelSessionStatus::Connecting, false, true, false, false, false, false},
        {IZelSessionStatus::TradingSessionRequested, false, true, false, false, false, false},
        {IZelSessionStatus::Connected, false, true, true, true, true, false},
        {IZelSessionStatus::Reconnecting, false, true, false, false, false, false},
        {IZelSessionStatus::Disconnecting, false, false, false, false, false, false},
        {IZelSessionStatus::SessionLost, false, false, false, false, false, false},
        {IZelSessionStatus::PriceSessionReconnecting, false, true, true, false, false, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(SessionStatusGuard::allowsLogin(r.status), r.login) << r.status;
        EXPECT_EQ(SessionStatusGuard::allowsLogout(r.status), r.logout) << r.status;
        EXPECT_EQ(SessionStatusGuard::allowsRequestFactory(r.status), r.requestFactory) << r.status;
        EXPECT_EQ(SessionStatusGuard::allowsResponseReaderFactory(r.status), r.readerFactory)
            << r.status;
        EXPECT_EQ(SessionStatusGuard::allowsSendRequest(r.status), r.sendRequest) << r.status;
        EXPECT_EQ(SessionStatusGuard::allowsUseTableManager(r.status), r.useTableManager)
            << r.status;
    }
}
