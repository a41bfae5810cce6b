/*
 * Checks the requests RTMPRequestFactory builds and the XML they become once a message builder has
 * turned them into a VraxXmlMessage. The fixture makes a factory on the session of OrderFixture.
 * Tests then either inspect a request directly or hand it to xmlWire, which dumps its message and
 * uses the request up. Price-history requests are opened with chartOf to reach the parameters
 * behind the XML. The later tests feed hostile or random instrument names through the same path
 * and read them back with an XML parser, and the last one checks what still works after the
 * session was reset.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <regex>
#include <string>

#include "kwire/Diagnostics.h"
#include "protocol/MessageBuilder.h"
#include "protocol/fix/RTMPTradeSessionRequest.h"
#include "protocol/rtmp/RTMPRequestFactory.h"
#include "session/requests/CommandRequest.h"
#include "session/requests/FixRequest.h"
#include "session/requests/RTMPInitRequest.h"
#include "tests/orders/OrderFixture.h"
#include "vexo/date.h"
#include "vexoxml/XmlParser.h"

// The RTMP request factory: which requests it builds, and the messages they become on the wire
// through the message builder. Request ids are numbered in order of appearance (<id1>, ...); the
// session id is masked by the transport's dumps.

namespace {

// The factory lives in m_rtmp and is built anew for each test, so a reset session or a last error
// left by one test cannot reach the next.
class RTMPFactory : public OrderFixture {
protected:
    // The base must be set up first, because session() is already needed to construct the factory.
    void SetUp() override {
        OrderFixture::SetUp();
        m_rtmp = RefPtr<RTMPRequestFactory>::adopt(new RTMPRequestFactory(session()));
    }
    // Runs in the reverse order of SetUp: the factory is dropped while the fixture whose session
    // it was given is still set up.
    void TearDown() override {
        m_rtmp.reset();
        OrderFixture::TearDown();
    }

    RTMPRequestFactory& rtmp() { return *m_rtmp; }

    // The message of request (handed over) as a dump, its one request id (inside the escaped
    // element text) written <id>.
    std::string xmlWire(IZelRequest* request) {
        // The dump writes the quotes inside the element text as backslash and quote, so the
        // pattern has to match those too. The quotes are replaced along with the id:
        // RequestId=\"R12\" becomes RequestId=<id>, which is why the expected texts show no quotes
        // there.
        static const std::regex id(R"re(\\"R[0-9]+\\")re");
        // The request is used up here, so a test must make its direct checks on it before this
        // call and must not release it afterwards.
        return std::regex_replace(wire(request), id, "<id>");
    }

    // The timeframe carries its own reference, so it stays usable after the collection it came
    // from is released on return.
    RefPtr<IZelTimeframe> frame(const char* id) {
        auto frames = RefPtr<IZelTimeframeCollection>::adopt(rtmp().getTimeFrameCollection());
        return RefPtr<IZelTimeframe>::adopt(frames->get(id));
    }

    // The chart request inside a price-history request (a reference is held by the request).
    static RefPtr<CRTMPTradeSessionRequest> chartOf(IZelRequest* request) {
        // A request of another kind, or null, fails the cast and ends as a null result instead of
        // a crash, so callers can assert on it.
        auto* fix = dynamic_cast<FixRequest*>(request);
        const auto object = RefPtr<AFixObject>::adopt(fix ? fix->getFixObject() : nullptr);
        // The reference adopted in object is given back on return, so the result takes one of its
        // own. A chart kept by a test therefore stays readable after the request was handed over
        // or released.
        return RefPtr<CRTMPTradeSessionRequest>::share(dynamic_cast<CRTMPTradeSessionRequest*>(object.get()));
    }

private:
    RefPtr<RTMPRequestFactory> m_rtmp;
};

// Command and table requests carry a RequestId, while the session initialisation has none, so
// there xmlWire finds nothing to replace. The expected texts are compared whole, which also pins
// the order of the attributes and the empty Parties at the end.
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
    // Two commands may share one element name: CommandOffers and CommandInstruments both give
    // SubscrList, yet each request must still report the command it was made for.
    const struct {
        int command;
        const char* name;  // null: no request
    } commands[] = {{CommandSystemProperties, "GetSystemRules"}, {CommandOffers, "SubscrList"},
                    {CommandInstruments, "SubscrList"},          {CommandLogout, nullptr},
                    {CommandAccounts, nullptr},                  {CommandMarginRequirements, nullptr}};
    for (const auto& c : commands) {
        // Adopting the result at once releases it on each way out of the loop body, including the
        // continue and a failed ASSERT.
        auto request = RefPtr<IZelRequest>::adopt(
            rtmp().createRequestByCommand(static_cast<RequestCommand>(c.command)));
        if (c.name == nullptr) {
            EXPECT_EQ(request, nullptr) << c.command;
            continue;
        }
        // The cast proves the concrete type, since only RTMPCommandRequest offers the command id
        // and the name checked below.
        auto* named = dynamic_cast<RTMPCommandRequest*>(request.get());
        ASSERT_NE(named, nullptr) << c.command;
        EXPECT_EQ(named->getCommandID(), c.command);
        EXPECT_STREQ(named->getName(), c.name);
    }
    // Offers is the one table with a refresh request. The value 42 stands for a number outside the
    // enumeration, which must be answered with null as well.
    for (ZelTable table : {Accounts, Orders, Trades, ClosedTrades, Messages, Summary,
                           static_cast<ZelTable>(42)}) {
        EXPECT_EQ(RefPtr<IZelRequest>::adopt(rtmp().createRefreshTableRequest(table)), nullptr) << table;
    }
    auto offers = RefPtr<IZelRequest>::adopt(rtmp().createRefreshTableRequest(Offers));
    auto* named = dynamic_cast<RTMPCommandRequest*>(offers.get());
    ASSERT_NE(named, nullptr);
    // Refreshing the offers table is the same request as the offers command, so it reports
    // CommandOffers.
    EXPECT_EQ(named->getCommandID(), CommandOffers);
    EXPECT_EQ(rtmp().createLogout(), nullptr);
}

// Operations this factory does not offer answer null without setting an error text. A caller
// therefore cannot tell them from other nulls by getLastError, which stays empty here.
TEST_F(RTMPFactory, NoOrdersAccountRefreshesOrValueMapsAndTheLastErrorStays) {
    // A filled map and a null one are both tried, so the refusal does not depend on what the map
    // holds.
    auto map = makeMap({{Command, "CreateOrder"}, {OfferID, "1"}});
    EXPECT_EQ(rtmp().createOrderRequest(map.get()), nullptr);
    EXPECT_EQ(rtmp().createOrderRequest(nullptr), nullptr);
    EXPECT_EQ(rtmp().createRefreshTableRequestByAccount(Orders, "A1"), nullptr);
    EXPECT_EQ(rtmp().createValueMap(), nullptr);
    EXPECT_STREQ(rtmp().getLastError(), "");
    EXPECT_EQ(rtmp().getParamName(AccountID), nullptr);
}

// Follows one request from the factory to the wire, then checks the Period number for the other
// timeframes. The argument 300 appears nowhere in the expected text.
TEST_F(RTMPFactory, APriceHistoryRequestNamesInstrumentPeriodAndFormat) {
    IZelRequest* history = rtmp().createMarketDataSnapshotRequestInstrument("EUR/USD", frame("H1").get(), 300);
    ASSERT_NE(history, nullptr);
    const auto chart = chartOf(history);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->getKind(), KindRTMPChartSessionRequest);
    // The outer request and the chart inside it must show the same id, since the id that goes out
    // in the XML is the one of the chart.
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
    // Each frame is looked up by its id and turned into the number sent as Period, for example
    // "m30" into "4". The names differ in case only for one minute and one month: "m1" gives "1"
    // and "M1" gives "8".
    for (const auto& p : periods) {
        auto request = RefPtr<IZelRequest>::adopt(
            rtmp().createMarketDataSnapshotRequestInstrument("EUR/USD", frame(p.frame).get(), 10));
        const auto held = chartOf(request.get());
        ASSERT_NE(held, nullptr) << p.frame;
        EXPECT_EQ(held->getParameter("Period"), p.period) << p.frame;
    }
    // Without a timeframe there is no period to send, so no request is built.
    EXPECT_EQ(rtmp().createMarketDataSnapshotRequestInstrument("EUR/USD", nullptr, 10), nullptr);
}

TEST_F(RTMPFactory, DatesAndWeekendsAreAddedOnlyWhenGiven) {
    // The serial number counts days with the time of day as its fraction, which is why adding 1
    // further down gives the same time on the next day.
    const double march5 = vexo::date(2012, 3, 5, 8, 4, 9).getSerial();
    // Month, day, hour, minute and second are padded to two places with spaces, not zeros: 5
    // March, 8:04:09 becomes "2012 3 5- 8: 4: 9". With two-digit parts, as in the next check, no
    // blanks appear.
    EXPECT_EQ(RTMPRequestFactory::formatDate(march5), "2012 3 5- 8: 4: 9");
    EXPECT_EQ(RTMPRequestFactory::formatDate(vexo::date(2012, 11, 25, 18, 30, 45).getSerial()),
              "20121125-18:30:45");
    EXPECT_EQ(RTMPRequestFactory::formatBool(false), "false");

    IZelRequest* onlyTo = rtmp().createMarketDataSnapshotRequestInstrument("EUR/USD", frame("m15").get(), 1);
    // A date of 0 means not given, and weekends are written only when true. This call therefore
    // adds DateTo alone.
    rtmp().fillMarketDataSnapshotRequestTime(onlyTo, 0, march5, false);
    const auto chart = chartOf(onlyTo);
    // Asking for a parameter that was not set answers an empty string, so this check alone does
    // not tell absent from empty. For IncludeWeekends the count in the map is used, which does.
    EXPECT_EQ(chart->getParameter("DateFrom"), "");
    // rfind with position 0 looks only at the start, so this asks whether the date begins with the
    // year and a blank.
    EXPECT_EQ(chart->getParameter("DateTo").rfind("2012 ", 0), 0u);
    EXPECT_EQ(chart->getParameters().count("IncludeWeekends"), 0u);
    // This request never goes through xmlWire, so the test itself has to give it back.
    onlyTo->release();

    IZelRequest* all = rtmp().createMarketDataSnapshotRequestInstrument("EUR/USD", frame("m15").get(), 1);
    // The new parameters do not go to the end of the element: they are sorted in among the others
    // by name, with DateFrom first and Parties still after them.
    rtmp().fillMarketDataSnapshotRequestTime(all, march5, march5 + 1, true);
    EXPECT_EQ(xmlWire(all), R"(message VraxXmlMessage
  MsgType = text "VraxXmlMessage"
  Text = text "<GetPriceHistory DateFrom=\"2012 3 5- 8: 4: 9\" DateTo=\"2012 3 6- 8: 4: 9\" IncludeWeekends=\"true\" Instrument=\"EUR/USD\" Period=\"3\" RequestId=<id> RespFmt=\"amf3\" SessionId=\"***\" Parties=\"\" />"
  VraxCommandID = text "GetPriceHistory"
)");
}

// Filling must leave alone what is not a chart request of this factory: a request of another
// factory, a command and null. The dates are not 0 and weekends are true, so a fill that did take
// place would show.
TEST_F(RTMPFactory, FillingOtherRequestsChangesNothing) {
    // A MOX price-history request keeps its own dates.
    auto frames = RefPtr<IZelTimeframeCollection>::adopt(factory().getTimeFrameCollection());
    auto h1 = RefPtr<IZelTimeframe>::adopt(frames->get("H1"));
    IZelRequest* mox = factory().createMarketDataSnapshotRequestInstrument("EUR/USD", h1.get(), 10);
    // Built and dumped directly instead of through wire, because that would use up the request,
    // which is still needed for the second dump. Numbering the ids makes the two texts comparable.
    const std::string before = withIdsNumbered(dumpAndFree(
        IMessageBuilder::create(dynamic_cast<BaseRequest*>(mox), session())));
    rtmp().fillMarketDataSnapshotRequestTime(mox, 40000, 40001, true);
    EXPECT_EQ(wire(mox), before);

    IZelRequest* command = rtmp().createRequestByCommand(CommandSystemProperties);
    rtmp().fillMarketDataSnapshotRequestTime(command, 40000, 40001, true);
    EXPECT_EQ(dynamic_cast<CommandRequest*>(command)->getParamCount(), 0);
    command->release();
    // Passes if the call simply returns; there is no result to look at.
    rtmp().fillMarketDataSnapshotRequestTime(nullptr, 40000, 40001, true);
}

// The instrument tries to end its attribute, add a second SessionId and open a new element. After
// escaping it is still one attribute value: its own quotes appear as &quot;, and only the real
// delimiters appear as backslash and quote in the dump.
TEST_F(RTMPFactory, AnInstrumentCannotAddAttributesOrElements) {
    IZelRequest* history = rtmp().createMarketDataSnapshotRequestInstrument(
        "EUR\" SessionId=\"x\"/><Evil a='1'>&", frame("H1").get(), 1);
    EXPECT_EQ(xmlWire(history), R"(message VraxXmlMessage
  MsgType = text "VraxXmlMessage"
  Text = text "<GetPriceHistory Instrument=\"EUR&quot; SessionId=&quot;x&quot;/&gt;&lt;Evil a=&apos;1&apos;&gt;&amp;\" Period=\"5\" RequestId=<id> RespFmt=\"amf3\" SessionId=\"***\" Parties=\"\" />"
  VraxCommandID = text "GetPriceHistory"
)");
}

// The value of attribute name of the root element of xml, as an XML parser reads it; null when
// the document is not well formed.
std::optional<std::string> attributeOf(const std::string& xml, const char* name) {
    // The parser reports elements through this handler, so the result is collected in its fields.
    // Attributes come as a list of name and value in turn, ended by a null name, hence the step of
    // two.
    struct Handler : IXmlParserHandler {
        const char* wanted = nullptr;
        std::optional<std::string> value;
        // True until the first element has been seen, so an attribute of the same name on a nested
        // element cannot replace the value of the root.
        bool root = true;
        void startElement(const char*, const char** attributes) override {
            for (const char** a = attributes; root && a[0] != nullptr; a += 2) {
                if (std::string(a[0]) == wanted) {
                    value = a[1];
                }
            }
            root = false;
        }
    } handler;
    // Must be set before parsing, since startElement compares each name with it.
    handler.wanted = name;
    if (!XmlParser::Parse(xml.data(), static_cast<int>(xml.size()), &handler)) {
        return std::nullopt;
    }
    // Still empty when the document is well formed but its root has no such attribute, so both
    // cases look alike to the caller.
    return handler.value;
}

// Random instruments: printable text, the five characters XML escapes, tab, line feed and
// carriage return, other control characters, characters of every plane in UTF-8 (surrogates,
// U+FFFE and U+FFFF among them), and stray bytes. Each either travels exactly (an XML parser
// reads back what was given) or is refused with a text that names the parameter: exactly those
// that no escaped attribute can carry are refused.
TEST_F(RTMPFactory, InstrumentsTravelExactlyThroughXmlOrAreRefused) {
    // A fixed seed gives the same values in each run, so a failure can be repeated.
    std::mt19937 random(7);
    // Encodes by bit pattern alone and refuses nothing, which the test needs: a surrogate such as
    // U+D800 comes out as the bytes ED A0 80, and proper characters get their usual form, U+20AC
    // as E2 82 AC.
    auto utf8 = [](char32_t c) {
        std::string out;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        return out;
    };
    // Draws one of sixteen cases. Six of them fall to the default, a printable character from
    // blank to '~', so that odd pieces turn up among ordinary text.
    auto piece = [&]() -> std::string {
        const char32_t special[] = {'&', '<', '>', '"', '\'', '\t', '\n', '\r'};
        switch (random() % 16) {
            case 0:
            case 1: return std::string(1, static_cast<char>(special[random() % 8]));
            case 2:
            // Runs from U+0080 to U+FFFF and so may hit surrogates too; the cases further down
            // make these and the last two code points frequent enough to be tested.
            case 3: return utf8(0x80 + random() % 0xFF80);       // the rest of the BMP
            case 4:
            case 5: return utf8(0x10000 + random() % 0x100000);  // the other planes
            // Starts at 1, since a zero byte would end the C string the instrument is passed as.
            case 6: return std::string(1, static_cast<char>(1 + random() % 31));
            case 7: return utf8(0xD800 + random() % 0x800);      // surrogates
            case 8: return utf8(random() % 2 == 0 ? 0xFFFE : 0xFFFF);
            // A byte from 0x80 to 0xFF on its own is not valid UTF-8, though by chance it may form
            // a character with its neighbours. The probe below decides that, not this generator.
            case 9: return std::string(1, static_cast<char>(0x80 + random() % 0x80));
            default: return std::string(1, static_cast<char>(' ' + random() % 95));
        }
    };
    const auto h1 = frame("H1");
    int refused = 0;
    int carried = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string value;
        // Joins up to five pieces, and none at all is possible too.
        for (int n = static_cast<int>(random() % 6); n > 0; --n) {
            value += piece();
        }
        // Whether an attribute can carry the value: written as requests write it, does a
        // parser read it back?
        std::string probe = "<P ";
        CRTMPTradeSessionRequest::appendParam(probe, "Instrument", value.c_str());
        probe += "/>";
        // An empty optional is not equal to any string, so a document that does not parse counts
        // as not carriable, as does a value that comes back changed.
        const bool carriable = attributeOf(probe, "Instrument") == value;

        auto request = RefPtr<IZelRequest>::adopt(
            rtmp().createMarketDataSnapshotRequestInstrument(value.c_str(), h1.get(), 1));
        if (!request) {
            ++refused;
            // One half of the rule: whatever is refused could not have travelled. The other half
            // is the read-back below, where whatever is built must arrive unchanged.
            EXPECT_FALSE(carriable) << "refused: " << ::testing::PrintToString(value);
            EXPECT_STREQ(rtmp().getLastError(),
                         "The value of 'Instrument' holds a character that an XML request "
                         "cannot carry.");
            continue;
        }
        ++carried;
        // A refusal in an earlier round left its text behind, so this also shows that a successful
        // build clears it.
        EXPECT_STREQ(rtmp().getLastError(), "");
        const auto chart = chartOf(request.get());
        ASSERT_NE(chart, nullptr);
        // Reads the XML of the real request, not the probe, so the whole element has to be well
        // formed.
        EXPECT_EQ(attributeOf(chart->getXML(), "Instrument"), value)
            << ::testing::PrintToString(value);
    }
    // Both branches must have been taken often among the 3000 values; otherwise the checks inside
    // one of them would prove little.
    EXPECT_GT(refused, 100);
    EXPECT_GT(carried, 100);

    // Tab, line feed and carriage return are written as character references.
    auto history = RefPtr<IZelRequest>::adopt(
        rtmp().createMarketDataSnapshotRequestInstrument("EUR\tUSD\r\nx", h1.get(), 1));
    ASSERT_NE(history, nullptr);
    // Written literally, these characters would be turned into blanks by a parser when it
    // normalises the attribute. As references they survive: the value arrives with its tab and its
    // line ending.
    EXPECT_NE(std::string(chartOf(history.get())->getXML()).find("Instrument=\"EUR&#9;USD&#13;&#10;x\""),
              std::string::npos);
}

TEST_F(RTMPFactory, NothingIsBuiltOnceTheSessionWasReset) {
    // From here on the factory has no session, and each method that needs one must answer null
    // instead of using it.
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
