/*
 * Serves simulated trading clients over the messaging library: it accepts sessions, answers their
 * requests through the Broker and pushes book and price changes to all who are logged in. connect
 * creates a SimulatedSession that shares the Core with the server; login hands it the snapshot,
 * and handle sorts later messages into price history, batches and single commands. A price thread
 * calls publishPrices at each interval. Changes from commands and from the thread go out through
 * Core::broadcast under publishMutex. Where locks nest, the order is publishMutex, then
 * sessionsMutex, then a session's own mutex.
 */
#include "simserver/SimulatedServer.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "kwire/Diagnostics.h"
#include "kwire/IFieldGroupList.h"
#include "kwire/IFixDefs.h"
#include "kwire/IMessage.h"
#include "kwire/IMessageFactory.h"
#include "kwire/Owned.h"

namespace velqor::sim {

namespace {

constexpr const char* kSender = "simserver";
// The parameter of a response that carries the MOX text.
constexpr const char* kMoxParameter = "MOX";
// Items of the login's extra text.
constexpr std::string_view kExtraItem = "EXTRA=";
constexpr std::string_view kPinItem = "PIN=";

bool typeIs(const char* type, const char* expected) {
    // A null type matches nothing, so callers can pass a field's text without checking that the
    // field is there.
    return type != nullptr && std::strcmp(type, expected) == 0;
}

std::string textOf(const IFieldGroup& group, const char* tag) {
    const char* text = group.getString(tag);
    // Building a std::string from a null pointer is undefined, so an absent field is turned into
    // an empty text here and looks the same as an empty one.
    return text ? text : "";
}

// The ';'-separated items of a login's extra text.
std::vector<std::string_view> extraItems(std::string_view extra) {
    // "EXTRA=3,139;PIN=x" gives two items. They are views into the caller's text and must not
    // outlive it. A ';' at the very end adds no empty item, but two in a row do.
    std::vector<std::string_view> items;
    while (!extra.empty()) {
        const std::size_t end = extra.find(';');
        items.push_back(extra.substr(0, end));
        extra = end == std::string_view::npos ? std::string_view() : extra.substr(end + 1);
    }
    return items;
}

// The commands of an "EXTRA=3,139,..." item, in order; texts that are no command are skipped.
std::vector<int> extraCommands(std::string_view extra) {
    std::vector<int> commands;
    for (std::string_view item : extraItems(extra)) {
        if (item.substr(0, kExtraItem.size()) != kExtraItem) {
            continue;
        }
        item.remove_prefix(kExtraItem.size());
        while (!item.empty()) {
            const std::size_t end = item.find(',');
            const std::string_view text = item.substr(0, end);
            int command = 0;
            const auto result = std::from_chars(text.data(), text.data() + text.size(), command);
            // The whole piece must be a number that fits an int, so "3,x,139,3" gives 3 and 139. A
            // repeated command is dropped, as it would put the same initial message into the login
            // answer twice.
            if (result.ec == std::errc() && result.ptr == text.data() + text.size() &&
                std::find(commands.begin(), commands.end(), command) == commands.end()) {
                commands.push_back(command);
            }
            item = end == std::string_view::npos ? std::string_view() : item.substr(end + 1);
        }
    }
    return commands;
}

// The PIN of a "PIN=..." item, if there is one.
std::optional<std::string> extraPin(std::string_view extra) {
    // The first PIN item decides. One with nothing after the '=' returns an empty text, which the
    // caller can tell from no item at all.
    for (std::string_view item : extraItems(extra)) {
        if (item.substr(0, kPinItem.size()) == kPinItem) {
            return std::string(item.substr(kPinItem.size()));
        }
    }
    return std::nullopt;
}

kwire::OwnedMessage newMessage(const char* type) {
    return kwire::OwnedMessage(kwire::messageFactory()->createMessage(kSender, type));
}

// A MOX response: the text as its "MOX" parameter, then the extra (name, value) parameters.
kwire::OwnedMessage moxResponse(const std::string& requestID, const std::string& text,
                                const CommandParams& extra = {}) {
    kwire::OwnedMessage message = newMessage(IFixDefs::MSGTYPE_VRAXRESPONSE);
    message->setString(IFixDefs::FLDTAG_TESTREQID, requestID.c_str());
    kwire::OwnedGroupList params(kwire::messageFactory()->createGroupList());
    // Builds one group per parameter and adds it to the list. The MOX text goes in first, the
    // extras follow in the order given.
    auto add = [&params](const std::string& name, const std::string& value) {
        kwire::OwnedGroup param(kwire::messageFactory()->createGroup());
        param->setString(IFixDefs::FLDTAG_VRAXPARAMNAME, name.c_str());
        param->setString(IFixDefs::FLDTAG_VRAXPARAMVALUE, value.c_str());
        params->add(param.get());
    };
    add(kMoxParameter, text);
    for (const auto& [name, value] : extra) {
        add(name, value);
    }
    message->setGroupList(IFixDefs::FLDTAG_VRAXNOPARAM, params.get());
    return message;
}

kwire::OwnedMessage marketDataReject(const std::string& requestID, const char* reason, const std::string& text) {
    // Price-history requests carry their id in FLDTAG_MDREQID, so their refusal answers under that
    // field; reject below does the same with FLDTAG_TESTREQID for the other requests.
    kwire::OwnedMessage answer = newMessage(IFixDefs::MSGTYPE_MARKETDATAREQUESTREJECT);
    answer->setString(IFixDefs::FLDTAG_MDREQID, requestID.c_str());
    answer->setString(IFixDefs::FLDTAG_MDREQREJREASON, reason);
    answer->setString(IFixDefs::FLDTAG_TEXT, text.c_str());
    return answer;
}

// A digit run of text[begin, begin + count) as a number; none when a character is no digit.
std::optional<int> digitsAt(const std::string& text, std::size_t begin, std::size_t count) {
    // Checked before any character is read, so a text that is too short gives none. The callers
    // ask for at most four digits, which cannot overflow an int.
    if (begin + count > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t i = begin; i < begin + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The moment of a request's date ("YYYYMMDD") and time ("hh:mm:ss", absent: midnight) texts,
// read as UTC. None when the date is absent; a text that is no valid date between the first
// and last year of the history throws the reason.
std::optional<Clock::time_point> requestTime(const char* dateText, const char* timeText) {
    // Without a date the time text is ignored, and the range stays open on that side.
    if (dateText == nullptr) {
        return std::nullopt;
    }
    const std::string date = dateText;
    const std::string time = timeText ? timeText : "00:00:00";
    const std::optional<int> year = digitsAt(date, 0, 4), month = digitsAt(date, 4, 2), day = digitsAt(date, 6, 2);
    const std::optional<int> hour = digitsAt(time, 0, 2), minute = digitsAt(time, 3, 2), second = digitsAt(time, 6, 2);
    // Missing parts become 0 so that the date can be built before the check; the test below
    // refuses them, and calendar errors such as 20240230 are caught by ok().
    const std::chrono::year_month_day ymd{std::chrono::year(year.value_or(0)),
                                          std::chrono::month(static_cast<unsigned>(month.value_or(0))),
                                          std::chrono::day(static_cast<unsigned>(day.value_or(0)))};
    // The order of the tests matters: the lengths are settled before time[2] and time[5] are read,
    // and each optional is known to hold a number before it is dereferenced.
    if (date.size() != 8 || time.size() != 8 || !year || !month || !day || !hour || !minute || !second ||
        time[2] != ':' || time[5] != ':' || !ymd.ok() || *year < kFirstHistoryYear ||
        *year > kLastHistoryYear || *hour > 23 || *minute > 59 || *second > 59) {
        // priceHistory catches this and sends the words back as the text of its reject.
        throw std::invalid_argument("The date " + fieldText(date) + " " + fieldText(time) +
                                    " is not a time from " + std::to_string(kFirstHistoryYear) +
                                    " to " + std::to_string(kLastHistoryYear) + ".");
    }
    return Clock::time_point(std::chrono::sys_days(ymd)) + std::chrono::hours(*hour) +
           std::chrono::minutes(*minute) + std::chrono::seconds(*second);
}

// The (name, value) parameters of a request message or of a member of a batch.
CommandParams paramsOf(const IFieldGroup& request) {
    CommandParams params;
    // A request without a parameter list gives no parameters. The order is kept and repeated names
    // stay separate entries, so choosing between them is left to the reader of the list.
    if (IFieldGroupList* list = request.getGroupList(IFixDefs::FLDTAG_VRAXNOPARAM)) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            if (const IFieldGroup* group = list->at(i)) {
                params.emplace_back(textOf(*group, IFixDefs::FLDTAG_VRAXPARAMNAME),
                                    textOf(*group, IFixDefs::FLDTAG_VRAXPARAMVALUE));
            }
        }
    }
    return params;
}

kwire::OwnedMessage reject(const std::string& requestID, const char* refType, const std::string& text) {
    kwire::OwnedMessage message = newMessage(IFixDefs::MSGTYPE_VRAXREQUESTREJECT);
    message->setString(IFixDefs::FLDTAG_TESTREQID, requestID.c_str());
    message->setString(IFixDefs::FLDTAG_TEXT, text.c_str());
    message->setString(IFixDefs::FLDTAG_REFMSGTYPE, refType ? refType : "");
    return message;
}

}  // namespace


// What the server shares with its client sessions, which may outlive it.
struct SimulatedServer::Core {
    // The broker is built from the member settings, since s has been moved from by then. This
    // relies on settings being declared before broker, because members are initialised in the
    // order of their declaration.
    explicit Core(SimulatorSettings s) : settings(std::move(s)), broker(settings) {}

