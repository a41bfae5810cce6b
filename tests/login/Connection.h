#pragma once

// A server communicator logged in to a scripted server, for the tests of what happens once the
// login is complete: its session-opened callback answers as the trade desk's step will (1:
// complete, Connected at once; 0: still completing), and the test decides how the server
// answers each request it receives. Messages the server sends are built with the helpers below.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "LoginJournal.h"
#include "kwire/IFixDefs.h"
#include "kwire/IMessage.h"
#include "kwire/IMessageFactory.h"
#include "kwire/Owned.h"
#include "kwire/server/ScriptedServer.h"
#include "protocol/fix/FixGroupList.h"
#include "session/ServerCommunicator.h"
#include "session/base/RefPtr.h"
#include "session/requests/CommandRequest.h"
#include "session/responses/Response.h"

namespace wire {

inline kwire::OwnedMessage message(const char* type) {
    return kwire::OwnedMessage(kwire::messageFactory()->createMessage("server", type));
}

// A MOX reply to the request of id carrying text.
inline kwire::OwnedMessage reply(const std::string& id, const std::string& text) {
    kwire::OwnedMessage result = message(IFixDefs::MSGTYPE_VRAXRESPONSE);
    result->setString(IFixDefs::FLDTAG_TESTREQID, id.c_str());
    FixGroupList params(kwire::messageFactory());
    params.addGroup([&text](IFieldGroup& group) {
        group.setString(IFixDefs::FLDTAG_VRAXPARAMNAME, "MOX");
        group.setString(IFixDefs::FLDTAG_VRAXPARAMVALUE, text.c_str());
    });
    params.attach(*result, IFixDefs::FLDTAG_VRAXNOPARAM);
    return result;
}

// A reject of the request of id with the server's text.
inline kwire::OwnedMessage reject(const std::string& id, const std::string& text) {
    kwire::OwnedMessage result = message(IFixDefs::MSGTYPE_VRAXREQUESTREJECT);
    result->setString(IFixDefs::FLDTAG_TESTREQID, id.c_str());
    result->setString(IFixDefs::FLDTAG_TEXT, text.c_str());
    return result;
}

// A pushed MOX update with text.
inline kwire::OwnedMessage push(const std::string& text) {
    kwire::OwnedMessage result = message(IFixDefs::MSGTYPE_MOXMESSAGE);
    result->setString(IFixDefs::FLDTAG_TEXT, text.c_str());
    return result;
}

// A command request with a test's id (the library's factories take theirs from the user
// session); one reference, the caller's.
inline RefPtr<CommandRequest> command(const std::string& id, int command = 9) {
    return RefPtr<CommandRequest>::adopt(new CommandRequest(id.c_str(), command));
}

}  // namespace wire

// One ordered record of the response-listener calls of several listeners:
// "<name> completed <id> <response id>", "<name> failed <id>: <text>", "<name> pushed <text>".
class CallJournal {
public:
    void add(std::string entry) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_entries.push_back(std::move(entry));
        }
        m_changed.notify_all();
    }
    Journal entries() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries;
    }
    bool waitForEntries(std::size_t count) const {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kwire::kDefaultWait,
                                  [&] { return m_entries.size() >= count; });
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    Journal m_entries;
};

class JournalResponseListener : public IZelResponseListener {
public:
    JournalResponseListener(CallJournal& journal, std::string name)
        : m_journal(journal), m_name(std::move(name)) {}
    int addRef() override { return ++m_refs; }
    int release() override { return --m_refs; }
    int refs() const { return m_refs.load(); }

    // Called after the entry is in the journal.
    std::function<void(const char* requestID)> onCall;

