#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "simserver/MoxText.h"
#include "simserver/PriceGenerator.h"
#include "simserver/PriceHistory.h"
#include "simserver/SimulatorSettings.h"

// The book of the simulated broker: its market, the demo user's accounts, orders, open and
// closed trades and messages, and the MOX commands that read and change them. It knows nothing of
// the transport: SimulatedServer hands it the commands clients send and pushes what it answers.
//
// Threads: every operation may be called from any thread; one lock guards the whole book, so
// commands and price steps are applied one at a time and each result is a consistent picture.
namespace velqor::sim {

// The parameters of one command, (wire name, value) in the order the client sent them.
using CommandParams = std::vector<std::pair<std::string, std::string>>;

// What a command gives.
struct CommandResult {
    enum Kind {
        Reply,   // text is the MOX reply (success "0;..." or failure "<code>;<description>;")
        Reject,  // the request was malformed or unknown: text says why
    };
    Kind kind = Reply;
    std::string text;
    // Table updates the command caused, pushed to every client after the reply; empty for none.
    std::string update;
};

// What a price-history request gives.
struct HistoryAnswer {
    enum Outcome {
        Bars,           // text holds the bars, oldest first
        UnknownSymbol,  // the instrument is not offered: text says why
        Refused,        // the time frame or range cannot be served: text says why
    };
    Outcome outcome = Bars;
    std::string text;
    std::string symbol;
    // The minute still forming: its start as a UTC time stamp, and its volume so far.
    std::string lastMinute;
    int64_t lastMinuteVolume = 0;
};

// Table tags of the update lines.
struct TableTags {
    static constexpr const char* kOffer = "OFFER";
    static constexpr const char* kAccount = "ACCT";
    static constexpr const char* kOrder = "ORDER";
    static constexpr const char* kTrade = "TRADE";
    static constexpr const char* kClosedTrade = "CLSDTRADE";
    static constexpr const char* kMessage = "MAIL";
};

class Broker {
public:
    // A book over the pairs (the default pairs when none are given), with the accounts of the
    // settings and one welcome message.
    explicit Broker(const SimulatorSettings& settings,
                    std::vector<CurrencyPair> pairs = defaultPairs());

    Broker(const Broker&) = delete;
    Broker& operator=(const Broker&) = delete;

    // The reply texts of the reference data and tables, as the initial messages of a login and
    // as the answers to the refresh commands. An empty account id means every account.
    std::string systemProperties() const;
    std::string instruments() const;
    std::string marginRequirements() const;
    std::string offers() const;
    std::string accounts() const;
    std::string orders(const std::string& accountID = std::string()) const;
    std::string trades(const std::string& accountID = std::string()) const;
    std::string closedTrades(const std::string& accountID = std::string()) const;
    std::string messages() const;

    // The initial message of a login for command (3, 139, 138, 9 or 5); none for other commands.
    std::optional<std::string> initialMessage(int command) const;

    // Carries out one command of a client (its number, its parameters, and the request id that
    // becomes the RequestID of the orders it creates). What the book does not serve is refused
    // with a reject that says so: contingency groups and orders that belong to one, pegged and
    // trailing orders, a stop or limit given with the order that opens or closes a position,
    // orders at a requested rate or within a range, and net-quantity orders. Amounts must keep
    // the limits the instruments advertise (whole multiples of the base unit size from the
    // minimum to the maximum quantity); one that does not fails with the reason.
    CommandResult execute(int command, const CommandParams& params, const std::string& requestID);
    // The reject texts for the members of a batch of requests, in order (the book serves
    // requests one at a time): when a member belongs to an order group the batch is that group,
    // and every member is refused for it; otherwise each member for what it asks that is not
    // served, or because batches are not.
    static std::vector<std::string> batchRefusals(const std::vector<CommandParams>& members);

    // The bars of a price-history request, made up from the current prices (see PriceHistory).
    HistoryAnswer priceHistory(const HistoryQuery& query) const;
    // The past of the pair with that symbol as priceHistory sees it now; none for an unknown
    // symbol.
    std::optional<PriceHistory> historyOf(const std::string& symbol) const;

    // Moves the prices one step; gives the update of every offer, followed by the lines of the
    // entry orders the new prices filled.
    std::string step();