    // Pushes the update text to every client logged in; an empty text pushes nothing. The caller
    // holds publishMutex.
    void broadcast(const std::string& update);
    std::vector<std::shared_ptr<kwire::IClientLink>> clientLinks();

    const SimulatorSettings settings;
    Broker broker;
    // Held while a change of the book is made and pushed, so that pushes keep the book's order.
    std::mutex publishMutex;
    // Atomic because publishedSteps reads it without taking publishMutex.
    std::atomic<uint64_t> steps{0};
    // Atomic because login takes its number before it holds publishMutex, and two clients may log
    // in at once.
    std::atomic<uint64_t> nextSession{1};

    std::mutex sessionsMutex;
    // Weak pointers, so this list does not keep a session alive. Expired entries stay until the
    // next call of clientLinks removes them.
    std::vector<std::weak_ptr<SimulatedSession>> sessions;
};

// The server's side of one client session.
class SimulatedSession final : public kwire::IServerSession {
public:
    SimulatedSession(std::shared_ptr<SimulatedServer::Core> core, kwire::ConnectRequest request,
                     std::shared_ptr<kwire::IClientLink> link)
        : m_core(std::move(core)), m_request(std::move(request)), m_link(std::move(link)) {}

    // A client logged in and not closing, with its link.
    std::shared_ptr<kwire::IClientLink> liveLink() const {
        // The caller gets its own share of the link, so the link stays valid after this lock is
        // released even if the session closes meanwhile. A close after this point shows only in
        // what pushMessage returns.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_loggedIn && !m_closed ? m_link : nullptr;
    }

