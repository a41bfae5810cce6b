#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <vector>

#include "SimClient.h"
#include "protocol/MessageBuilder.h"
#include "protocol/fix/FixObjectFactory.h"
#include "protocol/mox/MoxRequestFactory.h"
#include "protocol/mox/MoxResponseReaderFactory.h"
#include "session/base/RefPtr.h"
#include "session/requests/BaseRequest.h"
#include "session/responses/Response.h"
#include "session/responses/ResponseFactory.h"
#include "simserver/PriceGenerator.h"
#include "simserver/PriceHistory.h"
#include "velqor2/Readers.h"

// Price history from the simulated server as the client asks for it and reads it: the request
// built by the client's request factory, the reply turned into a response by the client's
// response factory and read by its snapshot reader; and the rejects of what cannot be served.

namespace {

using sim_test::Client;
using velqor::sim::Clock;
using velqor::sim::HistoryBar;
using velqor::sim::SimulatedServer;
using velqor::sim::SimulatorSettings;
using velqor::sim::TimeFrame;

Clock::time_point utc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0) {
    return Clock::time_point(std::chrono::sys_days(std::chrono::year_month_day{
               std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)})) +
           std::chrono::hours(hour) + std::chrono::minutes(minute) + std::chrono::seconds(second);
}

// The OLE date of a moment (days since 1899-12-30).
double ole(Clock::time_point time) {
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
    return 25569.0 + static_cast<double>(secs) / 86400.0;
}

// What the client made of the answer to one price-history request.
struct HistoryAnswer {
    std::string type;
    RefPtr<IZelMarketDataSnapshotResponseReader> reader;  // of a response
    std::string rejectReason;                             // of a reject
    std::string text;
};

// The client's side of price-history requests: when the answer to the awaited request arrives,
// the response factory and the snapshot reader read it as the session's dispatcher would, on
// the delivery thread. Subscribed for the whole life of the session (the session may still
// deliver to a listener shortly after it was unsubscribed).
class HistoryCatcher final : public IUserMessageListener {
public:
    int addRef() override { return 2; }
    int release() override { return 1; }

    void expect(IZelRequest* request) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_request = RefPtr<IZelRequest>::share(request);
        m_answer.reset();
    }

    void update(IUserSession*, IMessage* message) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        const char* id = getRequestIDFromMessage(message);
        if (!m_request || id == nullptr || std::string(id) != m_request->getRequestID()) {
            return;
        }
        HistoryAnswer answer;
        answer.type = message->getMessageType();
        if (answer.type == IFixDefs::MSGTYPE_VRAXRESPONSE) {
            std::string error;
            const auto response = RefPtr<Response>::adopt(
                ResponseFactory::createResponseFromMessage(m_request.get(), message, error));
            MoxResponseReaderFactory readers;
            answer.reader = RefPtr<IZelMarketDataSnapshotResponseReader>::adopt(
                readers.createMarketDataSnapshotReader(response.get()));
        } else {
            const char* reason = message->getString(IFixDefs::FLDTAG_MDREQREJREASON);
            const char* why = message->getString(IFixDefs::FLDTAG_TEXT);
            answer.rejectReason = reason ? reason : "";
            answer.text = why ? why : "";
        }
        m_answer = std::move(answer);
        m_request = RefPtr<IZelRequest>();
        m_changed.notify_all();
    }

    std::optional<HistoryAnswer> wait() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, kwire::kDefaultWait, [this] { return m_answer.has_value(); });
        return m_answer;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    RefPtr<IZelRequest> m_request;
    std::optional<HistoryAnswer> m_answer;
};

class SimHistory : public ::testing::Test {
protected:
    void SetUp() override {
        settings.url = sim_test::testUrl("sim://history/");
        settings.priceInterval = std::chrono::milliseconds(0);
        settings.historyNow = kNow;
        server = SimulatedServer::create(settings);
        client = std::make_unique<Client>(settings.url, settings.user, settings.password);
        client->session->subscribeMessageListener(&catcher);
        ASSERT_EQ(client->login("D1", sim_test::kLoginExtra), 1);
        factory = RefPtr<MoxRequestFactory>::adopt(new MoxRequestFactory(client->session.get()));
    }
    void TearDown() override {
        client.reset();
        server->unregister();
        server.reset();
    }

