/*
 * Checks what the MOX request factory builds for table refreshes, bare commands and price history,
 * and which parameter names and time frames it hands out. Command requests are turned into text,
 * the command code followed by its parameters, and compared with a literal; price history requests
 * are opened down to the FIX object they carry and compared getter by getter. A built request
 * arrives with a reference the test must give back: rendered() takes it over, while marketDataOf()
 * only borrows the request, so its caller has to keep holding it. The fixture makes its factory
 * before a test body runs, so a test about construction or destruction makes a second one.
 */
#include <gtest/gtest.h>

#include <string>

#include "kwire/IFixDefs.h"
#include "protocol/fix/MarketDataRequest.h"
#include "protocol/fix/RTMPTradeSessionRequest.h"
#include "session/requests/FixRequest.h"
#include "session/requests/TimeFrame.h"
#include "tests/orders/OrderFixture.h"
#include "velqor2/MoxParameterNames.h"
#include "vexo/date.h"

namespace {

using MoxFactory = OrderFixture;

// Takes over the caller's reference. A null request passes through as an empty pointer without a
// failure, because null is an expected answer in several tables below.
RefPtr<CommandRequest> asCommand(IZelRequest* request) {
    auto* command = dynamic_cast<CommandRequest*>(request);
    if (request != nullptr && command == nullptr) {
        ADD_FAILURE() << "not a command request";
        // After a failed cast command is null, so the adopt below would own nothing; the reference
        // has to be given back here or the request would leak.
        request->release();
    }
    return RefPtr<CommandRequest>::adopt(command);
}

// Uses up the reference of request, so the factory's result can be passed in directly, but a
// request held elsewhere must be detached first. "null" stands for no request; a request of
// another kind gives "null" too, but has already failed the test in asCommand().
std::string rendered(IZelRequest* request) {
    RefPtr<CommandRequest> command = asCommand(request);
    return command ? OrderFixture::tree(*command) : "null";
}

// The table is kept as an int so that -1 and 99, which name no table, can go through the same cast
// as the real values. Those two and Summary must give no request at all, not one with a default
// code.
TEST_F(MoxFactory, TableRefreshesCarryTheTraderIdExceptOrdersAndMessages) {
    const struct {
        int table;
        const char* request;
    } cases[] = {{Offers, "9|TraderID=4711"},        {Accounts, "5|TraderID=4711"}, {Orders, "46"},
                 {Trades, "10|TraderID=4711"},       {ClosedTrades, "67|TraderID=4711"},
                 {Messages, "7"},                 {Summary, "null"},          {-1, "null"},
                 {99, "null"}};
    for (const auto& c : cases) {
        EXPECT_EQ(rendered(factory().createRefreshTableRequest(static_cast<ZelTable>(c.table))),
                  c.request)
            << c.table;
    }
}

// The codes differ from the refresh without an account: Trades is 10 there and 44 here, while
// Orders stays 46 and gains the AcctID parameter. Accounts and Messages, which can be refreshed as
// a whole, give null here.
TEST_F(MoxFactory, PerAccountRefreshesCarryTheAccount) {
    const struct {
        int table;
        const char* request;
    } cases[] = {{Offers, "3|AcctID=123"},        {Orders, "46|AcctID=123"},
                 {Trades, "44|AcctID=123"},       {ClosedTrades, "70|AcctID=123"},
                 {Accounts, "null"},              {Messages, "null"},
                 {Summary, "null"},               {42, "null"}};
    for (const auto& c : cases) {
        EXPECT_EQ(rendered(factory().createRefreshTableRequestByAccount(
                      static_cast<ZelTable>(c.table), "123")),
                  c.request)
            << c.table;
    }
    // Orders is a table that works with an account, so the null result comes from the missing
    // account alone.
    EXPECT_EQ(factory().createRefreshTableRequestByAccount(Orders, nullptr), nullptr);
}

// A command that needs more than its code is refused here: CommandOffers gives null, although
// createRefreshTableRequest(Offers) builds a request, which carries the trader id.
TEST_F(MoxFactory, OnlyTheInitialCommandsAreBuiltBare) {
    EXPECT_EQ(rendered(factory().createRequestByCommand(CommandSystemProperties)), "3");
    EXPECT_EQ(rendered(factory().createRequestByCommand(CommandInstruments)), "139");
    EXPECT_EQ(rendered(factory().createRequestByCommand(CommandMarginRequirements)), "138");
    EXPECT_EQ(factory().createRequestByCommand(CommandLogout), nullptr);
    EXPECT_EQ(factory().createRequestByCommand(CommandOffers), nullptr);
    EXPECT_EQ(factory().createLogout(), nullptr);
}

// The frames, the hour and the map are made while the session is still valid, so the null results
// further down come from the reset and not from an unusable argument.
TEST_F(MoxFactory, AfterTheSessionIsResetNothingIsBuilt) {
    auto frames = RefPtr<IZelTimeframeCollection>::adopt(factory().getTimeFrameCollection());
    auto hour = RefPtr<IZelTimeframe>::adopt(frames->get("H1"));
    auto map = makeMap({{Command, "DeleteOrder"}, {OrderID, "1"}});
    ASSERT_TRUE(factory().isSessionValid());
    factory().resetSession();
    // A second reset must do no harm.
    factory().resetSession();
    // Taken after the resets and compared after the refused calls: a call that reserved a request
    // id before noticing the missing session would raise the count.
    const int64_t allocated = kwire::requestIdCounts().allocated;
    EXPECT_FALSE(factory().isSessionValid());
    EXPECT_EQ(factory().createRefreshTableRequest(Offers), nullptr);
    EXPECT_EQ(factory().createRefreshTableRequestByAccount(Orders, "1"), nullptr);
    EXPECT_EQ(factory().createRequestByCommand(CommandSystemProperties), nullptr);
    EXPECT_EQ(factory().createMarketDataSnapshotRequestInstrument("EUR/USD", hour.get(), 10),
              nullptr);
    EXPECT_EQ(factory().createOrderRequest(map.get()), nullptr);
    EXPECT_EQ(factory().createLogout(), nullptr);
    EXPECT_STREQ(factory().getLastError(), "");
    EXPECT_EQ(kwire::requestIdCounts().allocated, allocated);
    // Maps and time frames need no session.
    auto fresh = RefPtr<IZelValueMap>::adopt(factory().createValueMap());
    EXPECT_NE(dynamic_cast<ValueMap*>(fresh.get()), nullptr);
    EXPECT_EQ(frames->size(), 14);
}

// The two enums select different overloads of getParamName(): RequestParamsEnum counts from 0 and
// follows the globals, ZelRequestParamsEnum counts from 1 and has a fixed table of names.
TEST_F(MoxFactory, WireNamesComeFromTheGlobalsAndThePublicTable) {
    // Holds the addresses of the globals, in the order of RequestParamsEnum. A new parameter must
    // be inserted at its enum position, since the position is the key the loop looks up.
    const char* const* globals[] = {
        &paramAccountID_NAME, &paramLoginID_NAME, &paramTraderID_NAME, &paramStage_NAME,
        &paramOfferID_NAME, &paramTradeID_NAME, &paramBuySell_NAME, &paramQuantity_NAME,
        &paramRate_NAME, &paramSide_NAME, &paramAtMarket_NAME, &paramStopRate_NAME,
        &paramLimitRate_NAME, &paramTrailStep_NAME, &paramTrailUpdatePips_NAME,
        &paramTrailUpdatePipsS_NAME, &paramTrailUpdatePipsL_NAME, &paramGTC_NAME,
        &paramRateID_NAME, &paramQTXT_NAME, &paramOrderID_NAME, &paramLifetime_NAME,
        &paramOfferBid_NAME, &paramOfferAsk_NAME, &paramPassword_NAME, &paramRefOrderID_NAME,
        &paramReportID_NAME, &paramOfferStatus_NAME, &paramMsgType_NAME, &paramMsgFeature_NAME,
        &paramMsgText_NAME, &paramMsgTo_NAME, &paramMsgSubject_NAME, &paramMsgDelete_NAME,
        &paramEE_NAME, &paramBankID_NAME, &paramBankRefID_NAME, &paramHistMaxSize_NAME,
        &paramMarketStatus_NAME, &paramMarketStatusMessage_NAME, &paramMarketStatusInt_NAME,
        &paramOfferIDInt_NAME, &paramRollSell_NAME, &paramRollBuy_NAME, &paramRollMultiplier_NAME,
        &paramPegOffsetS_NAME, &paramPegOffsetL_NAME, &paramContingencyID_NAME,
        &paramPegTypeS_NAME, &paramPegTypeL_NAME, &paramPegOffset_NAME, &paramPegType_NAME,
        &paramNetQuantity_NAME, &paramDateFrom_NAME, &paramDateTo_NAME,
        &paramIncludeWeekends_NAME, &paramBatchSize_NAME, &paramListID_NAME,
        &paramOrderType_NAME, &paramValueDate_NAME, &paramExpireDate_NAME, &paramRate2_NAME,
        &paramRate3_NAME, &paramParties_NAME, &paramContingencyType_NAME, &paramPrimaryQID_NAME,
        &paramStatus_NAME, &paramClientRate_NAME, &paramAccountName_NAME};
    // Catches a missing or surplus entry when compiling; a wrong order shows only in the loop
    // below.
    static_assert(std::size(globals) == kRequestParamsCount);
    for (int i = 0; i < kRequestParamsCount; ++i) {
        EXPECT_STREQ(factory().getParamName(static_cast<RequestParamsEnum>(i)), *globals[i]) << i;
    }
    // Entry key - 1 belongs to key, so key 2 is "AcctID" and key 30 is "AcctReportID". Keys 1, 31
    // and 32 have no wire name, which is written as nullptr.
    const char* publicNames[] = {nullptr,       "AcctID",      "OfferID",
                                 "TradeID",     "BuySell",     "Quantity",
                                 "Rate",        "RateS",       "RateL",
                                 "TrailUpdatePipsS", "TrailUpdatePips", "GTC",
                                 "QTXT",        "OrderID",     "PRICE_OFFSET_PIPS_S",
                                 "PRICE_OFFSET_PIPS_L", "PEG_TYPES", "PEG_TYPEL",
                                 "PRICE_OFFSET_PIPS", "PEG_TYPE", "NET_QTY_FLG",
                                 "OrderType",   "Rate2",       "RATE3",
                                 "CONTINGENCY_ID", "Status",   "CLIENTRATE",
                                 "CONTINGENCY_TYPE", "PRIMARY_QID", "AcctReportID",
                                 nullptr,       nullptr};
    for (int key = 1; key <= 32; ++key) {
        const char* name = factory().getParamName(static_cast<ZelRequestParamsEnum>(key));
        if (publicNames[key - 1] == nullptr) {
            EXPECT_EQ(name, nullptr) << key;
        } else {
            EXPECT_STREQ(name, publicNames[key - 1]) << key;
        }
    }
}

// The globals are read when a factory is made: a changed one reaches the next factory only, and
// a global set to null leaves its parameter out.
TEST_F(MoxFactory, AChangedGlobalReachesTheNextFactory) {
    // The globals belong to the whole program, so their old values are kept to be put back for the
    // tests that follow.
    const char* const rate = paramRate_NAME;
    const char* const quantity = paramQuantity_NAME;
    paramRate_NAME = "Rate1";
    paramQuantity_NAME = nullptr;
    auto next = RefPtr<MoxRequestFactory>::adopt(new MoxRequestFactory(session()));
    // Restored before anything is checked. The names that next uses below can therefore only be
    // those it read when it was made.
    paramRate_NAME = rate;
    paramQuantity_NAME = quantity;

    auto map = makeMap({{Command, "CreateOrder"}, {OrderType, "O"}, {OfferID, "1"},
                        {AccountID, "A1"}, {BuySell, "B"}, {Amount, "5"}, {Rate, "1.5"}});
    // The rate goes out as Rate1, and the amount of 5 is dropped because its name was null at
    // construction. The fixture's factory, made before the change, still writes Quantity=5 and
    // Rate=1.5 for the same map.
    EXPECT_EQ(rendered(next->createOrderRequest(map.get())),
              "34|Stage=O|OfferID=1|AcctID=A1|BuySell=B|Rate1=1.5");
    EXPECT_EQ(rendered(factory().createOrderRequest(map.get())),
              "34|Stage=O|OfferID=1|AcctID=A1|BuySell=B|Quantity=5|Rate=1.5");
}

// Borrows request and leaves its reference with the caller. Gives an empty pointer for a request
// that is no FixRequest or that carries another FIX object.
RefPtr<CMarketDataRequest> marketDataOf(IZelRequest* request) {
    auto* fix = dynamic_cast<FixRequest*>(request);
    if (fix == nullptr) {
        return {};
    }
    auto object = RefPtr<AFixObject>::adopt(fix->getFixObject());
    // object gives up its reference on return, so the result needs one of its own, which share()
    // adds.
    return RefPtr<CMarketDataRequest>::share(dynamic_cast<CMarketDataRequest*>(object.get()));
}

// H4 and H2 have no interval of their own: they go out as PeriodHour, with the frame's name in the
// settlement type to tell them from H1, whose settlement type is empty like that of the other
// frames.
TEST_F(MoxFactory, PriceHistoryIsAMarketDataSnapshotRequest) {
    auto frames = RefPtr<IZelTimeframeCollection>::adopt(factory().getTimeFrameCollection());
    const struct {
        const char* frame;
        EPeriod interval;
        const char* settlement;
    } cases[] = {{"H4", PeriodHour, "H4"}, {"H2", PeriodHour, "H2"},  {"H1", PeriodHour, ""},
                 {"m5", PeriodFiveMinutes, ""}, {"m1", PeriodMinute, ""}, {"t1", PeriodTick, ""},
                 {"D1", PeriodDay, ""},   {"W1", PeriodWeek, ""},  {"M1", PeriodMonth, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        auto frame = RefPtr<IZelTimeframe>::adopt(frames->get(c.frame));
        auto request = RefPtr<IZelRequest>::adopt(
            factory().createMarketDataSnapshotRequestInstrument("EUR/USD", frame.get(), 250));
        // A failed ASSERT leaves the whole test, not just this round, so the frames after it stay
        // unchecked.
        ASSERT_TRUE(request);
        EXPECT_EQ(request->getChildrenCount(), 0);
        RefPtr<CMarketDataRequest> history = marketDataOf(request.get());
        ASSERT_TRUE(history);
        EXPECT_EQ(history->getTimingInterval(), c.interval);
        EXPECT_STREQ(history->getSettlType(), c.settlement);
        EXPECT_EQ(history->getSubscriptionRequestType(), SubscriptionSnapshot);
        EXPECT_EQ(history->getMDEntryTypeSet(), CMarketDataRequest::EntryAsk);
        ASSERT_EQ(history->getSymbolCount(), 1);
        EXPECT_STREQ(history->getRelatedSymbol(0), "EUR/USD");
        EXPECT_STREQ(history->getTradingSessionID(), "VRAX");
        EXPECT_STREQ(history->getTradingSessionSubID(), "PriceServer");
        EXPECT_STREQ(history->getResponseFormat(), IFixDefs::MSGTYPE_VRAXRESPONSE);
        // The FIX object carries the id of the request around it in both of its id fields.
        EXPECT_STREQ(history->getRequestID(), request->getRequestID());
        EXPECT_STREQ(history->getMDReqID(), request->getRequestID());
        // The one count of 250 given to the factory ends up in two fields, this one and the market
        // depth.
        EXPECT_EQ(history->getNoSnapshot(), 250);
        EXPECT_EQ(history->getMarketDepth(), 250);
        // No date range was given, which leaves the start at 0;
        // fillMarketDataSnapshotRequestTime() sets one afterwards.
        EXPECT_EQ(history->getStartDate(), 0.0);
        // The factory kept no reference to the frame.
        EXPECT_EQ(frame->addRef(), 3);  // the collection's, this test's and this one
        // Gives back the reference taken just to read the count. The request is still alive at
        // this point, so the count also shows that it holds no reference to the frame.
        frame->release();
    }
    EXPECT_EQ(factory().createMarketDataSnapshotRequestInstrument("EUR/USD", nullptr, 5), nullptr);
}

TEST_F(MoxFactory, OnlyAMarketDataRequestTakesADateRange) {
    auto frames = RefPtr<IZelTimeframeCollection>::adopt(factory().getTimeFrameCollection());
    auto frame = RefPtr<IZelTimeframe>::adopt(frames->get("m1"));
    auto request = RefPtr<IZelRequest>::adopt(
        factory().createMarketDataSnapshotRequestInstrument("USD/JPY", frame.get(), 10));
    const double from = vexo::date(2012, 3, 5, 8, 4, 9).getSerial();
    const double to = vexo::date(2012, 3, 6, 0, 0, 0).getSerial();
    // The serials are expected back exactly, which is why the doubles are compared without a
    // tolerance.
    factory().fillMarketDataSnapshotRequestTime(request.get(), from, to, true);
    RefPtr<CMarketDataRequest> history = marketDataOf(request.get());
    EXPECT_EQ(history->getStartDate(), from);
    EXPECT_EQ(history->getEndDate(), to);
    EXPECT_TRUE(history->getIncludeWeekendData());

    // Other requests are left alone.
    auto refresh = RefPtr<IZelRequest>::adopt(factory().createRefreshTableRequest(Orders));
    factory().fillMarketDataSnapshotRequestTime(refresh.get(), from, to, true);
    factory().fillMarketDataSnapshotRequestTime(nullptr, from, to, true);
    // Being a FixRequest is not enough to get the dates: this one carries a chart session request,
    // which must end up without a DateFrom. The plain pointer is kept to read that parameter
    // afterwards, while other is still held.
    auto* chart = new CRTMPChartSessionRequest();
    auto other = RefPtr<FixRequest>::adopt(new FixRequest("C-1", chart));
    factory().fillMarketDataSnapshotRequestTime(other.get(), from, to, true);
    EXPECT_EQ(chart->getParameter("DateFrom"), "");
    // rendered() releases what it is given, so refresh has to let go of its reference first or it
    // would be released twice. The bare "46" shows that no date was added.
    EXPECT_EQ(rendered(refresh.detach()), "46");
}

// Uses a factory of its own, because it has to be destroyed in the middle of the test while the
// collection and one frame are still held.
TEST_F(MoxFactory, TheTimeFramesAreSharedAndOutliveTheFactory) {
    auto other = RefPtr<MoxRequestFactory>::adopt(new MoxRequestFactory(session()));
    auto first = RefPtr<IZelTimeframeCollection>::adopt(other->getTimeFrameCollection());
    auto second = RefPtr<IZelTimeframeCollection>::adopt(other->getTimeFrameCollection());
    EXPECT_EQ(first.get(), second.get());
    auto day = RefPtr<IZelTimeframe>::adopt(first->get("D1"));
    other.reset();
    EXPECT_STREQ(day->getID(), "D1");
    EXPECT_EQ(first->size(), 14);
}

}  // namespace