    bool describeStation(kwire::StationDescriptor& descriptor) override {
        descriptor.properties = {{"version", m_core->settings.minimumApiVersion}};
        // accepted compares the chosen session with these same sub ids, so a session added here
        // must be added there too or its logins fail.
        descriptor.tradingSessions = {
            TradingSessionDesc(SimulatorSessions::kTradingSystem, SimulatorSessions::kDemoSubID,
                               "Demo", "Simulated trading", false),
            TradingSessionDesc(SimulatorSessions::kTradingSystem,
                               SimulatorSessions::kProtectedSubID, "Protected",
                               "Simulated trading with a PIN", true),
        };
        return true;
    }

    kwire::LoginAnswer login(const kwire::LoginRequest& request) override {
        kwire::LoginAnswer answer;
        // Set first, so that each early return below is a refusal. The answer then carries no
        // reason.
        answer.outcome = kwire::LoginAnswer::Failure;
        // The station names no price terminal: there is no price feed to log in to.
        if (request.kind != kwire::LoginRequest::Trade || !accepted(request)) {
            return answer;
        }
        const SimulatorSettings& settings = m_core->settings;
        answer.outcome = kwire::LoginAnswer::Success;
        // Numbers are used up by accepted logins only, starting with sim-session-1.
        answer.sessionID = "sim-session-" + std::to_string(m_core->nextSession++);
        answer.traderID = settings.traderID;
        answer.userKind = settings.userKind;
        answer.sessionParameters = {{"TransportProvider", "MOX"}};
        // The snapshot and the start of the pushes are one step of the book: the client misses no
        // change made after its initial messages and gets none made before them.
        std::lock_guard<std::mutex> publishing(m_core->publishMutex);
        for (int command : extraCommands(request.extra)) {
            // A command for which the broker has no initial message is left out of the answer, and
            // the login still succeeds.
            if (std::optional<std::string> text = m_core->broker.initialMessage(command)) {
                answer.initMessages.emplace_back(std::to_string(command), std::move(*text));
            }
        }
        // Taken after publishMutex, the same order as in broadcast; the reverse order could
        // deadlock with a push. The flag is set last, so a login that throws while collecting its
        // messages leaves the session logged out.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_loggedIn = true;
        return answer;
    }