    // The request the client's factory builds for frame id, max bars and range (0.0: none).
    RefPtr<IZelRequest> historyRequest(const char* instrument, const char* frameID, int maxBars,
                                       double from, double to) {
        auto frames = RefPtr<IZelTimeframeCollection>::adopt(factory->getTimeFrameCollection());
        auto frame = RefPtr<IZelTimeframe>::adopt(frames->get(frameID));
        EXPECT_TRUE(frame) << frameID;
        auto request = RefPtr<IZelRequest>::adopt(
            factory->createMarketDataSnapshotRequestInstrument(instrument, frame.get(), maxBars));
        EXPECT_TRUE(request);
        factory->fillMarketDataSnapshotRequestTime(request.get(), from, to, false);
        return request;
    }

    // Sends the request's message (changed by edit first) and gives what the client made of the
    // answer.
    HistoryAnswer ask(IZelRequest* request, const std::function<void(IMessage&)>& edit = nullptr) {
        kwire::OwnedMessage message(
            IMessageBuilder::create(dynamic_cast<BaseRequest*>(request), client->session.get()));
        EXPECT_TRUE(message);
        if (!message) {
            return {};
        }
        if (edit) {
            edit(*message);
        }
        catcher.expect(request);
        client->session->sendMessage(message.get());
        std::optional<HistoryAnswer> answer = catcher.wait();
        EXPECT_TRUE(answer) << "no answer";
        return answer.value_or(HistoryAnswer{});
    }

    static inline const Clock::time_point kNow = utc(2024, 3, 5, 10, 15, 30);

    SimulatorSettings settings;
    std::shared_ptr<SimulatedServer> server;
    HistoryCatcher catcher;  // outlives the client's session
    std::unique_ptr<Client> client;
    RefPtr<MoxRequestFactory> factory;
};

// The bars of the reader against the expected bars, price by price (digits decimals).
void expectBars(IZelMarketDataSnapshotResponseReader& reader, const std::vector<HistoryBar>& expected,
                int digits) {
    ASSERT_EQ(reader.size(), static_cast<int>(expected.size()));
    const auto price = [digits](int64_t ticks) { return velqor::sim::ticksToPrice(ticks, digits); };
    const double tolerance = 0.5 * std::pow(10.0, -digits);
    for (int i = 0; i < reader.size(); ++i) {
        const HistoryBar& bar = expected[static_cast<size_t>(i)];
        EXPECT_NEAR(reader.getDate(i), ole(bar.time), 1e-6) << i;
        EXPECT_NEAR(reader.getBidOpen(i), price(bar.bidOpen), tolerance) << i;
        EXPECT_NEAR(reader.getBidHigh(i), price(bar.bidHigh), tolerance) << i;
        EXPECT_NEAR(reader.getBidLow(i), price(bar.bidLow), tolerance) << i;
        EXPECT_NEAR(reader.getBidClose(i), price(bar.bidClose), tolerance) << i;
        EXPECT_NEAR(reader.getAskOpen(i), price(bar.askOpen), tolerance) << i;
        EXPECT_NEAR(reader.getAskHigh(i), price(bar.askHigh), tolerance) << i;
        EXPECT_NEAR(reader.getAskLow(i), price(bar.askLow), tolerance) << i;
        EXPECT_NEAR(reader.getAskClose(i), price(bar.askClose), tolerance) << i;
        EXPECT_EQ(reader.getVolume(i), bar.volume) << i;
    }
}

