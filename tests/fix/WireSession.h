#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kwire/Diagnostics.h"
#include "kwire/IMessageFactory.h"
#include "kwire/Owned.h"
#include "kwire/TradingSessionDesc.h"
#include "kwire/server/ScriptedServer.h"

// A logged-in user session of a scripted server (session id "sid-wire-7Q", trader id 4711, trading
// session "VRAX"/"D1" selected) for tests that write messages, and the leak check of those tests: every
// message, group, list and request id made during a test must be gone when it ends.
class WireSession : public ::testing::Test {
protected:
    static constexpr const char* kSessionID = "sid-wire-7Q";
    static constexpr int kTraderID = 4711;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_url = std::string("test://wire/") + info->test_suite_name() + "/" + info->name();
        m_server = kwire::ScriptedServer::create(m_url);
        m_server->addTradingSession(TradingSessionDesc("VRAX", "D1", "Demo", "demo", false));
        kwire::LoginAnswer answer;
        answer.sessionID = kSessionID;
        answer.traderID = kTraderID;
        m_server->setLoginAnswer(answer);
        m_session = m_server->openClientSession(0);
        ASSERT_NE(m_session, nullptr);
        m_noSelection = m_server->openClientSession(-1);
        ASSERT_NE(m_noSelection, nullptr);
        m_objects = kwire::liveObjectCounts();
        m_liveIds = kwire::requestIdCounts().live;
    }

    void TearDown() override {
        const kwire::ObjectCounts now = kwire::liveObjectCounts();
        EXPECT_EQ(now.messages, m_objects.messages) << "leaked messages";
        EXPECT_EQ(now.groups, m_objects.groups) << "leaked groups";
        EXPECT_EQ(now.groupLists, m_objects.groupLists) << "leaked group lists";
        EXPECT_EQ(kwire::requestIdCounts().live, m_liveIds) << "leaked request ids";
        m_session.reset();
        m_noSelection.reset();
        kwire::unregisterServer(m_url);
    }

    // Logged in, with a trading session selected.
    IUserSession* session() const { return m_session.get(); }
    // Logged in, without a selected trading session.
    IUserSession* sessionWithoutTradingSession() const { return m_noSelection.get(); }
    const IMessageFactory* factory() const { return kwire::messageFactory(); }

    // The dump of a message the caller hands over (and that is freed here); "null" for none.
    static std::string dumpAndFree(IMessage* message) {
        kwire::OwnedMessage owned(message);
        return kwire::dumpMessage(owned.get());
    }

private:
    std::string m_url;
    std::shared_ptr<kwire::ScriptedServer> m_server;
    kwire::OwnedUserSession m_session;
    kwire::OwnedUserSession m_noSelection;
    kwire::ObjectCounts m_objects;
    int64_t m_liveIds = 0;
};