    void onMessage(const IMessage& message) override {
        try {
            handle(message);
        } catch (const std::exception&) {
            // Out of memory while answering: the request stays unanswered, the server stays up.
        }
    }

    void onClose(bool) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The flag is never cleared, so a closed session gets no more pushes and has its commands
        // refused, even if it had logged in before.
        m_closed = true;
    }

private:
    // The credentials of the connection and the PIN of a trading session that needs one.
    bool accepted(const kwire::LoginRequest& request) const {
        const SimulatorSettings& settings = m_core->settings;
        // Both comparisons run before either result is looked at, so a wrong user name does not
        // cut the password comparison short. The selected session is tested before it is used
        // below.
        const bool user = sameSecret(m_request.user, settings.user);
        const bool password = sameSecret(m_request.password, settings.password);
        if (!user || !password || !request.selected) {
            return false;
        }
        const char* subID = request.selected->getSubID();
        const bool demo = typeIs(subID, SimulatorSessions::kDemoSubID);
        const bool protectedSession = typeIs(subID, SimulatorSessions::kProtectedSubID);
        if (!demo && !protectedSession) {
            return false;
        }
        if (protectedSession) {
            // The PIN comes with the login's extra text, or with a seven-text session.
            const std::optional<std::string> pin = extraPin(request.extra);
            // A PIN in the login's extra text wins over the one given with the connection, even
            // when it is the wrong one.
            return sameSecret(pin ? *pin : m_request.pin, settings.pin);
        }
        return true;
    }

