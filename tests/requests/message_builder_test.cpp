/*
 * Turns request trees into outgoing messages and checks the outcome: a lone command becomes one
 * VraxRequest, a tree of commands a flat batch, an RTMP request one XML element in a text field,
 * and unusable input null. Requests are held by RefPtr while their raw pointers go, with the
 * fixture's session, to IMessageBuilder::create; convert is called directly where the object
 * before the message matters. Reference counts are read afterwards to show that the builder keeps
 * nothing. The PartiesString tests use PartyLiaison alone. Its broker id is static, so a test that
 * changes it must put the default back for the others.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kwire/IFieldGroupList.h"
#include "kwire/IFixDefs.h"
#include "kwire/IMessage.h"
#include "kwire/Owned.h"
#include "protocol/MessageBuilder.h"
#include "protocol/PartyLiaison.h"
#include "protocol/fix/RTMPTradeSessionRequest.h"
#include "protocol/fix/TradeSessionRequestBatch.h"
#include "session/base/RefPtr.h"
#include "session/requests/CommandRequest.h"
#include "session/requests/FixRequest.h"
#include "session/requests/RTMPInitRequest.h"
#include "tests/fix/WireSession.h"
#include "vexo/BoundException.h"

namespace {

// The returned RefPtr takes over the reference that new gives, so it is the sole owner. Parameters
// go in as listed, an order the expected dumps rely on.
RefPtr<CommandRequest> command(const char* id, int rid, std::vector<std::pair<const char*, const char*>> params = {}) {
    auto request = RefPtr<CommandRequest>::adopt(new CommandRequest(id, rid));
    for (const auto& [name, value] : params) {
        request->addParam(name, value);
    }
    return request;
}

// A command whose child at index 0 reads as missing, as a foreign or damaged tree might.
class WithMissingChild : public CommandRequest {
public:
    using CommandRequest::CommandRequest;
    // getChildrenCount is not overridden, so a loop up to that count still reaches index 0 and
    // must cope with the null it gets there.
    IZelRequest* getChildRequest(int index) override {
        return index == 0 ? nullptr : CommandRequest::getChildRequest(index);
    }
};

// A message object whose state has no wire form: writing it throws the containers' exception, as
// an object with an out-of-range index into one of its text tables would.
class Unwritable : public AFixObject {
public:
    int getKind() override { return 0; }
    // The exception is thrown as a pointer, so a handler that catches BoundException by reference
    // would not match it.
    IMessage* toMessage(IUserSession*) override { throw new vexo::BoundException(); }
    bool fill(IMessage*) override { return false; }
};

using MessageBuilder = WireSession;

// Five caller parameters become seven groups, because QID (the request id) and Parties are
// appended. The caller's own QTXT is kept; the leaves in the batch test below bring none and get
// one reading ZQRM, between QID and Parties.
TEST_F(MessageBuilder, ACommandRequestBecomesAMoxRequestWithTheBuildersParties) {
    auto request = command("Q-5", 34,
                           {{"AcctID", "123"}, {"OfferID", "1"}, {"Quantity", "1000"}, {"BuySell", "B"},
                            {"QTXT", "my-order"}});
    // Comparing the whole dump also pins field order, value types and list sizes, so a field added
    // or moved fails here.
    EXPECT_EQ(dumpAndFree(IMessageBuilder::create(request.get(), session())),
              "message VraxRequest\n"
              "  MsgType = text \"VraxRequest\"\n"
              "  TradingSessionID = text \"VRAX\"\n"
              "  TradingSessionSubID = text \"D1\"\n"
              "  TestReqID = text \"Q-5\"\n"
              "  VraxCommandID = text \"34\"\n"
              "  VraxNoParam = list [7]\n"
              "    [0] group\n"
              "      VraxParamName = text \"AcctID\"\n"
              "      VraxParamValue = text \"123\"\n"
              "    [1] group\n"
              "      VraxParamName = text \"OfferID\"\n"
              "      VraxParamValue = text \"1\"\n"
              "    [2] group\n"
              "      VraxParamName = text \"Quantity\"\n"
              "      VraxParamValue = text \"1000\"\n"
              "    [3] group\n"
              "      VraxParamName = text \"BuySell\"\n"
              "      VraxParamValue = text \"B\"\n"
              "    [4] group\n"
              "      VraxParamName = text \"QTXT\"\n"
              "      VraxParamValue = text \"my-order\"\n"
              "    [5] group\n"
              "      VraxParamName = text \"QID\"\n"
              "      VraxParamValue = text \"Q-5\"\n"
              "    [6] group\n"
              "      VraxParamName = text \"Parties\"\n"
              "      VraxParamValue = text \"[broker.example,C,13,zel2,4]\"\n");
}

// The tree is G-1 over G-2 and L3, with L1 and L2 under G-2. Walking it depth first gives L1, L2,
// L3; the inner G-2 gets no message of its own. Each leaf goes out with the top's 131 in
// VraxCommandID, although the leaves were made with 34, 20 and 19.
TEST_F(MessageBuilder, ATreeOfCommandsBecomesOneFlatBatchOfItsLeavesWithTheTopCommand) {
    auto top = command("G-1", 131, {{"CONTINGENCY_TYPE", "1"}});
    auto group = command("G-2", 131);
    // addChild takes over the reference it is handed, so detach must give up the RefPtr's claim;
    // passing get() would leave two owners sharing one count.
    group->addChild(command("L1", 34, {{"Rate", "1.5"}}).detach());
    group->addChild(command("L2", 20).detach());
    top->addChild(group.detach());
    top->addChild(command("L3", 19).detach());
    // VraxContinuousFlag is 1 on the members that others follow and 2 on the last. Both TestReqID
    // and MDReqID carry the top request's id.
    EXPECT_EQ(dumpAndFree(IMessageBuilder::create(top.get(), session())),
              "message VraxRequestBatch\n"
              "  MsgType = text \"VraxRequestBatch\"\n"
              "  TestReqID = text \"G-1\"\n"
              "  MDReqID = text \"G-1\"\n"
              "  TradingSessionID = text \"VRAX\"\n"
              "  TradingSessionSubID = text \"D1\"\n"
              "  BatchRequestBatchResponse = int 0\n"
              "  VraxCommandID = text \"131\"\n"
              "  EmbMsg = list [3]\n"
              "    [0] message VraxRequest\n"
              "      MsgType = text \"VraxRequest\"\n"
              "      TradingSessionID = text \"VRAX\"\n"
              "      TradingSessionSubID = text \"D1\"\n"
              "      TestReqID = text \"L1\"\n"
              "      VraxCommandID = text \"131\"\n"
              "      VraxNoParam = list [4]\n"
              "        [0] group\n"
              "          VraxParamName = text \"Rate\"\n"
              "          VraxParamValue = text \"1.5\"\n"
              "        [1] group\n"
              "          VraxParamName = text \"QID\"\n"
              "          VraxParamValue = text \"L1\"\n"
              "        [2] group\n"
              "          VraxParamName = text \"QTXT\"\n"
              "          VraxParamValue = text \"ZQRM\"\n"
              "        [3] group\n"
              "          VraxParamName = text \"Parties\"\n"
              "          VraxParamValue = text \"[broker.example,C,13,zel2,4]\"\n"
              "      VraxContinuousFlag = int 1\n"
              "    [1] message VraxRequest\n"
              "      MsgType = text \"VraxRequest\"\n"
              "      TradingSessionID = text \"VRAX\"\n"
              "      TradingSessionSubID = text \"D1\"\n"
              "      TestReqID = text \"L2\"\n"
              "      VraxCommandID = text \"131\"\n"
              "      VraxNoParam = list [3]\n"
              "        [0] group\n"
              "          VraxParamName = text \"QID\"\n"
              "          VraxParamValue = text \"L2\"\n"
              "        [1] group\n"
              "          VraxParamName = text \"QTXT\"\n"
              "          VraxParamValue = text \"ZQRM\"\n"
              "        [2] group\n"
              "          VraxParamName = text \"Parties\"\n"
              "          VraxParamValue = text \"[broker.example,C,13,zel2,4]\"\n"
              "      VraxContinuousFlag = int 1\n"
              "    [2] message VraxRequest\n"
              "      MsgType = text \"VraxRequest\"\n"
              "      TradingSessionID = text \"VRAX\"\n"
              "      TradingSessionSubID = text \"D1\"\n"
              "      TestReqID = text \"L3\"\n"
              "      VraxCommandID = text \"131\"\n"
              "      VraxNoParam = list [3]\n"
              "        [0] group\n"
              "          VraxParamName = text \"QID\"\n"
              "          VraxParamValue = text \"L3\"\n"
              "        [1] group\n"
              "          VraxParamName = text \"QTXT\"\n"
              "          VraxParamValue = text \"ZQRM\"\n"
              "        [2] group\n"
              "          VraxParamName = text \"Parties\"\n"
              "          VraxParamValue = text \"[broker.example,C,13,zel2,4]\"\n"
              "      VraxContinuousFlag = int 2\n"
              "  RefMsgType = text \"VraxRequest\"\n");
}

TEST_F(MessageBuilder, ConvertGivesTheBatchObjectWithTheTopParametersAndOneReference) {
    auto top = command("G-1", 131, {{"A", "1"}});
    top->addChild(command("L1", 34).detach());
    // The result carries one reference for the caller, hence adopt. The second argument is the
    // command number that the members report: L1 was made with 34 but answers 131 below.
    auto object = RefPtr<CZMOXTradeSessionRequest>::adopt(IMessageBuilder::convert(top.get(), 131));
    auto* batch = dynamic_cast<CTradeSessionRequestBatch*>(object.get());
    ASSERT_NE(batch, nullptr);
    EXPECT_FALSE(batch->isBatchResponseRequired());
    EXPECT_EQ(batch->getParameter("A"), "1");
    EXPECT_STREQ(batch->getParties(), "[broker.example,C,13,zel2,4]");
    ASSERT_EQ(batch->getRequestCount(), 1);
    // getRequest lends the pointer without counting it: the addRef below gives 2, so just the
    // batch held the member before. Releasing it more than that one addRef calls for would take
    // the batch's own reference.
    auto* member = dynamic_cast<CZMOXTradeSessionRequest*>(batch->getRequest(0));
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->getRID(), 131);
    EXPECT_STREQ(member->getRequestID(), "L1");
    EXPECT_EQ(member->addRef(), 2);  // the batch's and this one
    member->release();
    EXPECT_EQ(object->addRef(), 2);  // the caller's and this one
    object->release();
    EXPECT_EQ(IMessageBuilder::convert(nullptr, 1), nullptr);
}

TEST_F(MessageBuilder, MissingChildrenArePassedOver) {
    // L0 lands at index 0, where this class answers null, so L1 is the one child the builder can
    // see although the count is 2.
    auto top = RefPtr<WithMissingChild>::adopt(new WithMissingChild("G-1", 131));
    top->addChild(command("L0", 34).detach());
    top->addChild(command("L1", 34).detach());
    kwire::OwnedMessage message(IMessageBuilder::create(top.get(), session()));
    ASSERT_NE(message, nullptr);
    IFieldGroupList* embedded = message->getGroupList(IFixDefs::FLDTAG_EMBMSG);
    // A fatal check, since the lines below reach into element 0 and need it to exist.
    ASSERT_EQ(embedded->size(), 1u);
    EXPECT_STREQ(embedded->at(0)->getString(IFixDefs::FLDTAG_TESTREQID), "L1");
    // With a single member left, that member is also the last and has to carry the end mark.
    EXPECT_EQ(embedded->at(0)->getInt(IFixDefs::FLDTAG_VRAXCONTINUOUSFLAG), IFixDefs::VRAXCONTINUOUS_END);
}

TEST_F(MessageBuilder, RtmpRequestsBecomeNamedElements) {
    auto rules = RefPtr<RTMPCommandRequest>::adopt(new RTMPCommandRequest("R-3", 3, "GetSystemRules"));
    // Shows that a parameter of this kind of request stays out of the element: the expected text
    // has no NotSent attribute.
    rules->addParam("NotSent", "x");
    auto init = RefPtr<RTMPInitRequest>::adopt(new RTMPInitRequest());
    auto* chart = new CRTMPChartSessionRequest();
    // The request takes over the new object's reference. The bare chart pointer stays usable while
    // history lives, and what is set through it afterwards still reaches the message, because both
    // refer to one object.
    auto history = RefPtr<FixRequest>::adopt(new FixRequest("R-4", chart));
    chart->setName("GetPriceHistory");
    chart->setMethodName("GetPriceHistory");
    chart->setRequestID("R-4");
    // Written raw, the quotes in this value would end the attribute and start a second one named
    // Type. They must come out as &quot; so that the whole value stays inside Instrument.
    chart->setParameter("Instrument", "EUR/USD\" Type=\"x");
    // The rows borrow requests that the RefPtrs above keep alive. The command and the
    // initialisation carry SessionId and use the method Send; the price history has no SessionId
    // and uses the method name set on its object.
    const struct {
        const char* what;
        BaseRequest* request;
        const char* text;
        const char* method;
    } cases[] = {
        {"a command", rules.get(),
         "<GetSystemRules RequestId=\"R-3\" SessionId=\"sid-wire-7Q\" Type=\"MSG\" Parties=\"\" />", "Send"},
        {"the initialisation", init.get(), "<SessionInitMsg SessionId=\"sid-wire-7Q\" Parties=\"\" />", "Send"},
        {"a price history", history.get(),
         "<GetPriceHistory Instrument=\"EUR/USD&quot; Type=&quot;x\" RequestId=\"R-4\" Parties=\"\" />",
         "GetPriceHistory"},
    };
    for (const auto& c : cases) {
        kwire::OwnedMessage message(IMessageBuilder::create(c.request, session()));
        ASSERT_NE(message, nullptr) << c.what;
        EXPECT_STREQ(message->getMessageType(), IFixDefs::MSGTYPE_VRAXXMLMESSAGE) << c.what;
        EXPECT_STREQ(message->getString(IFixDefs::FLDTAG_TEXT), c.text) << c.what;
        EXPECT_STREQ(message->getString(IFixDefs::FLDTAG_VRAXCOMMANDID), c.method) << c.what;
        // The count catches a further field that the reads above would not notice.
        EXPECT_EQ(message->getFieldCount(), 3u) << c.what;
    }
    EXPECT_EQ(chart->addRef(), 2);  // the builder gave back the reference it took
    chart->release();
}

// Each call has one unusable part: no request, a request of the plain base type, a request without
// an object, no session, or a session without a trading session.
TEST_F(MessageBuilder, NothingToSendGivesNoMessage) {
    auto plain = RefPtr<BaseRequest>::adopt(new BaseRequest("Q"));
    auto empty = RefPtr<FixRequest>::adopt(new FixRequest("Q", nullptr));
    auto request = command("Q", 34);
    EXPECT_EQ(IMessageBuilder::create(nullptr, session()), nullptr);
    EXPECT_EQ(IMessageBuilder::create(plain.get(), session()), nullptr);
    EXPECT_EQ(IMessageBuilder::create(empty.get(), session()), nullptr);
    EXPECT_EQ(IMessageBuilder::create(request.get(), nullptr), nullptr);
    EXPECT_EQ(IMessageBuilder::create(request.get(), sessionWithoutTradingSession()), nullptr);

    // The bare pointer is kept to read the count after the call; the request owns the object.
    auto* object = new Unwritable();
    auto unwritable = RefPtr<FixRequest>::adopt(new FixRequest("Q", object));
    EXPECT_EQ(IMessageBuilder::create(unwritable.get(), session()), nullptr);  // nothing escapes
    EXPECT_EQ(object->addRef(), 2);  // and the builder gave its reference back
    object->release();
}

TEST_F(MessageBuilder, ACommandWithoutAnIdSendsTheOneItDraws) {
    auto request = command("", 46);
    kwire::OwnedMessage message(IMessageBuilder::create(request.get(), session()));
    ASSERT_NE(message, nullptr);
    const std::string id = message->getString(IFixDefs::FLDTAG_TESTREQID);
    EXPECT_FALSE(id.empty());
    // No caller parameters were added, so QID is group 0, as for L2 in the batch dump. Equal texts
    // show that the id is drawn once and used in both places; two draws would leave them
    // different.
    EXPECT_STREQ(message->getGroupList(IFixDefs::FLDTAG_VRAXNOPARAM)->at(0)->getString(IFixDefs::FLDTAG_VRAXPARAMVALUE),
                 id.c_str());
}

TEST(PartiesString, TheBrokersGroupComesFirstAndTheOriginationServesOneText) {
    // The extra text is appended unchanged, leading blank included, if it is bracketed. The last
    // two rows lack an opening or a closing bracket, and there the extra is dropped whole while
    // the broker's group stays.
    const struct {
        const char* extra;
        const char* text;
    } cases[] = {
        {nullptr, "[broker.example,C,13,zel2,4]"},
        {"", "[broker.example,C,13,zel2,4]"},
        {"[desk,D,3]", "[broker.example,C,13,zel2,4][desk,D,3]"},
        {" [desk,D,3] [x,y]", "[broker.example,C,13,zel2,4] [desk,D,3] [x,y]"},
        {"desk,D,3", "[broker.example,C,13,zel2,4]"},
        {"[desk,D,3", "[broker.example,C,13,zel2,4]"},
    };
    for (const auto& c : cases) {
        PartyLiaison liaison;
        liaison.setOrigination("zel2");
        EXPECT_EQ(liaison.makeParties(c.extra), c.text) << (c.extra ? c.extra : "null");
        // The first call used up the origination, so the fourth item is now empty; it must be set
        // again before each text that needs it.
        EXPECT_EQ(liaison.makeParties(nullptr), "[broker.example,C,13,,4]");
    }
    PartyLiaison liaison;
    liaison.setOrigination("app");
    // Resetting drops an origination that no text has used yet.
    liaison.resetOrigination();
    EXPECT_EQ(liaison.makeParties(nullptr), "[broker.example,C,13,,4]");
}

TEST(PartiesString, TheBrokerPartyIdIsASettingThatMustStayOneItem) {
    EXPECT_EQ(PartyLiaison::getBrokerPartyID(), PartyLiaison::DEFAULT_BROKER_PARTY_ID);
    // A comma would split the id into two items and a bracket would close the group early, so such
    // ids are refused, as are blank-separated, empty and null ones. The cast gives the list one
    // element type, which a bare nullptr among literals would prevent.
    for (const char* bad : {static_cast<const char*>(nullptr), "", "two words", "a,b", "a]"}) {
        EXPECT_FALSE(PartyLiaison::setBrokerPartyID(bad)) << (bad ? bad : "null");
    }
    ASSERT_TRUE(PartyLiaison::setBrokerPartyID("dealing.test"));
    PartyLiaison liaison;
    liaison.setOrigination("zel2");
    const std::string text = liaison.makeParties(nullptr);
    // The default is restored before the comparison, so the static setting is already back for
    // other tests if the text is wrong.
    ASSERT_TRUE(PartyLiaison::setBrokerPartyID(PartyLiaison::DEFAULT_BROKER_PARTY_ID));
    EXPECT_EQ(text, "[dealing.test,C,13,zel2,4]");
}

}  // namespace