    // The accounts' ids in order; the ids of the open trades and working orders.
    std::vector<std::string> accountIDs() const;
    std::vector<std::string> tradeIDs() const;
    std::vector<std::string> orderIDs() const;

private:
    struct Account {
        std::string id;
        std::string name;
        double balance = 0;
    };
    struct Order {
        std::string id;
        std::string requestID;
        std::string requestText;
        std::string accountID;
        std::string offerID;
        std::string buySell;  // "B" or "S"
        int64_t amount = 0;
        double rate = 0;
        std::string type;   // "OM", "CM", "SE", "LE", "S", "L"
        std::string stage;  // "O" opens, "C" closes
        std::string tradeID;
        std::string status;  // "W" waiting, "E" executing
        Clock::time_point time;
    };
    struct Trade {
        std::string id;
        std::string accountID;
        std::string offerID;
        std::string buySell;
        int64_t amount = 0;
        double openRate = 0;
        std::string openQuoteID;
        Clock::time_point openTime;
        std::string openOrderID;
        std::string openOrderRequestID;
        std::string openOrderText;
    };
    struct ClosedTrade {
        Trade trade;
        double closeRate = 0;
        std::string closeQuoteID;
        Clock::time_point closeTime;
        std::string closeOrderID;
        std::string closeOrderRequestID;
        std::string closeOrderText;
        double grossPL = 0;
        std::string remainingTradeID;
    };
    struct Message {
        std::string id;
        Clock::time_point time;
        std::string from;
        std::string type;
        std::string text;
        std::string subject;
    };

    class Failure;  // a command refused with a failure reply
    class Malformed;  // a command refused with a reject

    // A reply: the header and the line write gives for each item ("" for an item left out).
    template <class Item, class Write>
    static std::string replyOf(const std::vector<Item>& items, Write write) {
        std::string text = kReplyHeader;
        for (const Item& item : items) {
            text += write(item);
        }
        return text;
    }
    template <class Item>
    static std::vector<std::string> idsOf(const std::vector<Item>& items) {
        std::vector<std::string> ids;
        for (const Item& item : items) {
            ids.push_back(item.id);
        }
        return ids;
    }

    // Lines and texts; callers hold the lock.
    std::string offerLine(std::size_t index, char type = 0) const;
    std::string accountLine(const Account& account, char type = 0) const;
    std::string orderLine(const Order& order, char type = 0) const;
    std::string tradeLine(const Trade& trade, char type = 0) const;
    std::string closedTradeLine(const ClosedTrade& closed, char type = 0) const;
    std::string messageLine(const Message& message, char type = 0) const;
    double usedMargin(const std::string& accountID) const;
    int64_t tradeMargin(const Trade& trade) const;
    const CurrencyPair& pair(const std::string& offerID) const;
    std::string quoteID(std::size_t index) const;
    std::optional<PriceHistory> historyOfLocked(const std::string& symbol) const;

    // Commands; callers hold the lock.
    CommandResult createOrder(const CommandParams& params, const std::string& requestID);
    CommandResult deleteOrder(const CommandParams& params);
    CommandResult editOrder(const CommandParams& params);
    CommandResult lastOrderUpdate(const CommandParams& params);
    // Fills order (open stage) at the current price: the trade it opens and the update lines.
    // withOrderLines: the lines start with the order's insertion and deletion (an order that
    // was not in the table before).
    std::string fill(const Order& order, Clock::time_point now, bool withOrderLines);
    // Closes amount of trade by order at the current price and gives the update lines.
    std::string close(std::string tradeID, int64_t amount, const Order& order,
                      Clock::time_point now, bool withOrderLines);
    Account* findAccount(const std::string& id);
    // Throws a Failure when amount breaks the limits the instruments advertise (base unit size,
    // minimum and maximum quantity).
    static void checkAmount(int64_t amount);
    std::string nextID(int64_t& counter, const char* prefix = "");

    const SimulatorSettings m_settings;
    mutable std::mutex m_mutex;
    PriceGenerator m_prices;
    std::vector<Account> m_accounts;
    std::vector<Order> m_orders;
    std::vector<Trade> m_trades;
    std::vector<ClosedTrade> m_closedTrades;
    std::vector<Message> m_messages;
    int64_t m_nextOrder = 30000001;
    int64_t m_nextTrade = 50000001;
};

}  // namespace velqor::sim