TEST_F(SimHistory, OneMinuteBarsOfARangeReachTheClientsReaderAsTheServerMadeThem) {
    const Clock::time_point from = utc(2024, 3, 5, 10, 0, 0);
    const Clock::time_point to = utc(2024, 3, 5, 10, 9, 59);
    const RefPtr<IZelRequest> request = historyRequest("EUR/USD", "m1", 300, ole(from), ole(to));
    const HistoryAnswer answer = ask(request.get());
    ASSERT_EQ(answer.type, IFixDefs::MSGTYPE_VRAXRESPONSE);
    ASSERT_TRUE(answer.reader);
    IZelMarketDataSnapshotResponseReader& reader = *answer.reader;

    const std::optional<velqor::sim::PriceHistory> history = server->broker().historyOf("EUR/USD");
    ASSERT_TRUE(history);
    const std::vector<HistoryBar> expected = history->bars(*TimeFrame::of(1, ""), from, to, 300);
    ASSERT_EQ(expected.size(), 10u);  // 10:00 to 10:09
    EXPECT_TRUE(reader.isBar());
    expectBars(reader, expected, 5);
    EXPECT_NEAR(reader.getDate(0), ole(from), 1e-6);
    EXPECT_NEAR(reader.getLastBarTime(), ole(utc(2024, 3, 5, 10, 15, 0)), 1e-6);
    EXPECT_EQ(reader.getLastBarVolume(), history->currentMinute().volume);

    // Bars a market makes: each opens where the one before closed, the ask is the bid plus the
    // spread, high and low hold open and close.
    for (int i = 0; i < reader.size(); ++i) {
        if (i > 0) {
            EXPECT_DOUBLE_EQ(reader.getBidOpen(i), reader.getBidClose(i - 1)) << i;
        }
        EXPECT_NEAR(reader.getAskOpen(i) - reader.getBidOpen(i), 0.00015, 1e-9) << i;
        EXPECT_GE(reader.getBidHigh(i), std::max(reader.getBidOpen(i), reader.getBidClose(i))) << i;
        EXPECT_LE(reader.getBidLow(i), std::min(reader.getBidOpen(i), reader.getBidClose(i))) << i;
        EXPECT_GT(reader.getVolume(i), 0) << i;
    }
}

TEST_F(SimHistory, EveryStandardFrameGivesItsLastBarsEndingAtTheLivePrice) {
    struct Case {
        const char* id;
        int64_t seconds;  // between bar starts; 0 for months
    };
    const std::vector<Case> cases = {
        {"t1", 5},       {"m1", 60},       {"m5", 300},      {"m15", 900},     {"m30", 1800},
        {"H1", 3600},    {"H2", 7200},     {"H3", 10800},    {"H4", 14400},    {"H6", 21600},
        {"H8", 28800},   {"D1", 86400},    {"W1", 604800},   {"M1", 0},
    };
    const velqor::sim::CurrencyPair& pair = velqor::sim::defaultPairs()[1];  // USD/JPY, 3 digits
    const double liveBid = velqor::sim::ticksToPrice(pair.startTicks - pair.spreadTicks / 2, pair.digits);
    for (const Case& c : cases) {
        const RefPtr<IZelRequest> request = historyRequest("USD/JPY", c.id, 5, 0.0, 0.0);
        const HistoryAnswer answer = ask(request.get());
        ASSERT_EQ(answer.type, IFixDefs::MSGTYPE_VRAXRESPONSE) << c.id << " " << answer.text;
        ASSERT_TRUE(answer.reader) << c.id;
        IZelMarketDataSnapshotResponseReader& reader = *answer.reader;
        ASSERT_EQ(reader.size(), 5) << c.id;
        EXPECT_EQ(reader.isBar(), std::string(c.id) != "t1") << c.id;
        EXPECT_LE(reader.getDate(4), ole(kNow)) << c.id;
        EXPECT_NEAR(reader.getBidClose(4), liveBid, 1e-9) << c.id;
        for (int i = 1; i < 5; ++i) {
            const double gap = (reader.getDate(i) - reader.getDate(i - 1)) * 86400.0;
            if (c.seconds > 0) {
                EXPECT_NEAR(gap, static_cast<double>(c.seconds), 1e-3) << c.id << " " << i;
            } else {
                EXPECT_TRUE(gap >= 28 * 86400.0 - 1 && gap <= 31 * 86400.0 + 1) << c.id << " " << gap;
            }
        }
    }
    // Weeks start on Sunday, months on their first day.
    const RefPtr<IZelRequest> weeks = historyRequest("USD/JPY", "W1", 1, 0.0, 0.0);
    const HistoryAnswer weekly = ask(weeks.get());
    ASSERT_TRUE(weekly.reader);
    EXPECT_NEAR(weekly.reader->getDate(0), ole(utc(2024, 3, 3)), 1e-6);
    const RefPtr<IZelRequest> months = historyRequest("USD/JPY", "M1", 1, 0.0, 0.0);
    const HistoryAnswer monthly = ask(months.get());
    ASSERT_TRUE(monthly.reader);
    EXPECT_NEAR(monthly.reader->getDate(0), ole(utc(2024, 3, 1)), 1e-6);
}

