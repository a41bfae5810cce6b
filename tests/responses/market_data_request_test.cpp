/*
 * Market data requests and their rejects are tested in both directions here: objects are filled
 * through setters and their written messages compared, and built messages are read back into
 * objects. The written form is checked as a full dump, so field order and absent fields count as
 * much as values. Reading is checked through the factory and through fill on an object already in
 * use, which shows what a failed or partial read leaves behind. Entry types get tests of their own
 * because a small bit set stands for a longer list of wire texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kwire/IFieldGroupList.h"
#include "kwire/IFixDefs.h"
#include "protocol/fix/FixObjectFactory.h"
#include "protocol/fix/MarketDataRequest.h"
#include "protocol/fix/MarketDataRequestReject.h"
#include "session/base/RefPtr.h"
#include "tests/fix/WireSession.h"
#include "tests/responses/Messages.h"
#include "vexo/date.h"

namespace {

using MarketDataRequests = WireSession;

// The texts of one tag in each group of a list (none when the list is absent).
std::vector<std::string> listTexts(const IFieldGroup* message, const char* listTag, const char* tag) {
    std::vector<std::string> texts;
    IFieldGroupList* list = message->getGroupList(listTag);
    for (size_t i = 0; list && i < list->size(); ++i) {
        const char* text = list->at(i)->getString(tag);
        texts.push_back(text ? text : "<none>");
    }
    return texts;
}

// The defaults matter as a whole: session "VRAX", an "H" entry type although no bits are set, an
// empty symbol list and a count of 300. Dates and response format do not appear because nothing
// was set, and MDUpdateType is missing for a snapshot, unlike in the two subscription dumps below.
TEST_F(MarketDataRequests, ANewRequestWrittenAtOnceAsksForASnapshotOfThreeHundred) {
    CMarketDataRequest request;
    EXPECT_EQ(request.getKind(), KindMarketDataRequest);
    EXPECT_EQ(dumpAndFree(request.toMessage(session())),
              "message MarketDataRequest\n"
              "  MsgType = text \"MarketDataRequest\"\n"
              "  MDReqID = text \"\"\n"
              "  SubscriptionRequestType = text \"Snapshot\"\n"
              "  MarketDepth = int 0\n"
              "  VraxIncludeWeekends = text \"false\"\n"
              "  NoTradingSessions = list [1]\n"
              "    [0] group\n"
              "      TradingSessionID = text \"VRAX\"\n"
              "      TradingSessionSubID = text \"\"\n"
              "  SettlType = text \"\"\n"
              "  NoMDEntryTypes = list [1]\n"
              "    [0] group\n"
              "      MDEntryType = text \"H\"\n"
              "  NoRelatedSym = list [0]\n"
              "  VraxTimingInterval = int 0\n"
              "  VraxNoSnapshot = int 300\n");
    // Without a session there is nothing to build the message with, and the result is null.
    EXPECT_EQ(request.toMessage(nullptr), nullptr);
}

TEST_F(MarketDataRequests, AHistoryRequestIsWrittenFieldByField) {
    auto request = RefPtr<CMarketDataRequest>::share(new CMarketDataRequest());
    request->setMDReqID("MD-1");
    request->setSubscriptionRequestType(SubscriptionSubscribe);
    // A negative depth is passed on unchanged; it is not limited the way the snapshot count is.
    request->setMarketDepth(-2);
    request->setIncludeWeekendData(true);
    request->setTradingSessionID("TS1");
    // Null counts as an empty text here and the field is still written. The settlement type below
    // treats null differently and keeps its earlier value.
    request->setTradingSessionSubID(nullptr);
    // The Bid bit grows into four bar types because the interval is not a tick, while Low stays a
    // single entry. With the closing "H" that makes the six groups expected below.
    request->setMDEntryTypeSet(CMarketDataRequest::EntryBid | CMarketDataRequest::EntryLow);
    request->setSettlType("SP");
    request->setSettlType(nullptr);  // keeps SP
    request->addRelatedSymbol("EUR/USD");
    request->addRelatedSymbol("USD/JPY");
    request->setTimingInterval(PeriodFiveMinutes);
    request->setStartDate(vexo::date(2021, 3, 5, 7, 8, 9).getSerial());
    // A year of three digits shows that the date text is padded to eight characters: 987 is
    // written as "09871231". Each date is split into a date field and a time field.
    request->setEndDate(vexo::date(987, 12, 31, 23, 59, 59).getSerial());
    request->setNoSnapshot(50);
    request->setResponseFormat(IFixDefs::MSGTYPE_VRAXRESPONSE);
    EXPECT_EQ(dumpAndFree(request->toMessage(session())),
              "message MarketDataRequest\n"
              "  MsgType = text \"MarketDataRequest\"\n"
              "  MDReqID = text \"MD-1\"\n"
              "  SubscriptionRequestType = text \"Subscribe\"\n"
              "  MarketDepth = int -2\n"
              "  VraxIncludeWeekends = text \"true\"\n"
              "  MDUpdateType = int 0\n"
              "  NoTradingSessions = list [1]\n"
              "    [0] group\n"
              "      TradingSessionID = text \"TS1\"\n"
              "      TradingSessionSubID = text \"\"\n"
              "  SettlType = text \"SP\"\n"
              "  NoMDEntryTypes = list [6]\n"
              "    [0] group\n"
              "      MDEntryType = text \"BidOpen\"\n"
              "    [1] group\n"
              "      MDEntryType = text \"BidClose\"\n"
              "    [2] group\n"
              "      MDEntryType = text \"BidHigh\"\n"
              "    [3] group\n"
              "      MDEntryType = text \"BidLow\"\n"
              "    [4] group\n"
              "      MDEntryType = text \"Low\"\n"
              "    [5] group\n"
              "      MDEntryType = text \"H\"\n"
              "  NoRelatedSym = list [2]\n"
              "    [0] group\n"
              "      Symbol = text \"EUR/USD\"\n"
              "    [1] group\n"
              "      Symbol = text \"USD/JPY\"\n"
              "  VraxTimingInterval = int 2\n"
              "  VraxStartDate = text \"20210305\"\n"
              "  VraxStartTime = text \"07:08:09\"\n"
              "  VraxEndDate = text \"09871231\"\n"
              "  VraxEndTime = text \"23:59:59\"\n"
              "  VraxNoSnapshot = int 50\n"
              "  ResponseFormat = text \"VraxResponse\"\n");
}

// Bits 1 and 2 stand for bid and ask, 4 and 8 for high and low. For ticks, bid and ask are one
// entry each; for the other periods listed they become open, close, high and low. So set 3 gives 4
// + 4 + 1 = 9 entries by the minute but 2 + 1 = 3 by tick. High and low ignore the period, and "H"
// comes last even for an empty set.
TEST_F(MarketDataRequests, TheEntryTypesFollowTheBitSetAndTheKindOfHistory) {
    const struct {
        int set;
        EPeriod period;
        std::vector<std::string> types;
    } cases[] = {
        {3, PeriodMinute, {"BidOpen", "BidClose", "BidHigh", "BidLow", "AskOpen", "AskClose", "AskHigh", "AskLow", "H"}},
        {3, PeriodTick, {"Bid", "Ask", "H"}},
        {12, PeriodHour, {"High", "Low", "H"}},
        {12, PeriodTick, {"High", "Low", "H"}},
        {2, PeriodCustom, {"AskOpen", "AskClose", "AskHigh", "AskLow", "H"}},
        {0, PeriodDay, {"H"}},
    };
    for (const auto& c : cases) {
        CMarketDataRequest request;
        request.setMDEntryTypeSet(c.set);
        request.setTimingInterval(c.period);
        kwire::OwnedMessage message(request.toMessage(session()));
        // Stops the test before listTexts would follow a null message.
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(listTexts(message.get(), IFixDefs::FLDTAG_NOMDENTRYTYPES, IFixDefs::FLDTAG_MDENTRYTYPE), c.types)
            << "set " << c.set << ", period " << c.period;
    }
}

// Entry types, a symbol, a start date and a response format are all set so that their absence from
// the dump means something: writing ends after the trading session, whatever else the request
// holds.
TEST_F(MarketDataRequests, AnUnsubscribeEndsAfterTheTradingSession) {
    CMarketDataRequest request;
    request.setSubscriptionRequestType(SubscriptionUnsubscribe);
    request.setMDEntryTypeSet(3);
    request.addRelatedSymbol("EUR/USD");
    request.setStartDate(vexo::date(2021, 3, 5).getSerial());
    request.setResponseFormat("fmt");
    EXPECT_EQ(dumpAndFree(request.toMessage(session())),
              "message MarketDataRequest\n"
              "  MsgType = text \"MarketDataRequest\"\n"
              "  MDReqID = text \"\"\n"
              "  SubscriptionRequestType = text \"Unsubscribe\"\n"
              "  MarketDepth = int 0\n"
              "  VraxIncludeWeekends = text \"false\"\n"
              "  MDUpdateType = int 0\n"
              "  NoTradingSessions = list [1]\n"
              "    [0] group\n"
              "      TradingSessionID = text \"VRAX\"\n"
              "      TradingSessionSubID = text \"\"\n");
}

// The setter stores 0 for a count below one, and a stored 0 leaves the field out of the message.
// This differs from a request whose count was never set, which sends 300.
TEST_F(MarketDataRequests, ACountBelowOneIsNotSent) {
    for (int count : {0, -5}) {
        CMarketDataRequest request;
        request.setNoSnapshot(count);
        EXPECT_EQ(request.getNoSnapshot(), 0);
        kwire::OwnedMessage message(request.toMessage(session()));
        EXPECT_EQ(message->getString(IFixDefs::FLDTAG_VRAXNOSNAPSHOT), nullptr);
    }
}

// The values lie on both sides of the known types: -1 is just below them, 3 just above and 1000
// far off. The type has to be checked before it is turned into text, or these would read outside
// the known texts.
TEST_F(MarketDataRequests, ASubscriptionTypeWithoutAWireTextWritesNoMessage) {
    for (int type : {-1, 3, 1000}) {
        CMarketDataRequest request;
        request.setSubscriptionRequestType(static_cast<ESubscriptionRequestType>(type));
        EXPECT_EQ(request.toMessage(session()), nullptr) << type;  // no throw, nothing made
    }
}

// A received market-data request with the fields given, and lists when asked for.
kwire::OwnedMessage receivedRequest(msgs::Texts fields, bool symbols, bool sessions) {
    // The entry types and the interval are present in every message made here, so a test can tell
    // whether they were read or passed over. Only the symbol and session lists can be left out.
    auto message = msgs::message(IFixDefs::MSGTYPE_MARKETDATAREQUEST, fields);
    message->setLong(IFixDefs::FLDTAG_VRAXTIMINGINTERVAL, 5);
    // BidOpen stands for the bid bit and AskHigh for the ask bit, while "H" adds none, so a full
    // read gives 1 + 2 = 3. A single bar type is enough to set its side.
    msgs::attachList(*message, IFixDefs::FLDTAG_NOMDENTRYTYPES,
                     {msgs::texts({{IFixDefs::FLDTAG_MDENTRYTYPE, IFixDefs::MDENTRYTYPE_BIDOPEN}}),
                      msgs::texts({{IFixDefs::FLDTAG_MDENTRYTYPE, IFixDefs::MDENTRYTYPE_ASKHIGH}}),
                      msgs::texts({{IFixDefs::FLDTAG_MDENTRYTYPE, "H"}})});
    if (symbols) {
        // The second group has no symbol at all; it must still count as a symbol and read as an
        // empty text.
        msgs::attachList(*message, IFixDefs::FLDTAG_NORELATEDSYM,
                         {msgs::texts({{IFixDefs::FLDTAG_SYMBOL, "EUR/USD"}}), msgs::texts({})});
    }
    if (sessions) {
        // Two sessions are sent because a request holds just one: the first has to win over
        // "second".
        msgs::attachList(*message, IFixDefs::FLDTAG_NOTRADINGSESSIONS,
                         {msgs::texts({{IFixDefs::FLDTAG_TRADINGSESSIONID, "TS1"}}),
                          msgs::texts({{IFixDefs::FLDTAG_TRADINGSESSIONID, "second"}})});
    }
    return message;
}

TEST_F(MarketDataRequests, AReceivedRequestIsReadBack) {
    auto message = receivedRequest({{IFixDefs::FLDTAG_MDREQID, "MD-2"},
                                    {IFixDefs::FLDTAG_SUBSCRIPTIONREQUESTTYPE, IFixDefs::SUBSCRIPTIONREQUESTTYPE_SUBSCRIBE},
                                    {IFixDefs::FLDTAG_VRAXSTARTDATE, "20210305"},
                                    {IFixDefs::FLDTAG_VRAXSTARTTIME, "07:08:09"},
                                    {IFixDefs::FLDTAG_VRAXENDDATE, "20211305"},
                                    {IFixDefs::FLDTAG_SETTLTYPE, "SP"},
                                    {IFixDefs::FLDTAG_VRAXNOSNAPSHOT, "-3"},
                                    {IFixDefs::FLDTAG_MARKETDEPTH, "4"}},
                                   true, true);
    AFixObject* object = CFixObjectFactory::toObject(message.get());
    auto request = RefPtr<CMarketDataRequest>::share(dynamic_cast<CMarketDataRequest*>(object));
    ASSERT_NE(request, nullptr);
    EXPECT_STREQ(request->getMDReqID(), "MD-2");
    EXPECT_EQ(request->getSubscriptionRequestType(), SubscriptionSubscribe);
    // The interval was sent as the number 5, which is the wire value of the hour period.
    EXPECT_EQ(request->getTimingInterval(), PeriodHour);
    EXPECT_DOUBLE_EQ(request->getStartDate(), vexo::date(2021, 3, 5, 7, 8, 9).getSerial());
    EXPECT_DOUBLE_EQ(request->getEndDate(), 0.0);  // month 13
    EXPECT_STREQ(request->getSettlType(), "SP");
    // The "-3" sent as text ends up as 0, the same limit the setter applies.
    EXPECT_EQ(request->getNoSnapshot(), 0);
    EXPECT_EQ(request->getMarketDepth(), 0);  // not read
    EXPECT_EQ(request->getMDEntryTypeSet(), 3);
    ASSERT_EQ(request->getSymbolCount(), 2);
    EXPECT_STREQ(request->getRelatedSymbol(0), "EUR/USD");
    EXPECT_STREQ(request->getRelatedSymbol(1), "");
    // An index outside the list gives null, on either side. That keeps it apart from the symbol at
    // index 1, which exists but is empty.
    EXPECT_EQ(request->getRelatedSymbol(2), nullptr);
    EXPECT_EQ(request->getRelatedSymbol(-1), nullptr);
    EXPECT_STREQ(request->getTradingSessionID(), "TS1");
    EXPECT_STREQ(request->getTradingSessionSubID(), "");
}

// The same object is filled three times, so each step shows both what the new message sets and
// what remains. Missing symbols are tolerated, with fill still returning true, while missing
// trading sessions make it return false.
TEST_F(MarketDataRequests, ReadingStopsShortOfWhatIsMissing) {
    CMarketDataRequest request;
    request.setResponseFormat("kept");
    auto withoutSymbols = receivedRequest({{IFixDefs::FLDTAG_SUBSCRIPTIONREQUESTTYPE, "Stream"}}, false, true);
    EXPECT_TRUE(request.fill(withoutSymbols.get()));
    EXPECT_EQ(request.getMDEntryTypeSet(), 0);  // entry types are read only with the symbols
    // "Stream" is not a known subscription text, yet it does not make the read fail; the type just
    // becomes unknown.
    EXPECT_EQ(request.getSubscriptionRequestType(), SubscriptionUnknown);
    EXPECT_STREQ(request.getResponseFormat(), "kept");
    EXPECT_EQ(request.toMessage(session()), nullptr);  // -1 has no wire text

    // The symbols are present this time, so the missing session list alone causes the refusal.
    auto withoutSessions = receivedRequest({{IFixDefs::FLDTAG_MDREQID, "MD-3"}}, true, false);
    EXPECT_FALSE(request.fill(withoutSessions.get()));
    EXPECT_STREQ(request.getMDReqID(), "MD-3");  // what was read before stays
    EXPECT_EQ(request.getSubscriptionRequestType(), SubscriptionUnknown);
    // The factory gives no object for the same message, so a half-read request does not reach its
    // caller.
    EXPECT_EQ(CFixObjectFactory::toObject(withoutSessions.get()), nullptr);
    // A null message is refused as well, but the object does not keep its old contents: it returns
    // to the defaults of a new request, with no id or symbols, session "VRAX" and a count of 300.
    EXPECT_FALSE(request.fill(nullptr));
    EXPECT_STREQ(request.getMDReqID(), "");
    EXPECT_EQ(request.getSymbolCount(), 0);
    EXPECT_STREQ(request.getTradingSessionID(), "VRAX");
    EXPECT_EQ(request.getNoSnapshot(), 300);
}

// Bits add up over the calls and are not cleared between them. BidClose gives 1 and High gives 4,
// which makes 5; "H", null and the lower-case "bid" change nothing. AskLow then adds 2 and Low
// adds 8, for 15.
TEST_F(MarketDataRequests, EntryTypeTextsCollectTheirBits) {
    CMarketDataRequest request;
    for (const char* type : {IFixDefs::MDENTRYTYPE_BIDCLOSE, IFixDefs::MDENTRYTYPE_HIGH, "H", static_cast<const char*>(nullptr), "bid"}) {
        request.collectMDEntryTypeSet(type);
    }
    EXPECT_EQ(request.getMDEntryTypeSet(), 5);
    request.collectMDEntryTypeSet(IFixDefs::MDENTRYTYPE_ASKLOW);
    request.collectMDEntryTypeSet(IFixDefs::MDENTRYTYPE_LOW);
    EXPECT_EQ(request.getMDEntryTypeSet(), 15);
}

TEST_F(MarketDataRequests, ARejectIsWrittenAndReadWithItsReasonText) {
    // The order has to match the numeric values of EReqRejReason, because the loop below casts its
    // index to the enum and expects the text at that index.
    const char* reasons[] = {IFixDefs::MDREQREJREASON_UNKNOWNSYMBOL, IFixDefs::MDREQREJREASON_DUPLICATEDMDREQID,
                             IFixDefs::MDREQREJREASON_PERMISSIONS, IFixDefs::MDREQREJREASON_SUBSCRIPTIONREQUESTTYPE,
                             IFixDefs::MDREQREJREASON_MDENTRYTYPE, IFixDefs::MDREQREJREASON_TRADINGSESSIONID,
                             IFixDefs::MDREQREJREASON_UNSUPPORTEDSCOPE};
    // The null text becomes an empty one, and the Text field is still written.
    CMarketDataRequestReject reject("MD-4", RejectPermissions, nullptr);
    EXPECT_EQ(reject.getKind(), KindMarketDataRequestReject);
    EXPECT_EQ(dumpAndFree(reject.toMessage(session())),
              "message MarketDataRequestReject\n"
              "  MsgType = text \"MarketDataRequestReject\"\n"
              "  MDReqID = text \"MD-4\"\n"
              "  MDReqRejReason = text \"Permissions\"\n"
              "  Text = text \"\"\n");
    for (int reason = 0; reason < 7; ++reason) {
        reject.setMDReqRejReason(static_cast<EReqRejReason>(reason));
        reject.setText("why");
        kwire::OwnedMessage written(reject.toMessage(session()));
        // Reading back the message just written checks both directions with one set of values; the
        // comparison with the reasons table keeps two matching mistakes from cancelling out.
        auto read = RefPtr<CMarketDataRequestReject>::share(
            dynamic_cast<CMarketDataRequestReject*>(CFixObjectFactory::toObject(written.get())));
        ASSERT_NE(read, nullptr);
        EXPECT_STREQ(written->getString(IFixDefs::FLDTAG_MDREQREJREASON), reasons[reason]);
        EXPECT_EQ(read->getMDReqRejReason(), reason);
        EXPECT_STREQ(read->getMDReqID(), "MD-4");
        EXPECT_STREQ(read->getText(), "why");
    }
    // One value below and one above the range 0 to 6: a reason without a wire text gives no
    // message.
    for (int reason : {-1, 7}) {
        reject.setMDReqRejReason(static_cast<EReqRejReason>(reason));
        EXPECT_EQ(reject.toMessage(session()), nullptr) << reason;
    }

    auto unknown = msgs::message(IFixDefs::MSGTYPE_MARKETDATAREQUESTREJECT,
                                 {{IFixDefs::FLDTAG_MDREQREJREASON, "Weather"}});
    // An unknown reason does not fail the read. Fields missing from the message are emptied, so
    // the "MD-4" and "why" left from the loop must not survive.
    EXPECT_TRUE(reject.fill(unknown.get()));
    EXPECT_EQ(reject.getMDReqRejReason(), RejectReasonUnknown);
    EXPECT_STREQ(reject.getMDReqID(), "");
    EXPECT_STREQ(reject.getText(), "");
    // Unlike the request, a reject accepts a null message: fill returns true and the reason goes
    // back to unknown symbol.
    EXPECT_TRUE(reject.fill(nullptr));
    EXPECT_EQ(reject.getMDReqRejReason(), RejectUnknownSymbol);
    // Null given to the setters has to read back as an empty string, so that callers of the
    // getters never receive a null pointer from it.
    reject.setMDReqID(nullptr);
    reject.setText(nullptr);
    EXPECT_STREQ(reject.getMDReqID(), "");
    EXPECT_STREQ(reject.getText(), "");
}

}  // namespace
