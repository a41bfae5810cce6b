// Turns arbitrary bytes into a received message (its type, fields of every kind, nested lists and
// embedded messages) and hands it to everything that reads server messages: the object factory,
// the response factory on every path, and the text forms of the objects made. The whole input,
// as text, also goes through the reply-text test and the wire date conversion.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "kwire/Diagnostics.h"
#include "kwire/IFieldGroupList.h"
#include "kwire/IFixDefs.h"
#include "kwire/IMessageFactory.h"
#include "kwire/Owned.h"
#include "protocol/fix/FixObjectFactory.h"
#include "protocol/fix/Level2MarketDataSnapshot.h"
#include "protocol/fix/MarketDataRequest.h"
#include "protocol/fix/MarketDataSnapshot.h"
#include "protocol/fix/RTMPTradeSessionRequest.h"
#include "protocol/fix/TradingSessionStatus.h"
#include "session/base/RefPtr.h"
#include "session/requests/CommandRequest.h"
#include "session/requests/FixRequest.h"
#include "session/responses/Response.h"
#include "session/responses/ResponseFactory.h"
#include "velqor2/Constants.h"

namespace {

using D = IFixDefs;

// Picked by one input byte modulo the 14 entries, so byte 16 gives entry 2, the XML message.
// Adding or reordering entries changes what a stored input builds.
const char* const kTypes[] = {
    D::MSGTYPE_MOXMESSAGE, D::MSGTYPE_MARKETDATASNAPSHOTFULLREFRESH, D::MSGTYPE_VRAXXMLMESSAGE,
    D::MSGTYPE_VRAXRTMPMARKETDATASNAPSHOT, D::MSGTYPE_MARKETDATAREQUESTREJECT, D::MSGTYPE_TRADINGSESSIONSTATUS,
    D::MSGTYPE_TRADINGSESSIONSTATUSREQUEST, D::MSGTYPE_MARKETDATAREQUEST, D::MSGTYPE_VRAXRESPONSE,
    D::MSGTYPE_VRAXRTMPRESPONSE, D::MSGTYPE_VRAXREQUESTREJECT, D::MSGTYPE_VRAXRESPONSEBATCH,
    D::MSGTYPE_VRAXRTMPOBJECTRESPONSE, D::MSGTYPE_VRAXREQUEST,
};

// Fields are drawn from one shared list whatever the message type, so a reader also meets tags
// that do not belong to its message. One byte picks the entry and 0xFF is taken as a terminator,
// so entries past index 254 would never be reached.
const char* const kTags[] = {
    D::FLDTAG_TESTREQID, D::FLDTAG_MDREQID, D::FLDTAG_TRADSESREQID, D::FLDTAG_TRADINGSESSIONID,
    D::FLDTAG_TRADINGSESSIONSUBID, D::FLDTAG_TEXT, D::FLDTAG_REFMSGTYPE, D::FLDTAG_VRAXNOPARAM,
    D::FLDTAG_VRAXPARAMNAME, D::FLDTAG_VRAXPARAMVALUE, D::FLDTAG_EMBMSG, D::FLDTAG_VRAXCONTINUOUSFLAG,
    D::FLDTAG_VRAXERRORDETAILS, D::FLDTAG_VRAXREQUESTREJECT, D::FLDTAG_MDREQREJREASON,
    D::FLDTAG_SUBSCRIPTIONREQUESTTYPE, D::FLDTAG_NOTRADINGSESSIONS, D::FLDTAG_NOMDENTRYTYPES, D::FLDTAG_MDENTRYTYPE,
    D::FLDTAG_SETTLTYPE, D::FLDTAG_NORELATEDSYM, D::FLDTAG_SYMBOL, D::FLDTAG_VRAXTIMINGINTERVAL,
    D::FLDTAG_VRAXSTARTDATE, D::FLDTAG_VRAXSTARTTIME, D::FLDTAG_VRAXENDDATE, D::FLDTAG_VRAXENDTIME,
    D::FLDTAG_VRAXNOSNAPSHOT, D::FLDTAG_LAST_MINUTE, D::FLDTAG_LAST_MINUTE_VOLUME, D::FLDTAG_NOMDENTRIES,
    D::FLDTAG_MDENTRYPX, D::FLDTAG_MDENTRYDATE, D::FLDTAG_MDENTRYTIME, D::FLDTAG_QUOTEENTRYID,
    D::FLDTAG_QUOTECONDITION, D::FLDTAG_QUOTETYPE, D::FLDTAG_EXPIREDATE, D::FLDTAG_EXPIRETIME, D::FLDTAG_VRAXSYMID,
    D::FLDTAG_VRAXMDORIGINATOR, D::FLDTAG_VRAXMDQUOTES, D::FLDTAG_VRAXMDQUOTEDATETIME,
    D::FLDTAG_VRAXMDQUOTEEXPIREDATETIME, D::FLDTAG_VRAXMDPRICELADDERS, D::FLDTAG_VRAXMDLADDERID,
    D::FLDTAG_VRAXMDENTRYLIST, D::FLDTAG_VRAXMDENTRYAMOUNT, D::MDENTRYTYPE_VOLUME, D::FLDTAG_TRADSESMODE,
    D::FLDTAG_TRADSESSTATUS, D::FLDTAG_TRADSESSTATUSREJREASON, D::FLDTAG_TRADSESSTARTTIME, D::FLDTAG_TRADSESOPENTIME,
    D::FLDTAG_TRADSESCLOSETIME, D::FLDTAG_TRANSACTTIME, D::FLDTAG_VRAXSERVERTIMEZONE, D::FLDTAG_CURRENCY,
    D::FLDTAG_VRAXSYMPRECISION, D::FLDTAG_ROUNDLOT,
};

// Texts the readers compare with, so that short inputs reach their branches.
const char* const kWords[] = {
    "MOX", "0;OK\n", "3;error;\n", "20210305", "07:08:09", "20210305-07:08:09", "H", "<SysConfigMsg a=\"1\"/>",
    D::MDENTRYTYPE_BID, D::MDENTRYTYPE_ASK, D::MDENTRYTYPE_BIDOPEN, D::MDENTRYTYPE_BIDCLOSE, D::MDENTRYTYPE_BIDHIGH,
    D::MDENTRYTYPE_BIDLOW, D::MDENTRYTYPE_ASKOPEN, D::MDENTRYTYPE_ASKCLOSE, D::MDENTRYTYPE_ASKHIGH,
    D::MDENTRYTYPE_ASKLOW, D::MDENTRYTYPE_HIGH, D::MDENTRYTYPE_LOW, D::SUBSCRIPTIONREQUESTTYPE_SNAPSHOT,
    D::SUBSCRIPTIONREQUESTTYPE_UNSUBSCRIBE, D::MDREQREJREASON_PERMISSIONS, D::MDREQREJREASON_UNSUPPORTEDSCOPE,
};

// Takes the array by reference, so passing a plain pointer does not compile instead of giving a
// wrong count.
template <class T, size_t N>
constexpr size_t countOf(T (&)[N]) {
    return N;
}

// A forward-only cursor over bytes it does not own; data must outlive it. Reading past the end
// gives zeros, so callers need no length checks, but a loop over it must test empty() to finish.
class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_pos >= m_size; }
    uint8_t byte() { return empty() ? 0 : m_data[m_pos++]; }
    template <class T>
    T raw() {
        // Bytes are taken in the machine's own order, with zeros filling in once the input runs
        // out. memcpy avoids misaligned access and lets a double take any bit pattern, NaN and
        // infinities included.
        T value{};
        uint8_t bytes[sizeof(T)] = {};
        for (uint8_t& b : bytes) {
            b = byte();
        }
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
    std::string text() {
        // The top bit selects a ready word: 0x80 is 128, and 128 % 24 words is 8, the bid entry
        // type. Otherwise the byte is a length of 0 to 127, cut short where the input ends.
        const uint8_t length = byte();
        if (length & 0x80) {
            return kWords[length % countOf(kWords)];
        }
        std::string result;
        for (uint8_t i = 0; i < length && !empty(); ++i) {
            result += static_cast<char>(byte());
        }
        return result;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Bounds the recursion between readMessage and readFields. One more level costs only a few input
// bytes, so without a limit a long input could exhaust the stack.
constexpr int kMaxDepth = 60;

// Declared ahead because readMessage and readFields call each other.
void readFields(Input& in, IFieldGroup& group, int depth);

// An exhausted input still gives a message: the first type, with no fields. The caller owns the
// result.
kwire::OwnedMessage readMessage(Input& in, int depth) {
    const IMessageFactory* factory = kwire::messageFactory();
    kwire::OwnedMessage message(factory->createMessage("fuzz", kTypes[in.byte() % countOf(kTypes)]));
    readFields(in, *message, depth);
    return message;
}

void readFields(Input& in, IFieldGroup& group, int depth) {
    const IMessageFactory* factory = kwire::messageFactory();
    while (!in.empty()) {
        const uint8_t op = in.byte();
        // Closes the current group only; the enclosing group goes on with the next byte. At depth
        // 0 it ends the whole message, and the bytes after it build nothing.
        if (op == 0xFF) {
            return;
        }
        const char* tag = kTags[op % countOf(kTags)];
        // The kind is chosen independently of the tag, so a numeric tag can carry text or a list.
        // Two of the five values mean a list, which favours nesting.
        switch (in.byte() % 5) {
            case 0:
                group.setString(tag, in.text().c_str());
                break;
            case 1:
                group.setLong(tag, in.raw<int64_t>());
                break;
            case 2:
                group.setDouble(tag, in.raw<double>());
                break;
            case 3:
            case 4: {
                // Checked before the list is made. It ends this group rather than skipping one
                // field, and the parent continues from the current byte.
                if (depth >= kMaxDepth) {
                    return;
                }
                kwire::OwnedGroupList list(factory->createGroupList());
                // Zero to three entries; zero still sets the tag, with an empty list.
                const int count = in.byte() % 4;
                for (int i = 0; i < count; ++i) {
                    if (std::strcmp(tag, D::FLDTAG_EMBMSG) == 0) {
                        // The temporary owner lives until add returns and then releases its
                        // message, as entry does for a plain group below.
                        list->add(readMessage(in, depth + 1).get());
                    } else {
                        kwire::OwnedGroup entry(factory->createGroup());
                        readFields(in, *entry, depth + 1);
                        list->add(entry.get());
                    }
                }
                group.setGroupList(tag, list.get());
                break;
            }
        }
    }
}

// A null object fails each cast and gives 0. The sizes are added up only so that every call's
// result is used.
size_t touch(AFixObject* object) {
    if (auto* level2 = dynamic_cast<CLevel2MarketDataSnapshot*>(object)) {
        return level2->toString().size();
    }
    if (auto* snapshot = dynamic_cast<CMarketDataSnapshot*>(object)) {
        return snapshot->toString().size() + snapshot->getIntervalString().size();
    }
    if (auto* status = dynamic_cast<CTradingSessionStatus*>(object)) {
        // The caller owns the currency list; without the delete each status message would leak
        // one.
        delete status->getCurrencies();
        return status->getParamCount() + (status->getParam("rate") ? 1 : 0);
    }
    return 0;
}

}  // namespace

// Nothing is compared here: an input fails only by crashing a reader or tripping a sanitizer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    ResponseFactory::isValidVRAXResponse(text.c_str(), error);
    // In "20210305-07:08:09" the time starts at offset 9, after eight digits and a separator.
    // Shorter texts pass a null time; the date argument is always the whole text.
    VRAXdate2Ole(text.c_str(), text.size() > 9 ? text.c_str() + 9 : nullptr);

    Input in(data, size);
    const kwire::OwnedMessage message = readMessage(in, 0);
    auto object = RefPtr<AFixObject>::share(CFixObjectFactory::toObject(message.get()));
    // The volatile store keeps the optimizer from dropping the work done in touch.
    volatile size_t sink = touch(object.get());
    (void)sink;

    // Declared before the requests array that wraps them, so they are destroyed after it.
    auto marketData = RefPtr<CMarketDataRequest>::share(new CMarketDataRequest());
    auto chart = RefPtr<CRTMPChartSessionRequest>::share(new CRTMPChartSessionRequest());
    chart->setParameter(ZelConst::PERIOD, text.c_str());
    // The same message is read as the reply to a command, a market data request, a chart request
    // and, through the empty pointer, to no request at all.
    const RefPtr<IZelRequest> requests[] = {
        RefPtr<IZelRequest>::adopt(new CommandRequest("R", 9)),
        RefPtr<IZelRequest>::adopt(new FixRequest("R", marketData.get())),
        RefPtr<IZelRequest>::adopt(new FixRequest("R", chart.get())),
        RefPtr<IZelRequest>(),
    };
    for (const auto& request : requests) {
        // Keeps one pass's error text from carrying over into the next.
        error.clear();
        // The temporary pointer releases the response at the end of the statement, so destroying
        // it is exercised too.
        RefPtr<Response>::adopt(ResponseFactory::createResponseFromMessage(request.get(), message.get(), error));
    }
    ResponseFactory::createErrorFromRejectRespone(message.get(), error);
    RefPtr<Response>::adopt(ResponseFactory::createResponseFromMessage(message.get()));
    return 0;
}
