#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "kwire/Diagnostics.h"
#include "protocol/MessageBuilder.h"
#include "protocol/fix/RTMPTradeSessionRequest.h"
#include "protocol/rtmp/RTMPRequestFactory.h"
#include "session/CommandRequest.h"
#include "session/FixRequest.h"
#include "session/RTMPInitRequest.h"
#include "tests/orders/OrderFixture.h"
#include "vexo/date.h"

// The RTMP request factory: which requests it builds, and the messages they become on the wire
// through the message builder. Request ids are numbered in order of appearance (<id1>, ...); the
// session id is masked by the transport's dumps.

namespace {

class RTMPFactory : public OrderFixture {
protected:
    void SetUp() override {
        OrderFixture::SetUp();
        m_rtmp = RefPtr<RTMPRequestFactory>::adopt(new RTMPRequestFactory(session()));
    }
    void TearDown() override {
        m_rtmp.reset();
        OrderFixture::TearDown();
    }

    RTMPRequestFactory& rtmp() { return *m_rtmp; }

    // The message of request (handed over) as a dump, its one request id (inside the escaped
    // element text) written <id>.
    std::string xmlWire(IZelRequest* request) {
        static const std::regex id(R"re(\\"R[0-9]+\\")re");
        return std::regex_replace(wire(request), id, "<id>");
    }

    RefPtr<IZelTimeframe> frame(const char* id) {
        auto frames = RefPtr<IZelTimeframeCollection>::adopt(rtmp().getTimeFrameCollection());
        return RefPtr<IZelTimeframe>::adopt(frames->get(id));
    }

    // The chart request inside a price-history request (a reference is held by the request).
    static RefPtr<CRTMPTradeSessionRequest> chartOf(IZelRequest* request) {
        auto* fix = dynamic_cast<FixRequest*>(request);
        const auto object = RefPtr<AFixObject>::adopt(fix ? fix->getFixObject() : nullptr);
        return RefPtr<CRTMPTradeSessionRequest>::share(dynamic_cast<CRTMPTradeSessionRequest*>(object.get()));
    }

private:
    RefPtr<RTMPRequestFactory> m_rtmp;
};

TEST_F(RTMPFactory, CommandsBecomeNamedXmlElements) {
    EXPECT_EQ(xmlWire(rtmp().createRequestByCommand(CommandSystemProperties)), R"(message VraxXmlMessage
  MsgType = text "VraxXmlMessage"
  Text = text "<GetSystemRules RequestId=<id> SessionId=\"***\" Type=\"MSG\" Parties=\"\" />"
  VraxCommandID = text "Send"
)");
    EXPECT_EQ(xmlWire(rtmp().createRefreshTableRequest(Offers)), R"(message VraxXmlMessage
  MsgType = text "VraxXmlMessage"
  Text = text "<SubscrList RequestId=<id> SessionId=\"***\" Type=\"MSG\" Parties=\"\" />"
  VraxCommandID = text "Send"
)");
    EXPECT_EQ(xmlWire(RTMPRequestFactory::createInitRequest()), R"(message VraxXmlMessage
  MsgType = text "VraxXmlMessage"
  Text = text "<SessionInitMsg SessionId=\"***\" Parties=\"\" />"
  VraxCommandID = text "Send"
)");
}

TEST_F(RTMPFactory, OnlyNamedCommandsAndTheOffersRefreshGiveRequests) {
    const struct {
        int command;
        const char* name;  // null: no request
    } commands[] = {{CommandSystemProperties, "GetSystemRules"}, {CommandOffers, "SubscrList"},
                    {CommandInstruments, "SubscrList"},          {CommandLogout, nullptr},
                    {CommandAccounts, nullptr},                  {CommandMarginRequirements, nullptr}};
    for (const auto& c : commands) {
        auto request = RefPtr<IZelRequest>::adopt(
            rtmp().createRequestByCommand(static_cast<RequestCommand>(c.command)));
        if (c.name == nullptr) {
            EXPECT_EQ(request, nullptr) << c.command;
            continue;
        }
        auto* named = dynamic_cast<RTMPCommandRequest*>(request.get());
        ASSERT_NE(named, nullptr) << c.command;
        EXPECT_EQ(named->getCommandID(), c.command);
        EXPECT_STREQ(named->getName(), c.name);
    }
    for (ZelTable table : {Accounts, Orders, Trades, ClosedTrades, Messages, Summary,
                           static_cast<ZelTable>(42)}) {
        EXPECT_EQ(RefPtr<IZelRequest>::adopt(rtmp().createRefreshTableRequest(table)), nullptr) << table;
    }
    auto offers = RefPtr<IZelRequest>::adopt(rtmp().createRefreshTableRequest(Offers));
    auto* named = dynamic_cast<RTMPCommandRequest*>(offers.get());
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->getCommandID(), CommandOffers);
    EXPECT_EQ(rtmp().createLogout(), nullptr);
}