    // The answer to a price-history request: its bars as a MOX response (with the instrument
    // and the minute still forming as parameters), or a market-data reject that says why not.
    kwire::OwnedMessage priceHistory(const IMessage& message) {
        // The checks run from session to content, and the first one that fails decides the reject:
        // login, kind of subscription, instrument, time frame, dates, and at last what the broker
        // says. Each refusal goes out under this id.
        const std::string requestID = textOf(message, IFixDefs::FLDTAG_MDREQID);
        if (!loggedIn()) {
            return marketDataReject(requestID, IFixDefs::MDREQREJREASON_PERMISSIONS,
                                    "The session is not logged in.");
        }
        // An absent subscription type counts as no match and is refused as well.
        if (!typeIs(message.getString(IFixDefs::FLDTAG_SUBSCRIPTIONREQUESTTYPE),
                    IFixDefs::SUBSCRIPTIONREQUESTTYPE_SNAPSHOT)) {
            return marketDataReject(requestID, IFixDefs::MDREQREJREASON_SUBSCRIPTIONREQUESTTYPE,
                                    "Only snapshots of the price history are served.");
        }
        HistoryQuery query;
        IFieldGroupList* symbols = message.getGroupList(IFixDefs::FLDTAG_NORELATEDSYM);
        // The pointer and the size are tested before at(0), and the entry itself may be null too.
        if (symbols == nullptr || symbols->size() != 1 || symbols->at(0) == nullptr) {
            return marketDataReject(requestID, IFixDefs::MDREQREJREASON_UNKNOWNSYMBOL,
                                    "The request must name one instrument.");
        }
        query.symbol = textOf(*symbols->at(0), IFixDefs::FLDTAG_SYMBOL);
        // The settlement-type field carries the hour frame's id here; TimeFrame::of looks at it
        // only for interval 5.
        const std::optional<TimeFrame> frame =
            TimeFrame::of(message.getLong(IFixDefs::FLDTAG_VRAXTIMINGINTERVAL),
                          textOf(message, IFixDefs::FLDTAG_SETTLTYPE));
        if (!frame) {
            return marketDataReject(requestID, IFixDefs::MDREQREJREASON_UNSUPPORTEDSCOPE,
                                    "The time frame is not offered.");
        }
        query.frame = *frame;
        try {
            query.from = requestTime(message.getString(IFixDefs::FLDTAG_VRAXSTARTDATE),
                                     message.getString(IFixDefs::FLDTAG_VRAXSTARTTIME));
            query.to = requestTime(message.getString(IFixDefs::FLDTAG_VRAXENDDATE),
                                   message.getString(IFixDefs::FLDTAG_VRAXENDTIME));
        } catch (const std::invalid_argument& bad) {
            return marketDataReject(requestID, IFixDefs::MDREQREJREASON_UNSUPPORTEDSCOPE, bad.what());
        }
        const int64_t count = message.getLong(IFixDefs::FLDTAG_VRAXNOSNAPSHOT);
        // Clamped while still 64 bits wide, because a count such as 5000000000 would not survive
        // the conversion to int; it becomes 10000. Negative counts become 0, which asks for as
        // many bars as the limit allows.
        query.count = static_cast<int>(std::clamp<int64_t>(count, 0, kMaxHistoryBars));
        // publishMutex is not taken for this, unlike for a command, as nothing is pushed to the
        // other clients and so no push order has to be kept.
        const HistoryAnswer answer = m_core->broker.priceHistory(query);
        // Only the Bars case goes on to the response below; a new outcome needs its own case here
        // or it would be answered as bars.
        switch (answer.outcome) {
            case HistoryAnswer::UnknownSymbol:
                return marketDataReject(requestID, IFixDefs::MDREQREJREASON_UNKNOWNSYMBOL, answer.text);
            case HistoryAnswer::Refused:
                return marketDataReject(requestID, IFixDefs::MDREQREJREASON_UNSUPPORTEDSCOPE, answer.text);
            case HistoryAnswer::Bars:
                break;
        }
        return moxResponse(requestID, answer.text,
                           {{IFixDefs::FLDTAG_SYMBOL, answer.symbol},
                            {IFixDefs::FLDTAG_LAST_MINUTE, answer.lastMinute},
                            {IFixDefs::FLDTAG_LAST_MINUTE_VOLUME, std::to_string(answer.lastMinuteVolume)}});
    }

    bool loggedIn() const {
        // The answer holds for the moment of the call only; the session may close right after it.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_loggedIn && !m_closed;
    }

    void handle(const IMessage& message) {
        const char* type = message.getMessageType();
        // Sorted out first because this kind has its own id field, its own form of reject and its
        // own login check inside priceHistory.
        if (typeIs(type, IFixDefs::MSGTYPE_MARKETDATAREQUEST)) {
            m_link->pushMessage(priceHistory(message).get());
            return;
        }
        const std::string requestID = textOf(message, IFixDefs::FLDTAG_TESTREQID);
        // The batch's own id is not used, since the members are answered one by one.
        if (typeIs(type, IFixDefs::MSGTYPE_VRAXREQUESTBATCH)) {
            refuseBatch(message);
            return;
        }
        // A message without a type ends here as well, and its reject then names an empty type.
        if (!typeIs(type, IFixDefs::MSGTYPE_VRAXREQUEST)) {
            m_link->pushMessage(reject(requestID, type, "The request is not supported.").get());
            return;
        }
        if (!loggedIn()) {
            m_link->pushMessage(reject(requestID, type, "The session is not logged in.").get());
            return;
        }
        int command = 0;
        const std::string commandText = textOf(message, IFixDefs::FLDTAG_VRAXCOMMANDID);
        const auto parsed = std::from_chars(commandText.data(), commandText.data() + commandText.size(), command);
        // from_chars stops at the first character that is no digit, so the end is compared too:
        // "12a" is refused and not run as command 12. An empty id is refused before the command
        // can change the book, as the client could not match the answer to its request.
        if (requestID.empty() || parsed.ec != std::errc() ||
            parsed.ptr != commandText.data() + commandText.size()) {
            m_link->pushMessage(reject(requestID, type, "The request has no request id or no command.").get());
            return;
        }
        const CommandParams params = paramsOf(message);
        // Held to the end of the function, over the execution, the answer and the broadcast. If it
        // were released after execute, another change could be pushed before this one although it
        // came later in the book. The parameters are read beforehand to keep this stretch short.
        std::lock_guard<std::mutex> publishing(m_core->publishMutex);
        const CommandResult result = m_core->broker.execute(command, params, requestID);
        // A rejected command returns before the broadcast, so the other clients hear nothing of
        // it.
        if (result.kind == CommandResult::Reject) {
            m_link->pushMessage(reject(requestID, type, result.text).get());
            return;
        }
        // The answer goes out before the update. The sender is among the logged-in clients and
        // gets the update too, so it sees the result of its own request first.
        m_link->pushMessage(moxResponse(requestID, result.text).get());
        m_core->broadcast(result.update);
    }

