/*
 * Checks how ResponseFactory turns a request and a wire message into a typed response, an error
 * text or nothing. Test rows hold small builder functions instead of finished objects, and a loop
 * runs them, so a row gets its own request and message. The first test passes both through
 * deliver, which sorts messages into rejects, replies and pushes by their type and records the
 * result in an Outcome. The later tests call the factory directly to pin down command types, the
 * success test, price-history fields, reference counts and the cases that yield no object.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "kwire/CUTCTimestamp.h"
#include "kwire/IFixDefs.h"
#include "protocol/fix/Level2MarketDataSnapshot.h"
#include "protocol/fix/MarketDataRequest.h"
#include "protocol/fix/RTMPTradeSessionRequest.h"
#include "session/base/RefPtr.h"
#include "session/requests/CommandRequest.h"
#include "session/requests/FixRequest.h"
#include "session/requests/RTMPInitRequest.h"
#include "session/requests/RequestCommand.h"
#include "session/responses/Level2MarketDataSnapshotResponse.h"
#include "session/responses/MarketDataSnapshotResponse.h"
#include "session/responses/Response.h"
#include "session/responses/ResponseFactory.h"
#include "tests/fix/WireSession.h"
#include "tests/responses/Messages.h"
#include "velqor2/Constants.h"
#include "vexo/date.h"

namespace {

using msgs::Texts;

// Requests take this ID and the replies built below carry it back, so the price-history test can
// compare the ID of a response with it.
constexpr const char* kID = "R-17";

// --- requests ------------------------------------------------------------------------------

using Request = RefPtr<IZelRequest>;
using MakeRequest = std::function<Request()>;

// Returns a builder, not a request: nothing is allocated until a test runs it, and calling it
// twice gives two separate requests. adopt takes over the reference that new leaves with the
// creator, so the last RefPtr to go frees the request.
MakeRequest command(int code) {
    return [code] { return Request::adopt(new CommandRequest(kID, code)); };
}

MakeRequest rtmpCommand(int code) {
    return [code] { return Request::adopt(new RTMPCommandRequest(kID, code, "SubscrList")); };
}

// The period is set on the market-data object, not on the FixRequest around it, so the factory has
// to look inside the request to find it. The local RefPtr goes away when the lambda returns, which
// means the request must hold a reference of its own for the object to live on.
MakeRequest marketData(EPeriod period) {
    return [period] {
        auto object = RefPtr<CMarketDataRequest>::share(new CMarketDataRequest());
        object->setTimingInterval(period);
        return Request::adopt(new FixRequest(kID, object.get()));
    };
}

// The period is text here, because an RTMP chart request carries it as a named parameter. Only the
// pointer is captured, so the argument must outlive the builder; string literals do.
MakeRequest chart(const char* period) {
    return [period] {
        auto object = RefPtr<CRTMPChartSessionRequest>::share(new CRTMPChartSessionRequest());
        object->setParameter(ZelConst::PERIOD, period);
        return Request::adopt(new FixRequest(kID, object.get()));
    };
}

const MakeRequest kInit = [] { return Request::adopt(new RTMPInitRequest()); };
const MakeRequest kPlain = [] { return Request::adopt(new BaseRequest(kID)); };
// Yields an empty RefPtr, so get() hands the factory a null request. Rows use it for pushes and
// for a reply that answers no request.
const MakeRequest kNoRequest = [] { return Request(); };

// --- messages ------------------------------------------------------------------------------

using MakeMessage = std::function<kwire::OwnedMessage()>;

// A MOX reply whose "MOX" parameter is text (none for null), after the parameters given.
MakeMessage moxReply(const char* text, Texts params = {}) {
    // The lambda runs after moxReply has returned, so the parameters are copied into strings it
    // owns and do not depend on the storage behind params.
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [name, value] : params) {
        pairs.emplace_back(name, value);
    }
    // A std::string cannot be built from null, and an empty one would look the same as a missing
    // text. hasText keeps the two apart: moxReply("") writes a MOX parameter with an empty value,
    // moxReply(nullptr) writes none.
    std::string result = text ? text : "";
    const bool hasText = text != nullptr;
    return [pairs, result, hasText] {
        auto reply = msgs::message(IFixDefs::MSGTYPE_VRAXRESPONSE, {{IFixDefs::FLDTAG_TESTREQID, kID}});
        FixGroupList list(msgs::factory());
        for (const auto& [name, value] : pairs) {
            list.addTexts(IFixDefs::FLDTAG_VRAXPARAMNAME, name.c_str(), IFixDefs::FLDTAG_VRAXPARAMVALUE, value.c_str());
        }
        if (hasText) {
            list.addTexts(IFixDefs::FLDTAG_VRAXPARAMNAME, "MOX", IFixDefs::FLDTAG_VRAXPARAMVALUE, result.c_str());
        }
        // The groups are collected first and put on the message in one step; without it the reply
        // would carry no parameters at all.
        list.attach(*reply, IFixDefs::FLDTAG_VRAXNOPARAM);
        return reply;
    };
}

// The text is held by value because c_str() is taken only when the message is built. The type
// stays a bare pointer, which is enough for the constants passed in.
MakeMessage withText(const char* type, std::string text) {
    return [type, text] {
        return msgs::message(type, {{IFixDefs::FLDTAG_TESTREQID, kID}, {IFixDefs::FLDTAG_TEXT, text.c_str()}});
    };
}

MakeMessage rtmpReply(const char* text) { return withText(IFixDefs::MSGTYPE_VRAXRTMPRESPONSE, text); }

MakeMessage requestReject(std::string text) { return withText(IFixDefs::MSGTYPE_VRAXREQUESTREJECT, text); }

// This reject names its request under another tag than the replies do, and adds a reason code. The
// expected error is the text alone, so the code must not show up in it.
const MakeMessage kMarketDataReject = [] {
    return msgs::message(IFixDefs::MSGTYPE_MARKETDATAREQUESTREJECT,
                         {{IFixDefs::FLDTAG_MDREQID, kID},
                          {IFixDefs::FLDTAG_MDREQREJREASON, IFixDefs::MDREQREJREASON_PERMISSIONS},
                          {IFixDefs::FLDTAG_TEXT, "not for you"}});
};

// A push answers no request and so carries no ID. Both pointers are captured as they are and must
// outlive the builder.
MakeMessage pushed(const char* type, const char* text) {
    return [type, text] { return msgs::message(type, {{IFixDefs::FLDTAG_TEXT, text}}); };
}

// Has one market-data entry and no text field, which is why its row expects an empty payload.
const MakeMessage kLevel2 = [] {
    auto message = msgs::message(IFixDefs::MSGTYPE_VRAXRTMPMARKETDATASNAPSHOT);
    msgs::attachList(*message, IFixDefs::FLDTAG_NOMDENTRIES, {msgs::texts({{IFixDefs::FLDTAG_VRAXMDORIGINATOR, "LP1"}})});
    return message;
};

// A status is a valid message for which the factory makes no response, so its row expects the
// callback "none".
const MakeMessage kStatus = [] {
    auto message = msgs::message(IFixDefs::MSGTYPE_TRADINGSESSIONSTATUS, {{IFixDefs::FLDTAG_TRADSESREQID, kID}});
    return message;
};

// --- the callback a message leads to --------------------------------------------------------

// What the listeners are called with, as the message dispatch applies the factory: a reject fails
// the request, a reply completes or fails it, anything else is offered as a server push.
struct Outcome {
    std::string callback;  // "completed", "failed", "tables" or "none"
    // Both -2 defaults mark a field that deliver did not set. They remain after a failure or
    // "none", and differ from the -1 that command gets for a response that is not a command
    // response.
    int type = -2;
    std::string text;      // the error of a failure, the payload of a response
    int command = -2;      // the command of a CommandResponseImpl, -1 for another response
};

// Compares the message type with the known reject and reply types and treats the rest as pushes.
// The message must not be null; the request may be, and is used only for replies.
Outcome deliver(IZelRequest* request, const IMessage* message) {
    Outcome outcome;
    const char* type = message->getMessageType();
    std::string error;
    RefPtr<Response> response;
    // Rejects have to be picked out first, because the factory makes no response from them. Only
    // the error text is read, and failureText puts a general sentence in place of an empty one: a
    // reject with the text "" ends as kNoReason.
    if (std::strcmp(type, IFixDefs::MSGTYPE_VRAXREQUESTREJECT) == 0 ||
        std::strcmp(type, IFixDefs::MSGTYPE_MARKETDATAREQUESTREJECT) == 0) {
        ResponseFactory::createErrorFromRejectRespone(message, error);
        outcome.callback = "failed";
        outcome.text = ResponseFactory::failureText(error);
        return outcome;
    }
    // A null result means the request failed, and error then says why. This holds for RTMP replies
    // too: the object format ends here with a null response.
    if (std::strcmp(type, IFixDefs::MSGTYPE_VRAXRESPONSE) == 0 ||
        std::strcmp(type, IFixDefs::MSGTYPE_VRAXRTMPRESPONSE) == 0 ||
        std::strcmp(type, IFixDefs::MSGTYPE_VRAXRTMPOBJECTRESPONSE) == 0) {
        response = RefPtr<Response>::adopt(ResponseFactory::createResponseFromMessage(request, message, error));
        if (!response) {
            outcome.callback = "failed";
            outcome.text = ResponseFactory::failureText(error);
            return outcome;
        }
        outcome.callback = "completed";
    } else {
        // This overload takes neither request nor error, so null does not mean failure, only that
        // there is nothing to pass on.
        response = RefPtr<Response>::adopt(ResponseFactory::createResponseFromMessage(message));
        if (!response) {
            outcome.callback = "none";
            return outcome;
        }
        outcome.callback = "tables";
    }
    outcome.type = response->getType();
    // The payload is copied into the outcome, because response gives up its reference when this
    // function returns.
    outcome.text = response->getResponse();
    // The cast gives null for any other response class, so a -1 in the test table also asserts
    // that the response is not a CommandResponseImpl.
    auto* commandResponse = dynamic_cast<CommandResponseImpl*>(response.get());
    outcome.command = commandResponse ? commandResponse->getCommand() : -1;
    return outcome;
}

using ResponseFactoryTest = WireSession;

// A row names a request, a message and the outcome expected of the pair. The expectations do not
// abort, so one wrong row does not hide the rows after it.
TEST_F(ResponseFactoryTest, EachReplyLeadsToItsCallbackWithTheTypeOfTheRequestItAnswers) {
    // The text begins with 2, not 0. Under the test for command replies it would count as a
    // failure with the error "1.1", the part between the first two semicolons; its row expects
    // completion with the whole text.
    const std::string bars = "20210305-07:00:00;1.1;1.2;1.0;1.15\n";
    const std::string kNotRead = "The server answered in a format that this library does not read.";
    const std::string kNoReason = "The server refused the request without giving a reason.";
    // Rows are filled in by position, so a new field must be added to every row in the same place.
    // Rows that fail or lead to "none" expect -2 for both type and command.
    const struct {
        const char* what;
        MakeRequest request;
        MakeMessage message;
        const char* callback;
        int type;
        std::string text;
        int command;
    } cases[] = {
        // MOX command replies: the command decides the type; the whole reply is the payload.
        {"offers refresh", command(9), moxReply("0;OK\nI;1;EUR/USD\n"), "completed", OffersRefresh, "0;OK\nI;1;EUR/USD\n", 9},
        {"messages refresh", command(7), moxReply("0\n"), "completed", MessagesRefresh, "0\n", 7},
        {"accounts refresh", command(5), moxReply("0"), "completed", AccountsRefresh, "0", 5},
        {"order created", command(34), moxReply("0;Q-1"), "completed", OrderCreated, "0;Q-1", 34},
        {"margin requirements", command(144), moxReply("0"), "completed", MarginRequirementsResult, "0", 144},
        {"instruments: no type, still a response", command(139), moxReply("0"), "completed", UnknownResponse, "0", 139},
        {"a plain request gets a plain response", kPlain, moxReply("0"), "completed", UnknownResponse, "0", -1},
        {"no request", kNoRequest, moxReply("0"), "completed", UnknownResponse, "0", -1},
        // MOX failures: the server's description, or the catalog text.
        {"error with both separators", command(34), moxReply("3;Not enough margin;\n"), "failed", -2, "Not enough margin", -2},
        {"error up to the newline", command(34), moxReply("3;Not enough margin\nmore;x"), "failed", -2, "Not enough margin", -2},
        {"error up to the end", command(19), moxReply("3;Order not found"), "failed", -2, "Order not found", -2},
        {"first line begins with ;", command(19), moxReply(";lead;x"), "failed", -2, "lead", -2},
        {"no ; in the first line", command(19), moxReply("3 nothing\n;later"), "failed", -2, "Cannot parse the response.", -2},
        {"an empty reply", command(19), moxReply(""), "failed", -2, "Cannot parse the response.", -2},
        {"a reply without its MOX text", command(19), moxReply(nullptr, {{"A", "1"}}), "failed", -2, "Cannot parse the response.", -2},
        // RTMP replies succeed whatever their text.
        {"RTMP offers refresh", rtmpCommand(9), rtmpReply("<Offers/>"), "completed", OffersRefresh, "<Offers/>", 9},
        {"RTMP reply not starting with 0", rtmpCommand(20), rtmpReply("1;bad"), "completed", CommandResult, "1;bad", 20},
        {"RTMP init", kInit, rtmpReply("<SessionInitMsg/>"), "completed", UnknownResponse, "<SessionInitMsg/>", -1},
        // Price history: not tested for a result code.
        {"MOX price history", marketData(PeriodHour), moxReply(bars.c_str()), "completed", MarketDataResponse, bars, -1},
        // No reader exists for an RTMP price history, nor for the object format: they fail.
        {"RTMP price history", chart("5"), rtmpReply("<Bars/>"), "failed", -2, kNotRead, -2},
        {"RTMP object reply to a chart request", chart("5"), withText(IFixDefs::MSGTYPE_VRAXRTMPOBJECTRESPONSE, ""), "failed", -2, kNotRead, -2},
        {"RTMP object reply to a command", rtmpCommand(9), withText(IFixDefs::MSGTYPE_VRAXRTMPOBJECTRESPONSE, ""), "failed", -2, kNotRead, -2},
        // Rejects: the reject text by value, as the server wrote it, never as a format.
        {"request reject", command(34), requestReject("Rate is expired"), "failed", -2, "Rate is expired", -2},
        {"reject text with conversions", command(34), requestReject("%s%n%d %%"), "failed", -2, "%s%n%d %%", -2},
        {"reject text beyond 4 KB", command(34), requestReject(std::string(9000, 'x')), "failed", -2, std::string(9000, 'x'), -2},
        {"market-data reject", marketData(PeriodMinute), kMarketDataReject, "failed", -2, "not for you", -2},
        // A failure without a reason gets the catalog's.
        {"reject without a text", command(34), requestReject(""), "failed", -2, kNoReason, -2},
        {"failure reply without a description", command(34), moxReply("7;;"), "failed", -2, kNoReason, -2},
        // Server pushes.
        {"MOX update", kNoRequest, pushed(IFixDefs::MSGTYPE_MOXMESSAGE, "U;9;EUR/USD\n"), "tables", PushedTablesUpdate, "U;9;EUR/USD\n", -1},
        {"XML message", kNoRequest, pushed(IFixDefs::MSGTYPE_VRAXXMLMESSAGE, "<SysConfigMsg a=\"1\"/>"), "tables", PushedTablesUpdate, "<SysConfigMsg a=\"1\"/>", -1},
        {"level-2 snapshot", kNoRequest, kLevel2, "tables", PushedTablesUpdate, "", -1},
        {"trading-session status", kNoRequest, kStatus, "none", -2, "", -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both objects are kept in locals, since deliver gets plain pointers and takes no
        // ownership.
        const Request request = c.request();
        const kwire::OwnedMessage message = c.message();
        const Outcome outcome = deliver(request.get(), message.get());
        EXPECT_EQ(outcome.callback, c.callback);
        EXPECT_EQ(outcome.type, c.type);
        EXPECT_EQ(outcome.text, c.text);
        EXPECT_EQ(outcome.command, c.command);
    }
}

// Asks for the type in three ways, by bare code, by command request and by RTMP request, and wants
// the same answer from all. A new command code has to be added to its row here. The last row holds
// gaps between known codes and values outside their range, which must give UnknownResponse.
TEST_F(ResponseFactoryTest, EveryCommandHasTheTypeOfItsTable) {
    const struct {
        int type;
        std::initializer_list<int> commands;
    } table[] = {
        {AccountsRefresh, {5}},
        {OffersRefresh, {9}},
        {OrdersRefresh, {45, 46}},
        {TradesRefresh, {10, 43, 44}},
        {ClosedTradesRefresh, {67, 69, 70}},
        {MessagesRefresh, {7}},
        {OrderCreated, {34}},
        {SystemPropertiesResult, {3}},
        {CommandResult, {19, 20, 24, 131}},
        {MarginRequirementsResult, {138, 143, 144}},
        {LastOrderUpdateResult, {117}},
        {UnknownResponse, {-1, 0, 2, 4, 6, 8, 139, 145, 100000}},
    };
    for (const auto& row : table) {
        for (int code : row.commands) {
            EXPECT_EQ(ResponseFactory::getResponseTypeOfCommand(code), row.type) << "command " << code;
            // The temporary request lives until the end of the full expression, so the pointer
            // from get() is valid throughout the call.
            EXPECT_EQ(ResponseFactory::getResponseType(command(code)().get()), row.type) << "command " << code;
            EXPECT_EQ(ResponseFactory::getResponseType(rtmpCommand(code)().get()), row.type) << "command " << code;
        }
    }
    // Without a command, the type follows from the kind of request: market data has its own type,
    // while init, plain and null requests have none.
    EXPECT_EQ(ResponseFactory::getResponseType(marketData(PeriodTick)().get()), MarketDataResponse);
    EXPECT_EQ(ResponseFactory::getResponseType(kInit().get()), UnknownResponse);
    EXPECT_EQ(ResponseFactory::getResponseType(kPlain().get()), UnknownResponse);
    EXPECT_EQ(ResponseFactory::getResponseType(nullptr), UnknownResponse);

    EXPECT_EQ(ResponseFactory::getCommand(command(46)().get()), 46);
    EXPECT_EQ(ResponseFactory::getCommand(rtmpCommand(9)().get()), 9);
    // -1 stands for "no command", whether the request is of another kind or null.
    EXPECT_EQ(ResponseFactory::getCommand(marketData(PeriodTick)().get()), -1);
    EXPECT_EQ(ResponseFactory::getCommand(kInit().get()), -1);
    EXPECT_EQ(ResponseFactory::getCommand(nullptr), -1);

    // A response made straight from a command starts with an empty text; type, ID and command are
    // those passed in.
    auto made = RefPtr<CommandResponseImpl>::adopt(ResponseFactory::createResponseFromCommand(CommandResult, "R-2", 19));
    EXPECT_EQ(made->getType(), CommandResult);
    EXPECT_STREQ(made->getRequestID(), "R-2");
    EXPECT_EQ(made->getCommand(), 19);
    EXPECT_STREQ(made->getResponse(), "");
    EXPECT_EQ(made->addRef(), 2);  // one reference, the caller's
    // Undoes the addRef of the line above. Without it the count would stop at 1 when made goes
    // away, and the response would leak.
    made->release();
}

// The checks share one error string and depend on their order: each shows what the call did to the
// text left by the one before.
TEST_F(ResponseFactoryTest, TheSuccessTestReadsOnlyTheFirstLineAndLeavesNoTextOnSuccess) {
    std::string error = "earlier";
    // The first line starts with 0, so this is a success. The second line would be a failure with
    // the error "x", but it is not looked at.
    EXPECT_TRUE(ResponseFactory::isValidVRAXResponse("0;anything;\n1;x;", error));
    EXPECT_EQ(error, "earlier");
    EXPECT_FALSE(ResponseFactory::isValidVRAXResponse(nullptr, error));
    EXPECT_EQ(error, "Cannot parse the response.");
    // The description between the first two semicolons is empty, so error becomes empty and loses
    // the earlier message. The general sentence comes later, from failureText.
    EXPECT_FALSE(ResponseFactory::isValidVRAXResponse("9;;x", error));
    EXPECT_EQ(error, "");
    // The leading newline makes the first line empty. The 0 on the second line does not rescue the
    // reply.
    EXPECT_FALSE(ResponseFactory::isValidVRAXResponse("\n0;later;", error));
    EXPECT_EQ(error, "Cannot parse the response.");
}

// The period comes from the request, while the last minute, its volume and the instrument come
// from reply parameters. Missing or unreadable values give 0.0, 0 and "", and a volume too large
// for int is held at 2147483647.
TEST_F(ResponseFactoryTest, APriceHistoryReplyCarriesTheRequestsPeriodAndTheLastMinute) {
    const struct {
        const char* what;
        MakeRequest request;
        MakeMessage message;
        int period;
        double lastBarTime;
        int lastBarVolume;
        const char* instrument;
    } cases[] = {
        {"MOX, every parameter", marketData(PeriodFifteenMinutes),
         moxReply("bars", {{IFixDefs::FLDTAG_LAST_MINUTE, "20210305-07:08:00"},
                           {IFixDefs::FLDTAG_LAST_MINUTE_VOLUME, "17"},
                           {IFixDefs::FLDTAG_SYMBOL, "EUR/USD"}}),
         PeriodFifteenMinutes, vexo::date(2021, 3, 5, 7, 8, 0).getSerial(), 17, "EUR/USD"},
        {"MOX, no parameters", marketData(PeriodDay), moxReply("bars"), PeriodDay, 0.0, 0, ""},
        {"MOX, a volume beyond int", marketData(PeriodTick),
         moxReply("", {{IFixDefs::FLDTAG_LAST_MINUTE_VOLUME, "99999999999"}, {IFixDefs::FLDTAG_LAST_MINUTE, "bad"}}),
         PeriodTick, 0.0, 2147483647, ""},
        // An RTMP chart request is no market-data request: its period is its "Period" parameter
        // (an RTMP reply to it fails: no reader exists for it).
        {"RTMP chart request", chart("6"), moxReply("<Bars/>"), PeriodDay, 0.0, 0, ""},
        {"RTMP chart request without a number", chart("m1"), moxReply("<Bars/>"), PeriodTick, 0.0, 0, ""},
        {"a FixRequest without an object", [] { return Request::adopt(new FixRequest(kID, nullptr)); },
         moxReply("x"), PeriodTick, 0.0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Request request = c.request();
        const kwire::OwnedMessage message = c.message();
        std::string error;
        auto response = RefPtr<Response>::adopt(ResponseFactory::createResponseFromMessage(request.get(), message.get(), error));
        auto* snapshot = dynamic_cast<MarketDataSnapshotResponse*>(response.get());
        // A null response and one of another class both give null here, so the test stops before
        // using the pointer. The assertion leaves the whole test, so later rows are not run after
        // it fails.
        ASSERT_NE(snapshot, nullptr);
        EXPECT_EQ(snapshot->getType(), MarketDataResponse);
        EXPECT_STREQ(snapshot->getRequestID(), kID);
        EXPECT_EQ(snapshot->getPeriod(), c.period);
        EXPECT_DOUBLE_EQ(snapshot->getLastBarTime(), c.lastBarTime);
        EXPECT_EQ(snapshot->getLastBarVolume(), c.lastBarVolume);
        EXPECT_STREQ(snapshot->getInstrument(), c.instrument);
        EXPECT_EQ(error, "");
    }
}

// Follows the count of the snapshot: 1 for the response, 3 after two calls of getMDS, 4 with the
// explicit addRef. Two releases leave 2, dropping the response leaves 1, and the last release
// reports 0.
TEST_F(ResponseFactoryTest, ALevel2ResponseHoldsOneReferenceOnItsSnapshot) {
    const kwire::OwnedMessage message = kLevel2();
    auto response = RefPtr<Response>::adopt(ResponseFactory::createResponseFromMessage(message.get()));
    auto* level2 = dynamic_cast<Level2MarketDataSnapshotResponse*>(response.get());
    ASSERT_NE(level2, nullptr);
    EXPECT_STREQ(level2->getRequestID(), "");
    EXPECT_STREQ(level2->getResponse(), "");

    // Each call returns the same object with one more reference, which the caller must release.
    CLevel2MarketDataSnapshot* first = level2->getMDS();
    CLevel2MarketDataSnapshot* second = level2->getMDS();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->getMarketDatas().size(), 1);
    EXPECT_EQ(first->addRef(), 4);  // the response's, the two handed out, this one
    first->release();
    second->release();
    response.reset();                // gives back only its own
    EXPECT_EQ(first->release(), 0);  // the last one
}

// A null response with an untouched error tells "not a reply" apart from a failed reply, which
// sets the error. The seeded text would reveal any write.
TEST_F(ResponseFactoryTest, AMessageThatMakesNoObjectLeavesTheErrorUntouched) {
    const Request request = command(9)();
    std::string error = "as passed in";
    const kwire::OwnedMessage outgoing = msgs::message(IFixDefs::MSGTYPE_VRAXREQUEST);
    EXPECT_EQ(ResponseFactory::createResponseFromMessage(request.get(), outgoing.get(), error), nullptr);
    // The reject reader checks the message type too and leaves error alone for a message that is
    // no reject.
    ResponseFactory::createErrorFromRejectRespone(outgoing.get(), error);
    EXPECT_EQ(error, "as passed in");
    EXPECT_EQ(ResponseFactory::createResponseFromMessage(outgoing.get()), nullptr);
    // A message of another kind handed over as a reply is no response.
    const kwire::OwnedMessage reject = kMarketDataReject();
    // The reject carries a text, yet the reply path neither returns a response nor copies it.
    // Callers must send rejects to createErrorFromRejectRespone, as deliver does.
    EXPECT_EQ(ResponseFactory::createResponseFromMessage(request.get(), reject.get(), error), nullptr);
    EXPECT_EQ(error, "as passed in");
}

}  // namespace
