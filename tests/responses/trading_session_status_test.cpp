/*
 * Checks that trading-session statuses and the requests for them survive the way to a wire message
 * and back. Objects are filled through setters, written with toMessage and compared with an exact
 * dump, then read again through CFixObjectFactory or fill. Other tests start from hand-built
 * messages to pin down defaults, malformed times, parameters and unknown values. The instrument
 * list needs care with order: getCurrencies gives it away, so a status must be written before its
 * list is taken.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kwire/IFixDefs.h"
#include "protocol/fix/FixObjectFactory.h"
#include "protocol/fix/TradingSessionStatus.h"
#include "protocol/fix/TradingSessionStatusRequest.h"
#include "session/base/RefPtr.h"
#include "tests/fix/WireSession.h"
#include "tests/responses/Messages.h"
#include "vexo/date.h"

namespace {

// Builds an object from the message and narrows it to T. An object of another class ends as a null
// pointer, so callers assert on the result before they use it.
template <class T>
RefPtr<T> objectOf(const IMessage* message) {
    return RefPtr<T>::share(dynamic_cast<T*>(CFixObjectFactory::toObject(nullptr, message)));
}

using TradingSessionStatuses = WireSession;

// A time of 0.0 counts as unset and its field is left out, as is the empty instrument list. Empty
// texts and zero numbers are written all the same, so the dump also fixes the defaults: mode 3,
// status 2 and session ID "VRAX".
TEST_F(TradingSessionStatuses, AStatusBuiltAndWrittenAtOnceWritesNoTimesAndNoInstruments) {
    CTradingSessionStatus status;
    EXPECT_EQ(status.getKind(), KindTradingSessionStatus);
    EXPECT_DOUBLE_EQ(status.getTransactTime(), 0.0);
    EXPECT_EQ(dumpAndFree(status.toMessage(session())),
              "message TradingSessionStatus\n"
              "  MsgType = text \"TradingSessionStatus\"\n"
              "  TradSesReqID = text \"\"\n"
              "  TradingSessionID = text \"VRAX\"\n"
              "  TradingSessionSubID = text \"\"\n"
              "  TradSesMode = int 3\n"
              "  TradSesStatus = int 2\n"
              "  TradSesStatusRejReason = text \"\"\n"
              "  Text = text \"\"\n"
              "  VraxServerTimeZone = int 0\n");
    // Without a session no message can be made, and the result is null.
    EXPECT_EQ(status.toMessage(nullptr), nullptr);
}

// Compares the exact dump first and the object read back second. The dump catches an error that
// writer and reader share and that a round trip alone would not show.
TEST_F(TradingSessionStatuses, AWrittenStatusIsReadBackFieldForField) {
    auto status = RefPtr<CTradingSessionStatus>::share(new CTradingSessionStatus());
    status->setTradSesReqID("TS-1");
    status->setTradingSessionID("TS1");
    status->setTradingSessionSubID("D1");
    status->setTradSesMode(1);
    status->setTradSesStatus(TradingSessionOpen);
    status->setTradSesStatusRejReason("none");
    status->setTradSesStartTime(vexo::date(2021, 3, 5, 7, 8, 9).getSerial());
    status->setTradSesOpenTime(vexo::date(2021, 3, 5, 8, 0, 0).getSerial());
    status->setTradSesCloseTime(vexo::date(2021, 3, 5, 22, 0, 0).getSerial());
    // The three-digit year is padded to four places with a blank, giving " 9870305-07:08:09". The
    // reader has to accept that blank, since the same time is expected back below.
    status->setTransactTime(vexo::date(987, 3, 5, 7, 8, 9).getSerial());
    status->setText("open for trading");
    status->setVRAXServerTimeZone(-5);
    // The arguments are symbol, currency, precision, ID and round lot, so 5 is the precision and 1
    // the ID; the wire has these two the other way round.
    status->addCurrency(new CCurrency("EUR/USD", "EUR", 5, 1, 1000.0));
    // A null currency is written as an empty text and read back as one.
    status->addCurrency(new CCurrency("USD/JPY", nullptr, 3, 2, 0.5));

    kwire::OwnedMessage written(status->toMessage(session()));
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(kwire::dumpMessage(written.get()),
              "message TradingSessionStatus\n"
              "  MsgType = text \"TradingSessionStatus\"\n"
              "  TradSesReqID = text \"TS-1\"\n"
              "  TradingSessionID = text \"TS1\"\n"
              "  TradingSessionSubID = text \"D1\"\n"
              "  TradSesMode = int 1\n"
              "  TradSesStatus = int 2\n"
              "  TradSesStatusRejReason = text \"none\"\n"
              "  TradSesStartTime = text \"20210305-07:08:09\"\n"
              "  TradSesOpenTime = text \"20210305-08:00:00\"\n"
              "  TradSesCloseTime = text \"20210305-22:00:00\"\n"
              "  TransactTime = text \" 9870305-07:08:09\"\n"
              "  Text = text \"open for trading\"\n"
              "  VraxServerTimeZone = int -5\n"
              "  NoRelatedSym = list [2]\n"
              "    [0] group\n"
              "      Symbol = text \"EUR/USD\"\n"
              "      VraxSymID = int 1\n"
              "      VraxSymPrecision = int 5\n"
              "      Currency = text \"EUR\"\n"
              "      RoundLot = double 1000\n"
              "    [1] group\n"
              "      Symbol = text \"USD/JPY\"\n"
              "      VraxSymID = int 2\n"
              "      VraxSymPrecision = int 3\n"
              "      Currency = text \"\"\n"
              "      RoundLot = double 0.5\n");

    const auto read = objectOf<CTradingSessionStatus>(written.get());
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->getTradSesReqID(), status->getTradSesReqID());
    EXPECT_STREQ(read->getTradingSessionID(), status->getTradingSessionID());
    EXPECT_STREQ(read->getTradingSessionSubID(), status->getTradingSessionSubID());
    EXPECT_EQ(read->getTradSesMode(), status->getTradSesMode());
    EXPECT_EQ(read->getTradSesStatus(), status->getTradSesStatus());
    EXPECT_STREQ(read->getTradSesStatusRejReason(), status->getTradSesStatusRejReason());
    EXPECT_DOUBLE_EQ(read->getTradSesStartTime(), status->getTradSesStartTime());
    EXPECT_DOUBLE_EQ(read->getTradSesOpenTime(), status->getTradSesOpenTime());
    EXPECT_DOUBLE_EQ(read->getTradSesCloseTime(), status->getTradSesCloseTime());
    EXPECT_DOUBLE_EQ(read->getTransactTime(), status->getTransactTime());
    EXPECT_STREQ(read->getText(), status->getText());
    EXPECT_EQ(read->getVRAXServerTimeZone(), status->getVRAXServerTimeZone());
    // Taking the list empties the status of it, so this has to come after toMessage; earlier, the
    // message would have no instruments. The unique_ptr becomes the owner.
    std::unique_ptr<CTradingSessionStatus::Currencies> sentList(status->getCurrencies());
    std::unique_ptr<CTradingSessionStatus::Currencies> readList(read->getCurrencies());
    ASSERT_NE(readList, nullptr);
    // Sizes must match before the loop, which uses one index for both lists.
    ASSERT_EQ(readList->size(), sentList->size());
    for (int i = 0; i < readList->size(); ++i) {
        const CCurrency* a = sentList->get(i);
        const CCurrency* b = readList->get(i);
        EXPECT_STREQ(b->getSymbol(), a->getSymbol()) << i;
        EXPECT_STREQ(b->getCurrency(), a->getCurrency()) << i;
        EXPECT_EQ(b->getID(), a->getID()) << i;
        EXPECT_EQ(b->getPrecision(), a->getPrecision()) << i;
        EXPECT_DOUBLE_EQ(b->getRoundLot(), a->getRoundLot()) << i;
    }
}

TEST_F(TradingSessionStatuses, AReceivedStatusKeepsItsDefaultsForWhatIsAbsentAndStaysOpen) {
    // The four times cover the forms a reader meets: a full time is taken as it is, a bare date
    // means midnight, and a lone year or a month 13 gives 0.0, the same as an absent field.
    auto message = msgs::message(IFixDefs::MSGTYPE_TRADINGSESSIONSTATUS,
                                 {{IFixDefs::FLDTAG_TRADSESSTARTTIME, "20210305-07:08:09"},
                                  {IFixDefs::FLDTAG_TRADSESOPENTIME, "20210305"},
                                  {IFixDefs::FLDTAG_TRADSESCLOSETIME, "2021"},
                                  {IFixDefs::FLDTAG_TRANSACTTIME, "20211305-07:08:09"}});
    // Open is written as 2, so a reader that used this field would end with a different status.
    message->setLong(IFixDefs::FLDTAG_TRADSESSTATUS, 1);
    // The groups are a complete pair, a second pair, a value without a name and a name without a
    // value. All four count, so an index matches the position in the message.
    msgs::attachList(*message, IFixDefs::FLDTAG_VRAXNOPARAM,
                     {msgs::texts({{IFixDefs::FLDTAG_VRAXPARAMNAME, "Rate"}, {IFixDefs::FLDTAG_VRAXPARAMVALUE, "1.5"}}),
                      msgs::texts({{IFixDefs::FLDTAG_VRAXPARAMNAME, "Mode"}, {IFixDefs::FLDTAG_VRAXPARAMVALUE, "x"}}),
                      msgs::texts({{IFixDefs::FLDTAG_VRAXPARAMVALUE, "nameless"}}),
                      msgs::texts({{IFixDefs::FLDTAG_VRAXPARAMNAME, "NoValue"}})});
    const auto status = objectOf<CTradingSessionStatus>(message.get());
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->getTradSesStatus(), TradingSessionOpen);  // the status field is not read
    EXPECT_EQ(status->getTradSesMode(), 3);
    EXPECT_EQ(status->getVRAXServerTimeZone(), 0);
    EXPECT_STREQ(status->getTradingSessionID(), "");
    EXPECT_STREQ(status->getTradSesReqID(), "");
    EXPECT_DOUBLE_EQ(status->getTradSesStartTime(), vexo::date(2021, 3, 5, 7, 8, 9).getSerial());
    EXPECT_DOUBLE_EQ(status->getTradSesOpenTime(), vexo::date(2021, 3, 5).getSerial());
    EXPECT_DOUBLE_EQ(status->getTradSesCloseTime(), 0.0);
    EXPECT_DOUBLE_EQ(status->getTransactTime(), 0.0);

    ASSERT_EQ(status->getParamCount(), 4);
    // Names are matched without regard to case, though getParamName returns them as they were
    // sent.
    EXPECT_STREQ(status->getParam("rate"), "1.5");
    EXPECT_STREQ(status->getParam("MODE"), "x");
    EXPECT_STREQ(status->getParam(1), "x");
    EXPECT_STREQ(status->getParamName(1), "Mode");
    EXPECT_STREQ(status->getParam(2), "nameless");
    EXPECT_EQ(status->getParamName(2), nullptr);
    // Null from getParam can mean a missing value or an index out of range. getParamName separates
    // the two here: it gives "NoValue" for index 3 and null for 4.
    EXPECT_EQ(status->getParam(3), nullptr);
    EXPECT_STREQ(status->getParamName(3), "NoValue");
    EXPECT_EQ(status->getParam(4), nullptr);
    EXPECT_EQ(status->getParamName(4), nullptr);
    EXPECT_EQ(status->getParam(-1), nullptr);
    EXPECT_EQ(status->getParamName(-1), nullptr);
    EXPECT_EQ(status->getParam("Missing"), nullptr);
    EXPECT_EQ(status->getParam(static_cast<const char*>(nullptr)), nullptr);
    // The lookup compares names only, so the value of the unnamed parameter is not found.
    EXPECT_EQ(status->getParam("nameless"), nullptr);

    kwire::OwnedMessage rewritten(status->toMessage(session()));
    ASSERT_NE(rewritten, nullptr);
    EXPECT_EQ(rewritten->getGroupList(IFixDefs::FLDTAG_VRAXNOPARAM), nullptr);  // parameters are not written
    EXPECT_EQ(rewritten->getGroupList(IFixDefs::FLDTAG_NORELATEDSYM), nullptr);  // an empty list is not written
    CTradingSessionStatus direct;
    EXPECT_FALSE(direct.fill(nullptr));
}

// Pins the ownership rule of getCurrencies: the first call gives the list to the caller, later
// calls give null until reset makes a new one.
TEST_F(TradingSessionStatuses, TheInstrumentListIsHandedOverOnce) {
    auto message = msgs::message(IFixDefs::MSGTYPE_TRADINGSESSIONSTATUS);
    msgs::attachList(*message, IFixDefs::FLDTAG_NORELATEDSYM, {
        [](IFieldGroup& group) {
            group.setString(IFixDefs::FLDTAG_SYMBOL, "EUR/USD");
            group.setString(IFixDefs::FLDTAG_CURRENCY, "EUR");
            group.setLong(IFixDefs::FLDTAG_VRAXSYMPRECISION, 5);
            // The value is 4294967297, whose low 32 bits are 1, the ID expected below. The shift
            // needs the 64-bit type, because shifting a 32-bit int by 32 is undefined.
            group.setLong(IFixDefs::FLDTAG_VRAXSYMID, (int64_t{1} << 32) + 1);  // kept to 32 bits
            group.setDouble(IFixDefs::FLDTAG_ROUNDLOT, 1000.0);
        },
        [](IFieldGroup& group) { group.setString(IFixDefs::FLDTAG_SYMBOL, "XAU/USD"); },
    });
    const auto status = objectOf<CTradingSessionStatus>(message.get());
    ASSERT_NE(status, nullptr);
    std::unique_ptr<CTradingSessionStatus::Currencies> currencies(status->getCurrencies());
    ASSERT_NE(currencies, nullptr);
    ASSERT_EQ(currencies->size(), 2);
    EXPECT_STREQ(currencies->get(0)->getSymbol(), "EUR/USD");
    EXPECT_STREQ(currencies->get(0)->getCurrency(), "EUR");
    EXPECT_EQ(currencies->get(0)->getPrecision(), 5);
    EXPECT_EQ(currencies->get(0)->getID(), 1);
    EXPECT_DOUBLE_EQ(currencies->get(0)->getRoundLot(), 1000.0);
    EXPECT_STREQ(currencies->get(1)->getSymbol(), "XAU/USD");
    EXPECT_STREQ(currencies->get(1)->getCurrency(), "");
    EXPECT_EQ(status->getCurrencies(), nullptr);

    // A status whose list was taken can still be written; it just has no instrument field.
    kwire::OwnedMessage written(status->toMessage(session()));
    EXPECT_EQ(written->getGroupList(IFixDefs::FLDTAG_NORELATEDSYM), nullptr);
    status->reset();  // a new, empty list of its own
    std::unique_ptr<CTradingSessionStatus::Currencies> fresh(status->getCurrencies());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->size(), 0);
    EXPECT_EQ(currencies->size(), 2);  // the handed-over list is untouched
}

// Uses one request object throughout, so the later checks also show what fill does with values set
// earlier.
TEST_F(TradingSessionStatuses, ARequestIsWrittenAndReadBack) {
    CTradingSessionStatusRequest request;
    EXPECT_EQ(request.getKind(), KindTradingSessionStatusRequest);
    request.setTradSesReqID("TR-1");
    request.setTradingSessionID("TS1");
    request.setTradingSessionID(nullptr);  // keeps TS1
    request.setTradingSessionSubID("D1");
    request.setTradingSessionSubID(nullptr);
    request.setSubscriptionRequestType(SubscriptionUnsubscribe);
    kwire::OwnedMessage written(request.toMessage(session()));
    EXPECT_EQ(kwire::dumpMessage(written.get()),
              "message TradingSessionStatusRequest\n"
              "  MsgType = text \"TradingSessionStatusRequest\"\n"
              "  TradSesReqID = text \"TR-1\"\n"
              "  TradingSessionID = text \"TS1\"\n"
              "  TradingSessionSubID = text \"D1\"\n"
              "  SubscriptionRequestType = text \"Unsubscribe\"\n");
    const auto read = objectOf<CTradingSessionStatusRequest>(written.get());
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->getTradSesReqID(), "TR-1");
    EXPECT_STREQ(read->getTradingSessionID(), "TS1");
    EXPECT_STREQ(read->getTradingSessionSubID(), "D1");
    EXPECT_EQ(read->getSubscriptionRequestType(), SubscriptionUnsubscribe);

    auto unknown = msgs::message(IFixDefs::MSGTYPE_TRADINGSESSIONSTATUSREQUEST,
                                 {{IFixDefs::FLDTAG_SUBSCRIPTIONREQUESTTYPE, "Forever"}});
    // fill succeeds although the subscription text is unknown. It does not merge: TS1 and TR-1 are
    // gone afterwards, replaced by the defaults.
    EXPECT_TRUE(request.fill(unknown.get()));
    EXPECT_EQ(request.getSubscriptionRequestType(), SubscriptionUnknown);
    EXPECT_STREQ(request.getTradingSessionID(), "VRAX");  // absent: the default
    EXPECT_STREQ(request.getTradSesReqID(), "");
    EXPECT_EQ(request.toMessage(session()), nullptr);  // -1 has no wire text: no message, no throw
    // 3 has no wire text either, so writing gives null again. The value also prepares the check
    // below.
    request.setSubscriptionRequestType(static_cast<ESubscriptionRequestType>(3));
    EXPECT_EQ(request.toMessage(session()), nullptr);
    // A null message makes fill return false, but the object is reset first: the subscription type
    // goes from 3 to its default. A caller cannot count on the old values after a failed fill.
    EXPECT_FALSE(request.fill(nullptr));
    EXPECT_EQ(request.getSubscriptionRequestType(), SubscriptionSnapshot);
}

}  // namespace