TEST_F(SimHistory, WhatCannotBeServedIsRejectedWithItsReason) {
    const double from = ole(utc(2024, 3, 5, 9, 0, 0));
    const double to = ole(utc(2024, 3, 5, 10, 0, 0));
    struct Case {
        const char* name;
        const char* instrument;
        const char* frame;
        double from;
        double to;
        std::function<void(IMessage&)> edit;
        const char* reason;
        const char* textPart;
    };
    const std::vector<Case> cases = {
        {"unknown instrument", "XYZ/ABC", "m1", from, to, nullptr,
         IFixDefs::MDREQREJREASON_UNKNOWNSYMBOL, "XYZ/ABC is not offered"},
        {"a year of minutes", "EUR/USD", "m1", ole(utc(2023, 3, 5)), to, nullptr,
         IFixDefs::MDREQREJREASON_UNSUPPORTEDSCOPE, "more than 10000 bars"},
        {"start after end", "EUR/USD", "m1", to, from, nullptr,
         IFixDefs::MDREQREJREASON_UNSUPPORTEDSCOPE, "after its end"},
        {"a year far back", "EUR/USD", "D1", ole(utc(1900, 1, 1)), to, nullptr,
         IFixDefs::MDREQREJREASON_UNSUPPORTEDSCOPE, "is not a time"},
        {"unknown interval", "EUR/USD", "m1", from, to,
         [](IMessage& m) { m.setLong(IFixDefs::FLDTAG_VRAXTIMINGINTERVAL, 10); },
         IFixDefs::MDREQREJREASON_UNSUPPORTEDSCOPE, "time frame"},
        {"custom interval", "EUR/USD", "m1", from, to,
         [](IMessage& m) { m.setLong(IFixDefs::FLDTAG_VRAXTIMINGINTERVAL, -1); },
         IFixDefs::MDREQREJREASON_UNSUPPORTEDSCOPE, "time frame"},
        {"unknown hour frame", "EUR/USD", "H4", from, to,
         [](IMessage& m) { m.setString(IFixDefs::FLDTAG_SETTLTYPE, "H5"); },
         IFixDefs::MDREQREJREASON_UNSUPPORTEDSCOPE, "time frame"},
        {"broken date", "EUR/USD", "m1", from, to,
         [](IMessage& m) { m.setString(IFixDefs::FLDTAG_VRAXSTARTDATE, "2024-3-5"); },
         IFixDefs::MDREQREJREASON_UNSUPPORTEDSCOPE, "is not a time"},
        {"subscription", "EUR/USD", "m1", from, to,
         [](IMessage& m) {
             m.setString(IFixDefs::FLDTAG_SUBSCRIPTIONREQUESTTYPE, IFixDefs::SUBSCRIPTIONREQUESTTYPE_SUBSCRIBE);
         },
         IFixDefs::MDREQREJREASON_SUBSCRIPTIONREQUESTTYPE, "snapshots"},
    };
    for (const Case& c : cases) {
        const RefPtr<IZelRequest> request = historyRequest(c.instrument, c.frame, 300, c.from, c.to);
        const HistoryAnswer answer = ask(request.get(), c.edit);
        EXPECT_EQ(answer.type, IFixDefs::MSGTYPE_MARKETDATAREQUESTREJECT) << c.name;
        EXPECT_EQ(answer.rejectReason, c.reason) << c.name;
        EXPECT_NE(answer.text.find(c.textPart), std::string::npos) << c.name << ": " << answer.text;
    }

    // The longest range allowed is served; a huge bar count is cut to the limit.
    const RefPtr<IZelRequest> longest =
        historyRequest("EUR/USD", "m1", 1000000, ole(utc(2024, 3, 5, 10, 15, 0) - std::chrono::minutes(9999)), ole(kNow));
    const HistoryAnswer answer = ask(longest.get());
    ASSERT_EQ(answer.type, IFixDefs::MSGTYPE_VRAXRESPONSE);
    ASSERT_TRUE(answer.reader);
    EXPECT_EQ(answer.reader->size(), 10000);
}

}  // namespace
