/*
 * Checks how request objects become wire messages. CZMOXTradeSessionRequest writes parameters as a
 * list of name and value groups, CTradeSessionRequestBatch embeds such requests in one message,
 * CRTMPTradeSessionRequest sends a single XML element as text, and CVRAXCommand passes the work on
 * to a batch or request it was given. Writing can change the object: a missing request id is drawn
 * and kept, and a batch takes over the command of its first written member. The tests therefore
 * read ids after toMessage, and compare the shared id counters before and after.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kwire/Diagnostics.h"
#include "kwire/IFieldGroupList.h"
#include "kwire/IFixDefs.h"
#include "kwire/IMessage.h"
#include "kwire/Owned.h"
#include "protocol/fix/RTMPTradeSessionRequest.h"
#include "protocol/fix/TradeSessionRequestBatch.h"
#include "protocol/fix/VRAXCommand.h"
#include "session/base/RefPtr.h"
#include "tests/fix/ThrowsBound.h"
#include "tests/fix/WireSession.h"
#include "vexo/BoundException.h"

namespace {

// Well-formed parties text, the default for moxRequest, so a request gets a Parties entry unless a
// test passes something else.
constexpr const char* kParties = "[broker.example,C,13,zel2,4]";

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Builds a request whose one reference is held by the returned pointer. An empty id leaves the
// request to draw its own on writing, and the parameters are set in the order given, which is the
// order in which they are sent.
RefPtr<CZMOXTradeSessionRequest> moxRequest(const char* id, int rid, const Pairs& params,
                                            const char* parties = kParties) {
    auto request = RefPtr<CZMOXTradeSessionRequest>::share(new CZMOXTradeSessionRequest());
    request->setRequestID(id);
    request->setRID(rid);
    request->setParties(parties);
    for (const auto& [name, value] : params) {
        request->setParameter(name.c_str(), value.c_str());
    }
    return request;
}

// The FLDTAG_VRAXNOPARAM entries of a message as (name, value) pairs.
Pairs paramsOf(const IFieldGroup* message) {
    Pairs pairs;
    // A null message or one without the list gives no pairs, so the caller's comparison fails
    // instead of the helper crashing.
    IFieldGroupList* list = message ? message->getGroupList(IFixDefs::FLDTAG_VRAXNOPARAM) : nullptr;
    for (size_t i = 0; list && i < list->size(); ++i) {
        const IFieldGroup* group = list->at(i);
        // Each entry must carry both fields: getString answers null for an absent field, and a
        // std::string cannot be built from null.
        pairs.emplace_back(group->getString(IFixDefs::FLDTAG_VRAXPARAMNAME),
                           group->getString(IFixDefs::FLDTAG_VRAXPARAMVALUE));
    }
    return pairs;
}

using MoxRequests = WireSession;

// The request's own parameters come first, in the order they were set, followed by the added QID,
// QTXT and Parties entries: three and three make the list of six. QID repeats the request id that
// TestReqID carries.
TEST_F(MoxRequests, ARequestIsWrittenFieldByFieldWithItsParametersQidQuoteTextAndParties) {
    auto request = moxRequest("Q-100", 34, {{"AcctID", "123"}, {"Quantity", "1000"}, {"BuySell", "B"}});
    EXPECT_EQ(dumpAndFree(request->toMessage(session())),
              "message VraxRequest\n"
              "  MsgType = text \"VraxRequest\"\n"
              "  TradingSessionID = text \"VRAX\"\n"
              "  TradingSessionSubID = text \"D1\"\n"
              "  TestReqID = text \"Q-100\"\n"
              "  VraxCommandID = text \"34\"\n"
              "  VraxNoParam = list [6]\n"
              "    [0] group\n"
              "      VraxParamName = text \"AcctID\"\n"
              "      VraxParamValue = text \"123\"\n"
              "    [1] group\n"
              "      VraxParamName = text \"Quantity\"\n"
              "      VraxParamValue = text \"1000\"\n"
              "    [2] group\n"
              "      VraxParamName = text \"BuySell\"\n"
              "      VraxParamValue = text \"B\"\n"
              "    [3] group\n"
              "      VraxParamName = text \"QID\"\n"
              "      VraxParamValue = text \"Q-100\"\n"
              "    [4] group\n"
              "      VraxParamName = text \"QTXT\"\n"
              "      VraxParamValue = text \"ZQRM\"\n"
              "    [5] group\n"
              "      VraxParamName = text \"Parties\"\n"
              "      VraxParamValue = text \"[broker.example,C,13,zel2,4]\"\n");
}

// Any parameter named QTXT, in whatever case, stops the default "ZQRM" from being added. Its own
// value is sent in its place, except that "!=" means no quote text at all, so {QTXT "!=", Rate
// "1.5"} sends Rate, QID and Parties only. Parties text is sent unchanged if the parser accepts
// it, which is why two blanks go out while an empty string does not.
TEST_F(MoxRequests, TheFirstQuoteTextDecidesAndPartiesAreSentOnlyWhenWellFormed) {
    const struct {
        const char* what;
        Pairs params;
        const char* parties;
        Pairs sent;
    } cases[] = {
        {"no parameters", {}, kParties, {{"QID", "Q1"}, {"QTXT", "ZQRM"}, {"Parties", kParties}}},
        {"a first QTXT of != is left out and no default follows",
         {{"QTXT", "!="}, {"Rate", "1.5"}}, kParties, {{"Rate", "1.5"}, {"QID", "Q1"}, {"Parties", kParties}}},
        {"a lower-case qtxt is sent with its own value", {{"qtxt", "mine"}}, kParties,
         {{"qtxt", "mine"}, {"QID", "Q1"}, {"Parties", kParties}}},
        {"a custom QTXT stays in its place", {{"OfferID", "9"}, {"QTXT", "order-7"}}, kParties,
         {{"OfferID", "9"}, {"QTXT", "order-7"}, {"QID", "Q1"}, {"Parties", kParties}}},
        {"names differing in case make one entry with the later value",
         {{"Rate", "1"}, {"RATE", "2"}}, kParties, {{"Rate", "2"}, {"QID", "Q1"}, {"QTXT", "ZQRM"}, {"Parties", kParties}}},
        {"empty parties are not sent", {}, "", {{"QID", "Q1"}, {"QTXT", "ZQRM"}}},
        {"ill-formed parties are not sent", {}, "broker,C,13", {{"QID", "Q1"}, {"QTXT", "ZQRM"}}},
        {"blank parties are sent as they are", {}, "  ", {{"QID", "Q1"}, {"QTXT", "ZQRM"}, {"Parties", "  "}}},
    };
    for (const auto& c : cases) {
        auto request = moxRequest("Q1", 19, c.params, c.parties);
        kwire::OwnedMessage message(request->toMessage(session()));
        // The pairs are compared as a vector, so the order of the entries is tested along with
        // their contents.
        EXPECT_EQ(paramsOf(message.get()), c.sent) << c.what;
    }
}

// The first toMessage draws an id and stores it in the request, and the second one reuses it. The
// id must reach both TestReqID and the QID parameter, or an answer could not be matched to the
// request by either.
TEST_F(MoxRequests, ARequestWithoutAnIdDrawsOneOnceAndKeepsIt) {
    // The counters also move in other tests of the same run, so only differences are meaningful.
    const kwire::RequestIdCounts before = kwire::requestIdCounts();
    auto request = moxRequest("", 46, {});
    kwire::OwnedMessage first(request->toMessage(session()));
    // Copied into a string, so that the second message is compared with the id as it was after the
    // first.
    const std::string id = request->getRequestID();
    ASSERT_FALSE(id.empty());
    EXPECT_STREQ(first->getString(IFixDefs::FLDTAG_TESTREQID), id.c_str());
    EXPECT_EQ(paramsOf(first.get())[0], (std::pair<std::string, std::string>("QID", id)));
    kwire::OwnedMessage second(request->toMessage(session()));
    EXPECT_STREQ(second->getString(IFixDefs::FLDTAG_TESTREQID), id.c_str());
    const kwire::RequestIdCounts after = kwire::requestIdCounts();
    // Two messages but one id: a single allocation, matched by a single free through freePointer.
    EXPECT_EQ(after.allocated - before.allocated, 1);
    EXPECT_EQ(after.freedByFreePointer - before.freedByFreePointer, 1);
}

// The session is tested before an id is drawn. Otherwise a failed attempt would use up an id and
// leave the request changed.
TEST_F(MoxRequests, WithoutATradingSessionOrSessionNothingIsWrittenAndNoIdDrawn) {
    const int64_t allocated = kwire::requestIdCounts().allocated;
    auto request = moxRequest("", 46, {});
    auto batch = RefPtr<CTradeSessionRequestBatch>::share(new CTradeSessionRequestBatch());
    // The batch needs a member here, because an empty one gives null with any session and would
    // prove nothing.
    batch->addRequest(request.get());
    EXPECT_EQ(request->toMessage(sessionWithoutTradingSession()), nullptr);
    EXPECT_EQ(batch->toMessage(sessionWithoutTradingSession()), nullptr);
    EXPECT_EQ(request->toMessage(nullptr), nullptr);
    EXPECT_EQ(batch->toMessage(nullptr), nullptr);
    EXPECT_EQ(kwire::requestIdCounts().allocated, allocated);
    EXPECT_STREQ(request->getRequestID(), "");
}

// Setting "acctid" after "AcctID" changes the value of the existing entry but keeps its position
// and first spelling, so the two names count as one and Rate is at index 1.
TEST_F(MoxRequests, ParametersAreFoundWithoutRegardToCaseAndIndexesAreTested) {
    auto request = moxRequest("Q1", 19, {{"AcctID", "1"}, {"acctid", "2"}, {"Rate", "1.5"}});
    EXPECT_EQ(request->getParamCount(), 2);
    EXPECT_STREQ(request->getParamName(0), "AcctID");
    EXPECT_STREQ(request->getParamValue(0), "2");
    EXPECT_EQ(request->getParameter("ACCTID"), "2");
    // A name that was never set reads as empty text, whereas an index out of range throws.
    EXPECT_EQ(request->getParameter("Missing"), "");
    EXPECT_EQ(request->getParameters(), (std::map<std::string, std::string>{{"AcctID", "2"}, {"Rate", "1.5"}}));
    // Both ends are tried: 2 equals the count and is the first index past the end, and -1 lies
    // below the range.
    EXPECT_TRUE(throwsBound([&] { request->getParamName(2); }));
    EXPECT_TRUE(throwsBound([&] { request->getParamValue(-1); }));
    EXPECT_EQ(request->getKind(), KindTradeSessionRequest);
    EXPECT_EQ(request->getMessageProtocol(), ProtocolMOX);
    EXPECT_FALSE(request->isBatch());
    EXPECT_TRUE(request->fill(nullptr));
}

using RequestBatches = WireSession;

// Members are written as complete requests in the order they were added. Each but the last carries
// continuous flag 1, and the last carries 2, which closes the batch. The batch's id goes into both
// TestReqID and MDReqID.
TEST_F(RequestBatches, ABatchEmbedsItsMembersWithContinuousFlagsAndTakesTheFirstCommand) {
    auto batch = RefPtr<CTradeSessionRequestBatch>::share(new CTradeSessionRequestBatch());
    batch->setRequestID("B-1");
    // This command does not reach the wire: the first member's 34 takes its place.
    batch->setRID(131);
    batch->setParameter("Ignored", "x");  // a batch writes neither its parameters nor its parties
    batch->setParties(kParties);
    // Empty parties keep the dump short: M1 has one parameter plus QID and QTXT, three entries,
    // and the others have two.
    auto m1 = moxRequest("M1", 34, {{"Quantity", "1000"}}, "");
    auto m2 = moxRequest("M2", 20, {}, "");
    auto m3 = moxRequest("M3", 19, {}, "");
    // addRequests takes an array of base class pointers and a count, hence AFixObject and not the
    // concrete class.
    AFixObject* members[] = {m1.get(), m2.get(), m3.get()};
    batch->addRequests(members, 3);
    EXPECT_EQ(dumpAndFree(batch->toMessage(session())),
              "message VraxRequestBatch\n"
              "  MsgType = text \"VraxRequestBatch\"\n"
              "  TestReqID = text \"B-1\"\n"
              "  MDReqID = text \"B-1\"\n"
              "  TradingSessionID = text \"VRAX\"\n"
              "  TradingSessionSubID = text \"D1\"\n"
              "  BatchRequestBatchResponse = int 0\n"
              "  VraxCommandID = text \"34\"\n"
              "  EmbMsg = list [3]\n"
              "    [0] message VraxRequest\n"
              "      MsgType = text \"VraxRequest\"\n"
              "      TradingSessionID = text \"VRAX\"\n"
              "      TradingSessionSubID = text \"D1\"\n"
              "      TestReqID = text \"M1\"\n"
              "      VraxCommandID = text \"34\"\n"
              "      VraxNoParam = list [3]\n"
              "        [0] group\n"
              "          VraxParamName = text \"Quantity\"\n"
              "          VraxParamValue = text \"1000\"\n"
              "        [1] group\n"
              "          VraxParamName = text \"QID\"\n"
              "          VraxParamValue = text \"M1\"\n"
              "        [2] group\n"
              "          VraxParamName = text \"QTXT\"\n"
              "          VraxParamValue = text \"ZQRM\"\n"
              "      VraxContinuousFlag = int 1\n"
              "    [1] message VraxRequest\n"
              "      MsgType = text \"VraxRequest\"\n"
              "      TradingSessionID = text \"VRAX\"\n"
              "      TradingSessionSubID = text \"D1\"\n"
              "      TestReqID = text \"M2\"\n"
              "      VraxCommandID = text \"20\"\n"
              "      VraxNoParam = list [2]\n"
              "        [0] group\n"
              "          VraxParamName = text \"QID\"\n"
              "          VraxParamValue = text \"M2\"\n"
              "        [1] group\n"
              "          VraxParamName = text \"QTXT\"\n"
              "          VraxParamValue = text \"ZQRM\"\n"
              "      VraxContinuousFlag = int 1\n"
              "    [2] message VraxRequest\n"
              "      MsgType = text \"VraxRequest\"\n"
              "      TradingSessionID = text \"VRAX\"\n"
              "      TradingSessionSubID = text \"D1\"\n"
              "      TestReqID = text \"M3\"\n"
              "      VraxCommandID = text \"19\"\n"
              "      VraxNoParam = list [2]\n"
              "        [0] group\n"
              "          VraxParamName = text \"QID\"\n"
              "          VraxParamValue = text \"M3\"\n"
              "        [1] group\n"
              "          VraxParamName = text \"QTXT\"\n"
              "          VraxParamValue = text \"ZQRM\"\n"
              "      VraxContinuousFlag = int 2\n"
              "  RefMsgType = text \"VraxRequest\"\n");
    // Writing has also changed the batch itself, from 131 to the command of its first member.
    EXPECT_EQ(batch->getRID(), 34);
}

// A single member is both first and last and gets the end flag alone. The contingency type is
// written only when positive, so 0 and -1 leave the field out, while the batch response field is
// present in each case as 0 or 1.
TEST_F(RequestBatches, FlagsAndOptionalFieldsFollowTheBatch) {
    const struct {
        int members;
        int contingencyType;
        bool batchResponse;
        std::vector<int> flags;
    } cases[] = {
        {1, 0, false, {IFixDefs::VRAXCONTINUOUS_END}},
        {2, 2, true, {IFixDefs::VRAXCONTINUOUS_PACKET, IFixDefs::VRAXCONTINUOUS_END}},
        {3, -1, false, {IFixDefs::VRAXCONTINUOUS_PACKET, IFixDefs::VRAXCONTINUOUS_PACKET, IFixDefs::VRAXCONTINUOUS_END}},
    };
    for (const auto& c : cases) {
        auto batch = RefPtr<CTradeSessionRequestBatch>::share(new CTradeSessionRequestBatch());
        batch->setContingencyType(c.contingencyType);
        batch->setBatchResponseRequired(c.batchResponse);
        // Keeps the members within reach, so that their ids can be read once writing has drawn
        // them.
        std::vector<RefPtr<CZMOXTradeSessionRequest>> members;
        for (int i = 0; i < c.members; ++i) {
            members.push_back(moxRequest("", 34 + i, {}));
            batch->addRequest(members.back().get());
        }
        kwire::OwnedMessage message(batch->toMessage(session()));
        ASSERT_NE(message, nullptr);
        // No id was set, so this one was drawn during toMessage. Reading it before the call would
        // give an empty string.
        EXPECT_STREQ(message->getString(IFixDefs::FLDTAG_TESTREQID), batch->getRequestID());
        EXPECT_STREQ(message->getString(IFixDefs::FLDTAG_MDREQID), batch->getRequestID());
        EXPECT_EQ(message->getInt(IFixDefs::FLDTAG_BATCHREQUEST_BATCHRESPONSE), c.batchResponse ? 1 : 0);
        if (c.contingencyType > 0) {
            EXPECT_EQ(message->getInt(IFixDefs::FLDTAG_CONTINGENCYTYPE), c.contingencyType);
        } else {
            // Read as text because null tells an absent field from one that holds 0 or -1.
            EXPECT_EQ(message->getString(IFixDefs::FLDTAG_CONTINGENCYTYPE), nullptr);
        }
        IFieldGroupList* embedded = message->getGroupList(IFixDefs::FLDTAG_EMBMSG);
        // Stops the test on a wrong size, since the loop below uses the same index for the
        // embedded messages, the flags and the members.
        ASSERT_EQ(embedded->size(), c.flags.size());
        for (size_t i = 0; i < c.flags.size(); ++i) {
            const IFieldGroup* member = embedded->at(i);
            EXPECT_EQ(member->getInt(IFixDefs::FLDTAG_VRAXCONTINUOUSFLAG), c.flags[i]) << i;
            // each member drew its own id
            EXPECT_STREQ(member->getString(IFixDefs::FLDTAG_TESTREQID), members[i]->getRequestID());
            EXPECT_STRNE(members[i]->getRequestID(), batch->getRequestID());
        }
    }
}

// Members that are not CZMOXTradeSessionRequest objects are skipped on writing, though they can be
// added. With such a member at both ends, the command must come from the first one written (70,
// not the XML request's), and the end flag must go to M2. Deciding it by position among the four
// entries would leave the message without an end flag.
TEST_F(RequestBatches, MembersOfAnotherClassArePassedOverAndTheEndFlagStaysOnTheLastWritten) {
    auto batch = RefPtr<CTradeSessionRequestBatch>::share(new CTradeSessionRequestBatch());
    auto xml = RefPtr<CRTMPTradeSessionRequest>::share(new CRTMPTradeSessionRequest());
    auto first = moxRequest("M1", 70, {});
    auto last = moxRequest("M2", 44, {});
    batch->addRequest(xml.get());
    batch->addRequest(first.get());
    batch->addRequest(last.get());
    batch->addRequest(xml.get());
    kwire::OwnedMessage message(batch->toMessage(session()));
    ASSERT_NE(message, nullptr);
    EXPECT_STREQ(message->getString(IFixDefs::FLDTAG_VRAXCOMMANDID), "70");
    IFieldGroupList* embedded = message->getGroupList(IFixDefs::FLDTAG_EMBMSG);
    ASSERT_EQ(embedded->size(), 2u);
    EXPECT_EQ(embedded->at(0)->getInt(IFixDefs::FLDTAG_VRAXCONTINUOUSFLAG), IFixDefs::VRAXCONTINUOUS_PACKET);
    EXPECT_EQ(embedded->at(1)->getInt(IFixDefs::FLDTAG_VRAXCONTINUOUSFLAG), IFixDefs::VRAXCONTINUOUS_END);
}

// An empty batch gives null before drawing an id. Null members, a null array and a count of 0 add
// nothing, so after five kinds of call only the one real member is counted.
TEST_F(RequestBatches, AnEmptyBatchWritesNothingAndMembersAreHeldByReference) {
    const int64_t allocated = kwire::requestIdCounts().allocated;
    auto batch = RefPtr<CTradeSessionRequestBatch>::share(new CTradeSessionRequestBatch());
    EXPECT_EQ(batch->toMessage(session()), nullptr);
    EXPECT_EQ(kwire::requestIdCounts().allocated, allocated);
    EXPECT_EQ(batch->getKind(), KindTradeSessionRequestBatch);
    EXPECT_TRUE(batch->isBatch());

    auto member = moxRequest("M1", 34, {});
    batch->addRequest(member.get());
    batch->addRequest(nullptr);
    batch->addRequests(nullptr, 3);
    AFixObject* none[] = {member.get()};
    batch->addRequests(none, 0);
    ASSERT_EQ(batch->getRequestCount(), 1);
    EXPECT_EQ(batch->getRequest(0), member.get());
    // With one member, index 1 is the first past the end.
    EXPECT_TRUE(throwsBound([&] { batch->getRequest(1); }));
    // addRef answers the new count, which makes it a way to read the count. The release that
    // follows gives back the extra reference, so the next reading is not shifted.
    EXPECT_EQ(member->addRef(), 3);  // the test's, the batch's and this one
    member->release();
    batch->clearRequests();
    EXPECT_EQ(batch->getRequestCount(), 0);
    // clearRequests has released the batch's reference: one fewer than the 3 above, with the
    // member kept alive by the test's own pointer.
    EXPECT_EQ(member->addRef(), 2);
    member->release();
}

using RtmpRequests = WireSession;

// Attributes come in ascending byte order of their names, whatever order they were set in, and
// Parties follows them at the end, even when empty. Values are escaped, so the quote in X"
// Type="Evil becomes &quot; and the text stays inside one attribute. Tabs and line ends are
// written as character references because an XML parser turns literal ones in an attribute into
// blanks.
TEST_F(RtmpRequests, TheElementIsExactTextWithSortedEscapedAttributes) {
    const struct {
        const char* what;
        const char* name;
        Pairs params;
        const char* parties;
        const char* xml;
    } cases[] = {
        {"a command request", "GetSystemRules", {{"RequestId", "R"}, {"SessionId", "S"}, {"Type", "MSG"}}, "",
         "<GetSystemRules RequestId=\"R\" SessionId=\"S\" Type=\"MSG\" Parties=\"\" />"},
        {"the initialisation", "SessionInitMsg", {{"SessionId", "S"}}, "",
         "<SessionInitMsg SessionId=\"S\" Parties=\"\" />"},
        {"names in ascending byte order", "GetPriceHistory",
         {{"Type", "t"}, {"SessionId", "s"}, {"RespFmt", "amf3"}, {"RequestId", "r"}, {"Instrument", "EUR/USD"}}, "",
         "<GetPriceHistory Instrument=\"EUR/USD\" RequestId=\"r\" RespFmt=\"amf3\" SessionId=\"s\" Type=\"t\" "
         "Parties=\"\" />"},
        {"a value cannot add attributes", "GetPriceHistory", {{"Instrument", "X\" Type=\"Evil"}}, "",
         "<GetPriceHistory Instrument=\"X&quot; Type=&quot;Evil\" Parties=\"\" />"},
        {"a value cannot add elements", "SubscrList", {{"Instrument", "<a>&'b'</a>"}}, "",
         "<SubscrList Instrument=\"&lt;a&gt;&amp;&apos;b&apos;&lt;/a&gt;\" Parties=\"\" />"},
        {"tab, line feed and carriage return as references", "SubscrList",
         {{"Instrument", "EUR\tUSD\r\nx"}}, "",
         "<SubscrList Instrument=\"EUR&#9;USD&#13;&#10;x\" Parties=\"\" />"},
        {"parties are a value too", "SubscrList", {}, "[a,\"b\",c]",
         "<SubscrList Parties=\"[a,&quot;b&quot;,c]\" />"},
    };
    for (const auto& c : cases) {
        // A new request for each case, because the built text is kept and would carry over into
        // the next one.
        CRTMPTradeSessionRequest request;
        request.setName(c.name);
        request.setParties(c.parties);
        for (const auto& [name, value] : c.params) {
            request.setParameter(name.c_str(), value.c_str());
        }
        EXPECT_STREQ(request.getXML(), c.xml) << c.what;
    }
}

// getXML builds the text once and answers the kept copy until setName or setParameter drops it.
TEST_F(RtmpRequests, TheTextIsKeptUntilTheNameOrAParameterChanges) {
    CRTMPTradeSessionRequest request;
    request.setName("GetSystemRules");
    request.setRequestID("R7");
    EXPECT_STREQ(request.getRequestID(), "R7");
    // The request id has no storage of its own to the caller's eye: setting it also makes it
    // readable as the RequestId parameter, and so it appears in the element.
    EXPECT_EQ(request.getParameter("RequestId"), "R7");
    EXPECT_STREQ(request.getXML(), "<GetSystemRules RequestId=\"R7\" Parties=\"\" />");
    // Neither the parties nor the method name drops the kept text. The new parties show only once
    // setParameter below forces a rebuild, so they must be set before the first getXML to be sure
    // of being sent.
    request.setParties("[a,b,c]");
    request.setMethodName("Other");
    EXPECT_STREQ(request.getXML(), "<GetSystemRules RequestId=\"R7\" Parties=\"\" />");
    request.setParameter("Type", "MSG");
    EXPECT_STREQ(request.getXML(), "<GetSystemRules RequestId=\"R7\" Type=\"MSG\" Parties=\"[a,b,c]\" />");
    request.setName("SubscrList");
    EXPECT_STREQ(request.getXML(), "<SubscrList RequestId=\"R7\" Type=\"MSG\" Parties=\"[a,b,c]\" />");
    EXPECT_EQ(request.getParameter("type"), "");  // exact names
    // RequestId and Type. The failed lookup of "type" just before has not added an entry.
    EXPECT_EQ(request.getParameters().size(), 2u);
    std::string text = "<X ";
    // Appends to the text already there and ends with a blank, ready for the next attribute or the
    // closing "/>".
    CRTMPTradeSessionRequest::appendParam(text, "A", "1&2");
    EXPECT_EQ(text, "<X A=\"1&amp;2\" ");
}

// Without a method name the command field falls back to "Send". The backslashes in the expected
// text come from the dump, which escapes quotes; the field itself holds the element as getXML
// gives it.
TEST_F(RtmpRequests, TheMessageCarriesTheTextAndTheMethodName) {
    auto request = RefPtr<CRTMPTradeSessionRequest>::share(new CRTMPTradeSessionRequest());
    request->setName("GetSystemRules");
    request->setParameter("Type", "MSG");
    EXPECT_EQ(request->getKind(), KindTradeSessionRequest);
    EXPECT_EQ(request->getMessageProtocol(), ProtocolRTMP);
    EXPECT_EQ(dumpAndFree(request->toMessage(session())),
              "message VraxXmlMessage\n"
              "  MsgType = text \"VraxXmlMessage\"\n"
              "  Text = text \"<GetSystemRules Type=\\\"MSG\\\" Parties=\\\"\\\" />\"\n"
              "  VraxCommandID = text \"Send\"\n");

    auto chart = RefPtr<CRTMPChartSessionRequest>::share(new CRTMPChartSessionRequest());
    chart->setName("GetPriceHistory");
    chart->setMethodName("GetPriceHistory");
    EXPECT_EQ(chart->getKind(), KindRTMPChartSessionRequest);
    // An XML request needs a session but no trading session, unlike the parameter requests above,
    // which give null here.
    kwire::OwnedMessage message(chart->toMessage(sessionWithoutTradingSession()));
    ASSERT_NE(message, nullptr);
    EXPECT_STREQ(message->getString(IFixDefs::FLDTAG_VRAXCOMMANDID), "GetPriceHistory");
    EXPECT_EQ(chart->toMessage(nullptr), nullptr);
}

using Commands = WireSession;

// The command holds a batch and a request side by side, and writes the batch when both are set.
// After each write its TestReqID is that of the object that was written.
TEST_F(Commands, ACommandSendsTheBatchBeforeTheRequestAndKeepsTheDelegatesId) {
    auto request = moxRequest("Q-1", 34, {});
    auto member = moxRequest("M-1", 34, {});
    auto batch = RefPtr<CTradeSessionRequestBatch>::share(new CTradeSessionRequestBatch());
    batch->addRequest(member.get());

    // Declared after the request and the batch, so it is destroyed before the objects whose raw
    // pointers it is given.
    CVRAXCommand command;
    EXPECT_EQ(command.getKind(), KindVRAXCommand);
    EXPECT_EQ(command.toMessage(session()), nullptr);  // nothing wrapped
    command.setRequest(request.get());
    EXPECT_EQ(command.toMessage(nullptr), nullptr);
    command.setBatch(batch.get());
    kwire::OwnedMessage message(command.toMessage(session()));
    ASSERT_NE(message, nullptr);
    EXPECT_STREQ(message->getMessageType(), IFixDefs::MSGTYPE_VRAXREQUESTBATCH);
    EXPECT_STRNE(command.getTestReqID(), "");
    EXPECT_STREQ(command.getTestReqID(), batch->getRequestID());  // drawn by the batch

    // Taking the batch away lets the request through again, and the next write replaces the
    // batch's id with "Q-1".
    command.setBatch(nullptr);
    kwire::OwnedMessage single(command.toMessage(session()));
    EXPECT_STREQ(single->getMessageType(), IFixDefs::MSGTYPE_VRAXREQUEST);
    EXPECT_STREQ(command.getTestReqID(), "Q-1");
    // A command cannot be filled from a message, whereas fill on a parameter request reports
    // success even for null.
    EXPECT_FALSE(command.fill(single.get()));
}

}  // namespace
