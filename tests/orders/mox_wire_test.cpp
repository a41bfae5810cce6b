/*
 * Each test has the factory make one request, hands it to wire() and compares the whole printed
 * message with a literal, so a changed name, type, value or position fails. The cases run from a
 * single parameter list, through batches that embed one message per order, to a market data
 * request that has plain fields instead of a parameter list. Within one print the same <idN>
 * stands for the same id, which shows where an id is repeated and where a new one is needed.
 * Command messages close their list with QID and Parties, and with a QTXT unless the order already
 * supplied one.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/orders/OrderFixture.h"
#include "vexo/date.h"

// The messages the MOX requests of the factory become on the wire, through the message builder.
// Request ids are numbered in order of appearance (<id1>, ...).

namespace {

using MoxWire = OrderFixture;

// The request id appears twice, as TestReqID of the message and as the QID parameter. Both print
// as <id1>, so a builder that took a fresh id for one of them would show <id2> and fail.
TEST_F(MoxWire, ATableRefresh) {
    // The raw string starts directly after its opening parenthesis and ends with a line break, so
    // the expected text has no leading blank line but does have a trailing one. The two-space
    // indents are part of the comparison as well.
    EXPECT_EQ(wire(factory().createRefreshTableRequest(Offers)), R"(message VraxRequest
  MsgType = text "VraxRequest"
  TradingSessionID = text "VRAX"
  TradingSessionSubID = text "D1"
  TestReqID = text <id1>
  VraxCommandID = text "9"
  VraxNoParam = list [4]
    [0] group
      VraxParamName = text "TraderID"
      VraxParamValue = text "4711"
    [1] group
      VraxParamName = text "QID"
      VraxParamValue = text <id1>
    [2] group
      VraxParamName = text "QTXT"
      VraxParamValue = text "ZQRM"
    [3] group
      VraxParamName = text "Parties"
      VraxParamValue = text "[broker.example,C,13,zel2,4]"
)");
}

// CustomID takes over the QTXT parameter: "my-order" stands at index 5, among the order's own
// parameters, and no second QTXT with "ZQRM" follows QID as it does for requests without a custom
// id.
TEST_F(MoxWire, AMarketOrderWithAPeggedStopAndALimit) {
    // The values mix text, int and double on purpose of the formatting: the int 1000 becomes
    // "1000", the int -15 keeps its sign, and the double 1.3125 is written with six decimals as
    // "1.312500". The peg type "M" is translated to "1".
    auto map = makeMap({{Command, "CreateOrder"}, {OrderType, "OM"}, {OfferID, "1"},
                        {AccountID, "A1"}, {BuySell, "B"}, {Amount, 1000}, {CustomID, "my-order"},
                        {PegTypeStop, "M"}, {PegOffsetStop, -15}, {RateLimit, 1.3125}});
    // The list count is 11: five parameters of the plain market order, QTXT, two for the pegged
    // stop, one for the limit rate, then QID and Parties. The stop leg comes before the limit leg.
    EXPECT_EQ(wire(factory().createOrderRequest(map.get())), R"(message VraxRequest
  MsgType = text "VraxRequest"
  TradingSessionID = text "VRAX"
  TradingSessionSubID = text "D1"
  TestReqID = text <id1>
  VraxCommandID = text "34"
  VraxNoParam = list [11]
    [0] group
      VraxParamName = text "Stage"
      VraxParamValue = text "O"
    [1] group
      VraxParamName = text "OfferID"
      VraxParamValue = text "1"
    [2] group
      VraxParamName = text "AcctID"
      VraxParamValue = text "A1"
    [3] group
      VraxParamName = text "BuySell"
      VraxParamValue = text "B"
    [4] group
      VraxParamName = text "Quantity"
      VraxParamValue = text "1000"
    [5] group
      VraxParamName = text "QTXT"
      VraxParamValue = text "my-order"
    [6] group
      VraxParamName = text "PEG_TYPES"
      VraxParamValue = text "1"
    [7] group
      VraxParamName = text "PRICE_OFFSET_PIPS_S"
      VraxParamValue = text "-15"
    [8] group
      VraxParamName = text "RateL"
      VraxParamValue = text "1.312500"
    [9] group
      VraxParamName = text "QID"
      VraxParamValue = text <id1>
    [10] group
      VraxParamName = text "Parties"
      VraxParamValue = text "[broker.example,C,13,zel2,4]"
)");
}

// The batch has an id of its own, <id1>, used for both TestReqID and MDReqID, and the legs get
// <id2> and <id3>. Each leg repeats its own id in QID, so an answer can be matched to a leg and
// not just to the batch.
TEST_F(MoxWire, AnOcoGroupIsOneBatchOfItsOrders) {
    auto leg = [](const char* offer) {
        // Rate is given as text and so reaches the wire unchanged as "1.25"; a double would gain
        // trailing zeros. For an "LE" order that sells, Side is 1.
        return makeMap({{Command, "CreateOrder"}, {OrderType, "LE"}, {OfferID, offer},
                        {AccountID, "A1"}, {BuySell, "S"}, {Amount, 100}, {Rate, "1.25"}});
    };
    // The legs differ only in their offer, "1" and "2", which makes their order in the batch
    // visible: a swap of the two would fail the comparison.
    auto oco = makeMap({{Command, "CreateOCO"}}, {leg("1"), leg("2")});
    // Neither leg names a group type, yet both carry CONTINGENCY_TYPE 1, so it comes from the
    // CreateOCO command. VraxContinuousFlag counts the embedded messages from 1, in the order of
    // the child maps.
    EXPECT_EQ(wire(factory().createOrderRequest(oco.get())), R"(message VraxRequestBatch
  MsgType = text "VraxRequestBatch"
  TestReqID = text <id1>
  MDReqID = text <id1>
  TradingSessionID = text "VRAX"
  TradingSessionSubID = text "D1"
  BatchRequestBatchResponse = int 0
  VraxCommandID = text "34"
  EmbMsg = list [2]
    [0] message VraxRequest
      MsgType = text "VraxRequest"
      TradingSessionID = text "VRAX"
      TradingSessionSubID = text "D1"
      TestReqID = text <id2>
      VraxCommandID = text "34"
      VraxNoParam = list [11]
        [0] group
          VraxParamName = text "Stage"
          VraxParamValue = text "O"
        [1] group
          VraxParamName = text "OfferID"
          VraxParamValue = text "1"
        [2] group
          VraxParamName = text "AcctID"
          VraxParamValue = text "A1"
        [3] group
          VraxParamName = text "BuySell"
          VraxParamValue = text "S"
        [4] group
          VraxParamName = text "Quantity"
          VraxParamValue = text "100"
        [5] group
          VraxParamName = text "Rate"
          VraxParamValue = text "1.25"
        [6] group
          VraxParamName = text "Side"
          VraxParamValue = text "1"
        [7] group
          VraxParamName = text "CONTINGENCY_TYPE"
          VraxParamValue = text "1"
        [8] group
          VraxParamName = text "QID"
          VraxParamValue = text <id2>
        [9] group
          VraxParamName = text "QTXT"
          VraxParamValue = text "ZQRM"
        [10] group
          VraxParamName = text "Parties"
          VraxParamValue = text "[broker.example,C,13,zel2,4]"
      VraxContinuousFlag = int 1
    [1] message VraxRequest
      MsgType = text "VraxRequest"
      TradingSessionID = text "VRAX"
      TradingSessionSubID = text "D1"
      TestReqID = text <id3>
      VraxCommandID = text "34"
      VraxNoParam = list [11]
        [0] group
          VraxParamName = text "Stage"
          VraxParamValue = text "O"
        [1] group
          VraxParamName = text "OfferID"
          VraxParamValue = text "2"
        [2] group
          VraxParamName = text "AcctID"
          VraxParamValue = text "A1"
        [3] group
          VraxParamName = text "BuySell"
          VraxParamValue = text "S"
        [4] group
          VraxParamName = text "Quantity"
          VraxParamValue = text "100"
        [5] group
          VraxParamName = text "Rate"
          VraxParamValue = text "1.25"
        [6] group
          VraxParamName = text "Side"
          VraxParamValue = text "1"
        [7] group
          VraxParamName = text "CONTINGENCY_TYPE"
          VraxParamValue = text "1"
        [8] group
          VraxParamName = text "QID"
          VraxParamValue = text <id3>
        [9] group
          VraxParamName = text "QTXT"
          VraxParamValue = text "ZQRM"
        [10] group
          VraxParamName = text "Parties"
          VraxParamValue = text "[broker.example,C,13,zel2,4]"
      VraxContinuousFlag = int 2
  RefMsgType = text "VraxRequest"
)");
}

// The first child is the primary order. It gets no message of its own; its id O-1 becomes the
// CONTINGENCY_ID of the others, so three children give two embedded messages, for O-2 and O-3.
TEST_F(MoxWire, JoiningANewGroupBehindItsPrimaryOrder) {
    // A member needs only its order id and account; the group type is set once, on the parent map.
    auto member = [](const char* id) { return makeMap({{OrderID, id}, {AccountID, "A1"}}); };
    // The order of the children matters: with O-2 in front, O-2 would be the group id and O-1
    // would be sent as a joining order. The int 2 is copied to each embedded message as text "2".
    auto join = makeMap({{Command, "JoinToNewContingencyGroup"}, {ContingencyGroupType, 2}},
                        {member("O-1"), member("O-2"), member("O-3")});
    EXPECT_EQ(wire(factory().createOrderRequest(join.get())), R"(message VraxRequestBatch
  MsgType = text "VraxRequestBatch"
  TestReqID = text <id1>
  MDReqID = text <id1>
  TradingSessionID = text "VRAX"
  TradingSessionSubID = text "D1"
  BatchRequestBatchResponse = int 0
  VraxCommandID = text "131"
  EmbMsg = list [2]
    [0] message VraxRequest
      MsgType = text "VraxRequest"
      TradingSessionID = text "VRAX"
      TradingSessionSubID = text "D1"
      TestReqID = text <id2>
      VraxCommandID = text "131"
      VraxNoParam = list [7]
        [0] group
          VraxParamName = text "CONTINGENCY_TYPE"
          VraxParamValue = text "2"
        [1] group
          VraxParamName = text "AcctID"
          VraxParamValue = text "A1"
        [2] group
          VraxParamName = text "OrderID"
          VraxParamValue = text "O-2"
        [3] group
          VraxParamName = text "CONTINGENCY_ID"
          VraxParamValue = text "O-1"
        [4] group
          VraxParamName = text "QID"
          VraxParamValue = text <id2>
        [5] group
          VraxParamName = text "QTXT"
          VraxParamValue = text "ZQRM"
        [6] group
          VraxParamName = text "Parties"
          VraxParamValue = text "[broker.example,C,13,zel2,4]"
      VraxContinuousFlag = int 1
    [1] message VraxRequest
      MsgType = text "VraxRequest"
      TradingSessionID = text "VRAX"
      TradingSessionSubID = text "D1"
      TestReqID = text <id3>
      VraxCommandID = text "131"
      VraxNoParam = list [7]
        [0] group
          VraxParamName = text "CONTINGENCY_TYPE"
          VraxParamValue = text "2"
        [1] group
          VraxParamName = text "AcctID"
          VraxParamValue = text "A1"
        [2] group
          VraxParamName = text "OrderID"
          VraxParamValue = text "O-3"
        [3] group
          VraxParamName = text "CONTINGENCY_ID"
          VraxParamValue = text "O-1"
        [4] group
          VraxParamName = text "QID"
          VraxParamValue = text <id3>
        [5] group
          VraxParamName = text "QTXT"
          VraxParamValue = text "ZQRM"
        [6] group
          VraxParamName = text "Parties"
          VraxParamValue = text "[broker.example,C,13,zel2,4]"
      VraxContinuousFlag = int 2
  RefMsgType = text "VraxRequest"
)");
}

// The lookup name is itself the name of a parameter: LookupName "OrderID" with LookupValue "O-7"
// becomes OrderID = "O-7". The account name is sent twice, as AcctReportID and as ReportID, both
// ahead of the lookup.
TEST_F(MoxWire, TheLastUpdateOfAnOrder) {
    auto map = makeMap({{Command, "GetLastOrderUpdate"}, {LookupName, "OrderID"},
                        {LookupValue, "O-7"}, {AccountName, "acct-7"}});
    EXPECT_EQ(wire(factory().createOrderRequest(map.get())), R"(message VraxRequest
  MsgType = text "VraxRequest"
  TradingSessionID = text "VRAX"
  TradingSessionSubID = text "D1"
  TestReqID = text <id1>
  VraxCommandID = text "117"
  VraxNoParam = list [6]
    [0] group
      VraxParamName = text "AcctReportID"
      VraxParamValue = text "acct-7"
    [1] group
      VraxParamName = text "ReportID"
      VraxParamValue = text "acct-7"
    [2] group
      VraxParamName = text "OrderID"
      VraxParamValue = text "O-7"
    [3] group
      VraxParamName = text "QID"
      VraxParamValue = text <id1>
    [4] group
      VraxParamName = text "QTXT"
      VraxParamValue = text "ZQRM"
    [5] group
      VraxParamName = text "Parties"
      VraxParamValue = text "[broker.example,C,13,zel2,4]"
)");
}

// This message has no VraxNoParam list, so no QID, QTXT or Parties either; the request id stands
// in MDReqID alone. Its session sub id is "PriceServer" where the command messages have "D1".
TEST_F(MoxWire, PriceHistoryOfFourHourBars) {
    // adopt() takes over the reference that the getter hands out instead of adding another, so the
    // collection and the frame are released once, at the end of the test.
    auto frames = RefPtr<IZelTimeframeCollection>::adopt(factory().getTimeFrameCollection());
    auto frame = RefPtr<IZelTimeframe>::adopt(frames->get("H4"));
    // The count 300 is sent in two fields, MarketDepth and VraxNoSnapshot.
    IZelRequest* history =
        factory().createMarketDataSnapshotRequestInstrument("EUR/USD", frame.get(), 300);
    // The time range is filled in on the request after its creation, so this call must come before
    // wire(). Each serial is split into a date and a time with leading zeros: 5 March 2012,
    // 8:04:09 becomes "20120305" and "08:04:09", so the seconds have to survive the conversion.
    // The final false is sent as VraxIncludeWeekends "false".
    factory().fillMarketDataSnapshotRequestTime(history,
                                                vexo::date(2012, 3, 5, 8, 4, 9).getSerial(),
                                                vexo::date(2012, 3, 9, 17, 0, 0).getSerial(), false);
    EXPECT_EQ(wire(history), R"(message MarketDataRequest
  MsgType = text "MarketDataRequest"
  MDReqID = text <id1>
  SubscriptionRequestType = text "Snapshot"
  MarketDepth = int 300
  VraxIncludeWeekends = text "false"
  NoTradingSessions = list [1]
    [0] group
      TradingSessionID = text "VRAX"
      TradingSessionSubID = text "PriceServer"
  SettlType = text "H4"
  NoMDEntryTypes = list [5]
    [0] group
      MDEntryType = text "AskOpen"
    [1] group
      MDEntryType = text "AskClose"
    [2] group
      MDEntryType = text "AskHigh"
    [3] group
      MDEntryType = text "AskLow"
    [4] group
      MDEntryType = text "H"
  NoRelatedSym = list [1]
    [0] group
      Symbol = text "EUR/USD"
  VraxTimingInterval = int 5
  VraxStartDate = text "20120305"
  VraxStartTime = text "08:04:09"
  VraxEndDate = text "20120309"
  VraxEndTime = text "17:00:00"
  VraxNoSnapshot = int 300
  ResponseFormat = text "VraxResponse"
)");
}

}  // namespace