TEST_F(RTMPFactory, NoOrdersAccountRefreshesOrValueMapsAndTheLastErrorStays) {
    auto map = makeMap({{Command, "CreateOrder"}, {OfferID, "1"}});
    EXPECT_EQ(rtmp().createOrderRequest(map.get()), nullptr);
    EXPECT_EQ(rtmp().createOrderRequest(nullptr), nullptr);
    EXPECT_EQ(rtmp().createRefreshTableRequestByAccount(Orders, "A1"), nullptr);
    EXPECT_EQ(rtmp().createValueMap(), nullptr);
    EXPECT_STREQ(rtmp().getLastError(), "");
    EXPECT_EQ(rtmp().getParamName(AccountID), nullptr);
}

TEST_F(RTMPFactory, APriceHistoryRequestNamesInstrumentPeriodAndFormat) {
    IZelRequest* history = rtmp().createMarketDataSnapshotRequestInstrument("EUR/USD", frame("H1").get(), 300);
    ASSERT_NE(history, nullptr);
    const auto chart = chartOf(history);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->getKind(), KindRTMPChartSessionRequest);
    EXPECT_STREQ(history->getRequestID(), chart->getRequestID());
    EXPECT_EQ(chart->getParameters().size(), 5u);  // RequestId and the four below: no dates yet
    EXPECT_EQ(xmlWire(history), R"(message VraxXmlMessage
  MsgType = text "VraxXmlMessage"
  Text = text "<GetPriceHistory Instrument=\"EUR/USD\" Period=\"5\" RequestId=<id> RespFmt=\"amf3\" SessionId=\"***\" Parties=\"\" />"
  VraxCommandID = text "GetPriceHistory"
)");

    const struct {
        const char* frame;
        const char* period;
    } periods[] = {{"t1", "0"}, {"m1", "1"}, {"m5", "2"}, {"m15", "3"}, {"m30", "4"},
                   {"H4", "5"}, {"D1", "6"}, {"W1", "7"}, {"M1", "8"}};
    for (const auto& p : periods) {
        auto request = RefPtr<IZelRequest>::adopt(
            rtmp().createMarketDataSnapshotRequestInstrument("EUR/USD", frame(p.frame).get(), 10));
        const auto held = chartOf(request.get());
        ASSERT_NE(held, nullptr) << p.frame;
        EXPECT_EQ(held->getParameter("Period"), p.period) << p.frame;
    }
    EXPECT_EQ(rtmp().createMarketDataSnapshotRequestInstrument("EUR/USD", nullptr, 10), nullptr);
}