    void onRequestCompleted(const char* requestID, IZelResponse* response) override {
        m_journal.add(m_name + " completed " + requestID + " " + response->getRequestID());
        if (onCall) {
            onCall(requestID);
        }
    }
    void onRequestFailed(const char* requestID, const char* error) override {
        m_journal.add(m_name + " failed " + requestID + ": " + error);
        if (onCall) {
            onCall(requestID);
        }
    }
    void onTablesUpdates(IZelResponse* data) override {
        const auto* response = dynamic_cast<const Response*>(data);
        m_journal.add(m_name + " pushed " + (response != nullptr ? response->getResponse() : "?"));
        if (onCall) {
            onCall("");
        }
    }

private:
    CallJournal& m_journal;
    std::string m_name;
    std::atomic<int> m_refs{0};
};

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_url = std::string("test://connection/") + info->test_suite_name() + "/" + info->name();
        m_server = kwire::ScriptedServer::create(m_url);
        m_server->addTradingSession(TradingSessionDesc("VRAX", "D1", "Demo", "demo", false));
        m_server->setMessageHandler([this](kwire::ScriptedConnection& connection,
                                           const IMessage& request) {
            const char* id = request.getString(IFixDefs::FLDTAG_TESTREQID);
            std::function<void(kwire::ScriptedConnection&, const std::string&)> answer;
            {
                std::lock_guard<std::mutex> lock(m_answerLock);
                answer = m_answer;
            }
            if (answer && id != nullptr) {
                answer(connection, id);
            }
        });
        m_liveSessions = kwire::liveUserSessions();
        m_communicator = std::make_unique<ServerCommunicator>(
            [this](IUserSession*) {
                {
                    std::lock_guard<std::mutex> lock(m_openedLock);
                    ++m_openedCalls;
                }
                m_opened.notify_all();
                return m_completeAtOnce ? 1 : 0;
            },
            [this](IUserSession*) {
                m_status.note("closed");
                return 0;
            },
            [](IUserSession*) { return 0; }, [](IUserSession*) { return 0; });
        m_communicator->subscribeSessionStatus(&m_status);
    }

    void TearDown() override {
        if (m_communicator) {
            m_communicator->unsubscribeSessionStatus(&m_status);
            m_communicator.reset();
        }
        kwire::unregisterServer(m_url);
        EXPECT_TRUE(kwire::waitForDeliveryThreadsToEnd(kwire::kDefaultWait));
        EXPECT_EQ(kwire::liveUserSessions(), m_liveSessions);
    }

    // How the server answers each request it receives (on the sending thread).
    void answerWith(std::function<void(kwire::ScriptedConnection&, const std::string&)> answer) {
        std::lock_guard<std::mutex> lock(m_answerLock);
        m_answer = std::move(answer);
    }

    // Logs in and waits until the communicator holds the trade session (status Connected, or
    // with a login still completing, until the session-opened callback has returned).
    std::shared_ptr<kwire::ScriptedConnection> connect() {
        const std::size_t index = m_server->connectionCount();
        int opened = 0;
        {
            std::lock_guard<std::mutex> lock(m_openedLock);
            opened = m_openedCalls;
        }
        EXPECT_TRUE(m_communicator->login("trader-1", "pw-secret", m_url.c_str(), "conn-1"));
        {
            // The trade session is held from before the callback runs.
            std::unique_lock<std::mutex> lock(m_openedLock);
            EXPECT_TRUE(m_opened.wait_for(lock, kwire::kDefaultWait,
                                          [&] { return m_openedCalls > opened; }));
        }
        if (m_completeAtOnce) {
            EXPECT_TRUE(m_status.waitForLast("status 3"));
        }
        auto connection = m_server->waitForConnection(index);
        EXPECT_NE(connection, nullptr);
        return connection;
    }

    // A response listener that records into m_calls, owned by the fixture so that it outlives
    // every delivery (the communicator, destroyed first, waits for deliveries in progress).
    JournalResponseListener& listener(const std::string& name) {
        m_listeners.push_back(std::make_unique<JournalResponseListener>(m_calls, name));
        return *m_listeners.back();
    }

    std::string m_url;
    std::shared_ptr<kwire::ScriptedServer> m_server;
    int m_liveSessions = 0;
    CallJournal m_calls;
    std::vector<std::unique_ptr<JournalResponseListener>> m_listeners;
    std::mutex m_answerLock;
    std::function<void(kwire::ScriptedConnection&, const std::string&)> m_answer;
    std::atomic<bool> m_completeAtOnce{true};
    std::mutex m_openedLock;
    std::condition_variable m_opened;
    int m_openedCalls = 0;
    JournalStatusListener m_status;  // outlives the communicator
    std::unique_ptr<ServerCommunicator> m_communicator;
};