    // A batch (the legs of an order group, or requests sent together) is refused member by
    // member, under each member's own request id: those are the ids the client waits on.
    void refuseBatch(const IMessage& message) {
        // ids and params grow together, and null members are skipped in both, so one index means
        // the same member in the two lists and in the texts made from them.
        std::vector<std::string> ids;
        std::vector<CommandParams> params;
        IFieldGroupList* members = message.getGroupList(IFixDefs::FLDTAG_EMBMSG);
        for (std::size_t i = 0; members != nullptr && i < members->size(); ++i) {
            if (const IFieldGroup* member = members->at(i)) {
                ids.push_back(textOf(*member, IFixDefs::FLDTAG_TESTREQID));
                params.push_back(paramsOf(*member));
            }
        }
        const bool logged = loggedIn();
        // Expected to give one text per entry of params, in the same order, since the loop below
        // reads it with the index of ids.
        const std::vector<std::string> texts = Broker::batchRefusals(params);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            // A member without an id gets no answer, but it keeps its place in the lists so that
            // the later members find their own texts.
            if (!ids[i].empty()) {
                // The two choices make a temporary string, and the const reference keeps it alive
                // to the end of this block.
                const std::string& text = logged ? texts[i] : "The session is not logged in.";
                m_link->pushMessage(reject(ids[i], IFixDefs::MSGTYPE_VRAXREQUEST, text).get());
            }
        }
    }

    // This share keeps the broker, the settings and the mutexes alive for as long as the session
    // exists, even after the server object is gone.
    const std::shared_ptr<SimulatedServer::Core> m_core;
    const kwire::ConnectRequest m_request;
    const std::shared_ptr<kwire::IClientLink> m_link;
    // Guards the two flags below. It is mutable because const methods such as liveLink lock it
    // too.
    mutable std::mutex m_mutex;
    bool m_loggedIn = false;
    bool m_closed = false;
};

std::vector<std::shared_ptr<kwire::IClientLink>> SimulatedServer::Core::clientLinks() {
    std::vector<std::shared_ptr<kwire::IClientLink>> links;
    std::lock_guard<std::mutex> lock(sessionsMutex);
    // This is the one place where the list shrinks. It runs with every non-empty broadcast and
    // every clientCount, so ended sessions do not pile up while prices are being pushed.
    sessions.erase(std::remove_if(sessions.begin(), sessions.end(),
                                  [](const std::weak_ptr<SimulatedSession>& s) { return s.expired(); }),
                   sessions.end());
    for (const std::weak_ptr<SimulatedSession>& weak : sessions) {
        // A session can end between the clean-up above and this line, because its owner does not
        // take sessionsMutex to let it go; lock then gives null and the session is passed over.
        if (const std::shared_ptr<SimulatedSession> session = weak.lock()) {
            if (std::shared_ptr<kwire::IClientLink> link = session->liveLink()) {
                links.push_back(std::move(link));
            }
        }
    }
    return links;
}

void SimulatedServer::Core::broadcast(const std::string& update) {
    if (update.empty()) {
        return;
    }
    // One message is built and pushed to all the links. clientLinks has released sessionsMutex by
    // the time the pushes begin, so a new client can connect while they run.
    kwire::OwnedMessage message = newMessage(IFixDefs::MSGTYPE_MOXMESSAGE);
    message->setString(IFixDefs::FLDTAG_TEXT, update.c_str());
    for (const std::shared_ptr<kwire::IClientLink>& link : clientLinks()) {
        link->pushMessage(message.get());  // false for a client closing meanwhile: nothing to do
    }
}