TEST_F(RTMPFactory, DatesAndWeekendsAreAddedOnlyWhenGiven) {
    const double march5 = vexo::date(2012, 3, 5, 8, 4, 9).getSerial();
    EXPECT_EQ(RTMPRequestFactory::formatDate(march5), "2012 3 5- 8: 4: 9");
    EXPECT_EQ(RTMPRequestFactory::formatDate(vexo::date(2012, 11, 25, 18, 30, 45).getSerial()),
              "20121125-18:30:45");
    EXPECT_EQ(RTMPRequestFactory::formatBool(false), "false");

    IZelRequest* onlyTo = rtmp().createMarketDataSnapshotRequestInstrument("EUR/USD", frame("m15").get(), 1);
    rtmp().fillMarketDataSnapshotRequestTime(onlyTo, 0, march5, false);
    const auto chart = chartOf(onlyTo);
    EXPECT_EQ(chart->getParameter("DateFrom"), "");
    EXPECT_EQ(chart->getParameter("DateTo").rfind("2012 ", 0), 0u);
    EXPECT_EQ(chart->getParameters().count("IncludeWeekends"), 0u);
    onlyTo->release();

    IZelRequest* all = rtmp().createMarketDataSnapshotRequestInstrument("EUR/USD", frame("m15").get(), 1);
    rtmp().fillMarketDataSnapshotRequestTime(all, march5, march5 + 1, true);
    EXPECT_EQ(xmlWire(all), R"(message VraxXmlMessage
  MsgType = text "VraxXmlMessage"
  Text = text "<GetPriceHistory DateFrom=\"2012 3 5- 8: 4: 9\" DateTo=\"2012 3 6- 8: 4: 9\" IncludeWeekends=\"true\" Instrument=\"EUR/USD\" Period=\"3\" RequestId=<id> RespFmt=\"amf3\" SessionId=\"***\" Parties=\"\" />"
  VraxCommandID = text "GetPriceHistory"
)");
}

TEST_F(RTMPFactory, FillingOtherRequestsChangesNothing) {
    // A MOX price-history request keeps its own dates.
    auto frames = RefPtr<IZelTimeframeCollection>::adopt(factory().getTimeFrameCollection());
    auto h1 = RefPtr<IZelTimeframe>::adopt(frames->get("H1"));
    IZelRequest* mox = factory().createMarketDataSnapshotRequestInstrument("EUR/USD", h1.get(), 10);
    const std::string before = withIdsNumbered(dumpAndFree(
        IMessageBuilder::create(dynamic_cast<BaseRequest*>(mox), session())));
    rtmp().fillMarketDataSnapshotRequestTime(mox, 40000, 40001, true);
    EXPECT_EQ(wire(mox), before);

    IZelRequest* command = rtmp().createRequestByCommand(CommandSystemProperties);
    rtmp().fillMarketDataSnapshotRequestTime(command, 40000, 40001, true);
    EXPECT_EQ(dynamic_cast<CommandRequest*>(command)->getParamCount(), 0);
    command->release();
    rtmp().fillMarketDataSnapshotRequestTime(nullptr, 40000, 40001, true);
}

TEST_F(RTMPFactory, AnInstrumentCannotAddAttributesOrElements) {
    IZelRequest* history = rtmp().createMarketDataSnapshotRequestInstrument(
        "EUR\" SessionId=\"x\"/><Evil a='1'>&", frame("H1").get(), 1);
    EXPECT_EQ(xmlWire(history), R"(message VraxXmlMessage
  MsgType = text "VraxXmlMessage"
  Text = text "<GetPriceHistory Instrument=\"EUR&quot; SessionId=&quot;x&quot;/&gt;&lt;Evil a=&apos;1&apos;&gt;&amp;\" Period=\"5\" RequestId=<id> RespFmt=\"amf3\" SessionId=\"***\" Parties=\"\" />"
  VraxCommandID = text "GetPriceHistory"
)");
}

TEST_F(RTMPFactory, NothingIsBuiltOnceTheSessionWasReset) {
    rtmp().resetSession();
    EXPECT_EQ(rtmp().createRequestByCommand(CommandSystemProperties), nullptr);
    EXPECT_EQ(rtmp().createRefreshTableRequest(Offers), nullptr);
    EXPECT_EQ(rtmp().createMarketDataSnapshotRequestInstrument("EUR/USD", frame("H1").get(), 1), nullptr);
    EXPECT_EQ(rtmp().createMarketSnapshotRequest(), nullptr);
    // The session initialisation needs no session of the factory.
    auto init = RefPtr<RTMPInitRequest>::adopt(RTMPRequestFactory::createInitRequest());
    ASSERT_NE(init, nullptr);
    EXPECT_STREQ(init->getName(), "SessionInitMsg");
}

}  // namespace