std::shared_ptr<SimulatedServer> SimulatedServer::create(SimulatorSettings settings) {
    auto server = std::make_shared<SimulatedServer>(std::move(settings));
    // Registration takes a shared pointer to the server, which does not exist yet inside the
    // constructor, so it is done here. The price thread is not started by this; that takes a call
    // of start.
    kwire::registerServer(server->settings().url, server);
    return server;
}

SimulatedServer::SimulatedServer(SimulatorSettings settings)
    : m_core(std::make_shared<Core>(std::move(settings))) {}

// The price thread uses this object through its captured pointer, so it must have ended before the
// members are destroyed.
SimulatedServer::~SimulatedServer() { stop(); }

const SimulatorSettings& SimulatedServer::settings() const noexcept { return m_core->settings; }

Broker& SimulatedServer::broker() noexcept { return m_core->broker; }

void SimulatedServer::start() {
    std::lock_guard<std::mutex> lock(m_threadMutex);
    // A second call while the thread exists changes nothing. An interval of zero or less means no
    // thread, and prices then move only when publishPrices is called directly. After stop the
    // handle is empty, so the server can be started again.
    if (m_thread.joinable() || m_core->settings.priceInterval.count() <= 0) {
        return;
    }
    m_thread = std::jthread([this](std::stop_token stop) { run(stop); });
}

void SimulatedServer::stop() {
    // The handle is moved out under the lock and joined outside it, so isRunning and start need
    // not wait for a price step to finish. A second call of stop finds an empty handle and returns
    // at once.
    std::jthread thread;
    {
        std::lock_guard<std::mutex> lock(m_threadMutex);
        thread = std::move(m_thread);
    }
    if (thread.joinable()) {
        thread.request_stop();  // wakes the thread from its wait
        thread.join();
    }
}

bool SimulatedServer::isRunning() const {
    std::lock_guard<std::mutex> lock(m_threadMutex);
    // Turns false as soon as stop has taken the handle, which can be shortly before the thread has
    // really ended.
    return m_thread.joinable();
}

void SimulatedServer::run(std::stop_token stop) {
    const std::chrono::milliseconds interval = m_core->settings.priceInterval;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_sleepMutex);
            // The condition is never true, so a spurious wake-up goes back to waiting, and only
            // the end of the interval or a stop request gets past this line. The first step comes
            // one interval after the start, and the time a step takes adds to the interval.
            m_wake.wait_for(lock, stop, interval, [] { return false; });
        }
        // Tested after the wait and before publishing, so no step is begun once a stop during the
        // wait has been seen.
        if (stop.stop_requested()) {
            return;
        }
        try {
            publishPrices();
        } catch (const std::exception&) {
            // Out of memory for one step: the next one tries again.
        }
    }
}

void SimulatedServer::publishPrices() {
    // The step and its push are made under one lock, like a command's change in handle, so clients
    // receive price and book updates in the order they happened.
    std::lock_guard<std::mutex> publishing(m_core->publishMutex);
    m_core->broadcast(m_core->broker.step());
    // Counted after the push: once publishedSteps shows n, the pushes of step n have been handed
    // to the links. A step that throws is not counted.
    ++m_core->steps;
}

uint64_t SimulatedServer::publishedSteps() const { return m_core->steps.load(); }

// Counts the clients logged in and not closing; sessions that have connected but not logged in are
// left out.
std::size_t SimulatedServer::clientCount() const { return m_core->clientLinks().size(); }

void SimulatedServer::unregister() { kwire::unregisterServer(m_core->settings.url); }

std::shared_ptr<kwire::IServerSession> SimulatedServer::connect(
    const kwire::ConnectRequest& request, const std::shared_ptr<kwire::IClientLink>& link) {
    // A session uses its link without checking it, so it is not created without one.
    if (!link) {
        return nullptr;
    }
    // Credentials are kept here and checked in login; until that succeeds the session gets no
    // pushes and its commands are refused. The caller's pointer is what keeps the session alive,
    // as the list below holds a weak one.
    auto session = std::make_shared<SimulatedSession>(m_core, request, link);
    std::lock_guard<std::mutex> lock(m_core->sessionsMutex);
    m_core->sessions.push_back(session);
    return session;
}

}  // namespace velqor::sim
