/*
 * Keeps the state of a simulated trading server in memory (prices, accounts, waiting orders, open
 * and closed trades, messages) and writes it as the text rows a client reads. execute() answers a
 * numbered command: reads return rows, while commands that change the book also return an update
 * text with the changed rows. step() moves the prices and fills the waiting orders they reach,
 * through the same fill() and close() that market orders use. One mutex guards the book: the
 * reading methods, execute() and step() take it, while the row builders, fill(), close() and the
 * order commands expect it to be held already.
 */
#include "simserver/Broker.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string_view>

namespace velqor::sim {

namespace {

// Columns of the row lines, by table (the client's parsers read these positions).
namespace offer {
// Positions count from 0 and must stay below the width: the last one here is 17 in a row of 18.
// Positions without a name, such as 3 and 7 to 12, are not set by offerLine().
constexpr int kWidth = 18;
constexpr int kOfferID = 0, kQuoteID = 1, kSymbol = 2, kTime = 4, kBid = 5, kAsk = 6,
              kBidTradable = 13, kAskTradable = 14, kHigh = 15, kLow = 16, kVolume = 17;
}  // namespace offer
namespace account {
constexpr int kWidth = 46;
// accountLine() writes the used margin to both 5 and 15 and the balance to both 4 and 16, each
// pair from one value, so a change to one column of a pair belongs in the other too.
constexpr int kAccountID = 0, kBalance = 4, kUsedMargin = 5, kMarginCallFlag = 6, kName = 7,
              kKind = 13, kUsedMargin3 = 15, kM2MEquity = 16, kNonTradeEquity = 17,
              kMaintenanceType = 34, kAmountLimit = 37, kBaseUnitSize = 39,
              kMaintenanceFlag = 40, kLeverageProfile = 45;
}  // namespace account
namespace order {
constexpr int kWidth = 59;
// The order's amount goes to both 14 and 38, and the filled amount in 39 is written as 0, because
// the book holds no partly filled orders.
constexpr int kOrderID = 0, kRequestID = 2, kRequestText = 3, kStatusTime = 4, kLifetime = 6,
              kRate = 7, kTradeID = 9, kAccountID = 10, kAccountName = 11, kOfferID = 12,
              kBuySell = 13, kAmount = 14, kStage = 15, kAtMarket = 25, kAccountKind = 26,
              kTrailStep = 27, kTrailRate = 28, kTimeInForce = 29, kType = 32, kStatus = 33,
              kOriginAmount = 38, kFilledAmount = 39, kExecutionRate = 41,
              kWorkingIndicator = 43, kNetQuantity = 52, kContingencyType = 53;
}  // namespace order
namespace trade {
constexpr int kWidth = 33;
// These positions hold for open trades only. A closed trade has its own layout below, so the two
// sets of constants cannot be exchanged.
constexpr int kTradeID = 0, kAccountID = 4, kAccountName = 5, kOfferID = 6, kRollover = 7,
              kCommission = 8, kOpenTime = 9, kOpenRate = 10, kOpenQuoteID = 11, kBuySell = 12,
              kAmount = 13, kUsedMargin = 20, kAccountKind = 21, kOpenOrderID = 22,
              kOpenOrderRequestID = 23, kOpenOrderText = 24;
}  // namespace trade
namespace closed {
constexpr int kWidth = 38;
// The first columns match those of an open trade up to the commission in 8. The gross profit in 9
// then shifts the rest: the open time moves from 9 to 10, and the open rate, after the added close
// time, from 10 to 12.
constexpr int kTradeID = 0, kAccountID = 4, kAccountName = 5, kOfferID = 6, kRollover = 7,
              kCommission = 8, kGrossPL = 9, kOpenTime = 10, kCloseTime = 11, kOpenRate = 12,
              kOpenQuoteID = 13, kCloseRate = 14, kCloseQuoteID = 15, kBuySell = 16,
              kAmount = 17, kAccountKind = 24, kOpenOrderID = 25, kOpenOrderRequestID = 26,
              kOpenOrderText = 27, kCloseOrderID = 28, kCloseOrderRequestID = 29,
              kCloseOrderText = 30, kTradeIDOrigin = 32, kTradeIDRemain = 35;
}  // namespace closed
namespace message {
constexpr int kWidth = 9;
constexpr int kMessageID = 0, kTime = 3, kFrom = 4, kType = 5, kFeature = 6, kText = 7,
              kSubject = 8;
}  // namespace message
namespace instrument {
constexpr int kWidth = 41;
constexpr int kOfferID = 0, kBuyInterest = 4, kSellInterest = 5, kSymbol = 9,
              kContractCurrency = 10, kDigits = 12, kPointSize = 13, kSellAdj = 15, kBuyAdj = 16,
              kSubscriptionStatus = 18, kInstrumentType = 21, kPriceStream = 23,
              kContractMultiplier = 25, kCondDistStopForTrade = 27, kCondDistLimitForTrade = 28,
              kCondDistEntryStop = 29, kCondDistEntryLimit = 30, kMaxQuantity = 31,
              kMinQuantity = 32, kTradingStatus = 33, kBaseUnitSize = 36;
}  // namespace instrument

// The order limits the instruments advertise: amounts are whole multiples of the base unit,
// from the minimum to the maximum quantity.
constexpr int64_t kBaseUnit = 1000;
constexpr int64_t kMinQuantity = kBaseUnit;
// This is also the upper bound in parseQuantity(), where it keeps the conversion from double to
// int64_t within range.
constexpr int64_t kMaxQuantity = 50000000;
// Rates above this are no price of any pair the server offers.
constexpr double kMaxRate = 1e6;
constexpr const char* kAccountKind = "32";
// Written both in the account rows and in the margin requirement rows. The two must carry the same
// text, or an account could not be matched to its margins.
constexpr const char* kLeverageProfile = "LP1";
constexpr const char* kPriceStream = "Default";

// Wire names of the command parameters the book reads.
constexpr const char* kStageParam = "Stage";
constexpr const char* kOfferParam = "OfferID";
constexpr const char* kAccountParam = "AcctID";
constexpr const char* kTradeParam = "TradeID";
constexpr const char* kOrderParam = "OrderID";
constexpr const char* kBuySellParam = "BuySell";
constexpr const char* kQuantityParam = "Quantity";
constexpr const char* kRateParam = "Rate";
// The presence of this parameter, not the stage, makes an order wait for a rate. An order without
// it is executed at once by createOrder().
constexpr const char* kSideParam = "Side";
constexpr const char* kQuoteTextParam = "QTXT";

// What the book does not serve, by the wire names of the order parameters that ask for it: the
// client would otherwise believe it has what the book silently left out.
struct Unserved {
    // The mere presence of one of these names refuses the order, even with an empty value; the one
    // exception is made in unservedReason().
    std::vector<const char*> params;
    // The text sent back to the client. batchRefusals() also compares this pointer to tell which
    // entry was hit, so each entry needs its own text.
    const char* what;
};
// The order of the entries matters. Entry 0 must stay the one for order groups, because
// batchRefusals() and command 131 in execute() use it by index, and an order that breaks several
// rules is given the text of the first entry that matches.
const Unserved kUnserved[] = {
    {{"CONTINGENCY_TYPE", "CONTINGENCY_ID", "PRIMARY_QID"},
     "Order groups (OCO, OTO and contingency groups) are not served by the simulated server."},
    {{"PEG_TYPE", "PEG_TYPES", "PEG_TYPEL", "PRICE_OFFSET_PIPS", "PRICE_OFFSET_PIPS_S",
      "PRICE_OFFSET_PIPS_L"},
     "Pegged orders are not served by the simulated server; give a rate."},
    {{"TrailStep", "TrailUpdatePips", "TrailUpdatePipsS", "TrailUpdatePipsL"},
     "Trailing orders are not served by the simulated server."},
    {{"RateS", "RateL"},
     "A stop or limit with the order that opens or closes a position is not served by the "
     "simulated server; place a stop or limit order on the trade."},
    {{"Rate2", "Rate3"},
     "Orders within a rate range (OR, CR) are not served by the simulated server."},
    {{"NET_QTY_FLG"}, "Net-quantity orders are not served by the simulated server."},
};

// Returns a pointer into params, valid only as long as params is unchanged. The first of several
// equal names wins. Null means the name is absent, which differs from a present but empty value;
// callers that need a value must test for both.
const std::string* findParam(const CommandParams& params, const char* name) {
    for (const auto& [key, value] : params) {
        if (key == name) {
            return &value;
        }
    }
    return nullptr;
}

// Why the book cannot serve an order with params, or null when it can. A contingency type of
// 0 names no group (the client writes it on the orders of a plain batch).
const char* unservedReason(const CommandParams& params) {
    // The outer loop runs over the table, not over the parameters, so the answer does not depend
    // on the order in which the client wrote them. With both TrailStep and PEG_TYPE present the
    // text is the one for pegged orders, whose entry comes first.
    for (const Unserved& unserved : kUnserved) {
        for (const char* name : unserved.params) {
            const std::string* value = findParam(params, name);
            if (value != nullptr && !(std::string_view(name) == "CONTINGENCY_TYPE" && *value == "0")) {
                return unserved.what;
            }
        }
    }
    return nullptr;
}

// A whole, positive number of units (a decimal text, possibly with a zero fraction).
std::optional<int64_t> parseQuantity(const std::string& text) {
    // from_chars ignores the locale and skips no leading spaces. "1000" and "1000.0" give 1000,
    // while "1000.5", " 1000", "1000 units" and an empty text give no value.
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end pointer must reach the end of the text, or trailing characters would pass unnoticed.
    // The finite test is needed because from_chars also accepts "nan" and "inf", and the range
    // test has to come before the cast below, which is undefined for a value that does not fit.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        !std::isfinite(value) || value < 1 || value > static_cast<double>(kMaxQuantity) ||
        value != std::floor(value)) {
        return std::nullopt;
    }
    return static_cast<int64_t>(value);
}

// Works like parseQuantity() but allows fractions. Zero is refused and kMaxRate itself is
// accepted, so a stored rate is greater than 0 and at most 1000000.
std::optional<double> parseRate(const std::string& text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        !std::isfinite(value) || value <= 0 || value > kMaxRate) {
        return std::nullopt;
    }
    return value;
}

// SE is a stop that opens a position and S is a stop on an open trade; createOrder() gives the
// limits the types LE and L. step() relies on this split to choose the direction in which a price
// must move.
bool isStop(const std::string& type) { return type == "SE" || type == "S"; }

}  // namespace

// Thrown when a command is readable but does not fit the state or limits of the book, such as an
// unknown account or a trade that is not open. execute() turns it into an ordinary reply that
// carries a failure text.
class Broker::Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Thrown when a command lacks a parameter, has one that cannot be read, or asks for something not
// served. execute() turns it into a Reject result instead of a reply. The two classes are not
// related to each other, so a handler for one does not catch the other.
class Broker::Malformed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An empty list of pairs selects the default ones, so the price book does not start empty through
// this argument.
Broker::Broker(const SimulatorSettings& settings, std::vector<CurrencyPair> pairs)
    : m_settings(settings),
      m_prices(pairs.empty() ? defaultPairs() : std::move(pairs), settings.seed) {
    // The count is forced into the range 1 to 2: a setting of 0 gives one account and a setting of
    // 5 gives two. Their ids are 1001 and 1002.
    const int accounts = std::clamp(settings.accountCount, 1, 2);
    for (int i = 0; i < accounts; ++i) {
        Account account;
        account.id = std::to_string(1001 + i);
        // orderLine(), tradeLine() and closedTradeLine() build the account name again as "D" plus
        // the id instead of looking it up, so a change to this form must be made there as well.
        account.name = "D" + std::to_string(1001 + i);
        account.balance = settings.openingBalance;
        m_accounts.push_back(account);
    }
    m_messages.push_back(Message{"1", Clock::now(), "Simulator", "1",
                                 "Welcome to the simulated trading server.", "Welcome"});
}

// --- texts ------------------------------------------------------------------------------------

std::string Broker::systemProperties() const {
    // The user kind picks the prefix of the permission names: 24 gives DP_, 22 gives CP_ and any
    // other value TP_. This method reads only the settings and constants, so it takes no lock.
    const char* prefix = m_settings.userKind == 24 ? "DP_" : m_settings.userKind == 22 ? "CP_" : "TP_";
    std::vector<std::pair<std::string, std::string>> properties = {
        {"NON_CHANGED_VALUE", "!="},
        {"BASE_CRNCY", "USD"},
        {"BASE_UNIT_SIZE", std::to_string(kBaseUnit)},
        // Every time stamp the server writes is UTC.
        {"SERVER_TIME_UTC", "UTC"},
        {"BASE_TIME_ZONE", "UTC"},
        // Order groups and net-quantity orders are not served, so the client's permission
        // checker does not offer them; no trailing property is sent, so it offers no trailing.
        {"OCO_DISABLED", "Y"},
        {"NET_QTY_ORDR_DISABLED", "Y"},
    };
    // Permissions: market, entry and stop/limit orders, deletion and offer subscription are
    // allowed; quotes are not. 171 and 172 both allowed: not a user restricted to net orders.
    for (const auto& [code, allowed] :
         std::vector<std::pair<int, bool>>{{86, true}, {87, true}, {88, true}, {89, true},
                                           {94, true}, {98, false}, {107, false}, {171, true},
                                           {172, true}}) {
        // With the prefix TP_, code 86 becomes the line "TP_86;Y;" and code 98 the line
        // "TP_98;N;".
        properties.emplace_back(prefix + std::to_string(code), allowed ? "Y" : "N");
    }
    std::string text = kReplyHeader;
    for (const auto& [name, value] : properties) {
        text += name + ";" + value + ";\n";
    }
    return text;
}

std::string Broker::instruments() const {
    // The lock is taken here and not by the caller. std::mutex is not recursive, so calling this
    // or another of the reading methods with m_mutex held would be undefined behaviour, typically
    // a deadlock.
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string text = kReplyHeader;
    for (const CurrencyPair& pair : m_prices.pairs()) {
        RowLine line(instrument::kWidth);
        line.text(instrument::kOfferID, pair.offerID)
            .amount(instrument::kBuyInterest, pair.buyInterest)
            .amount(instrument::kSellInterest, pair.sellInterest)
            .text(instrument::kSymbol, pair.symbol)
            .text(instrument::kContractCurrency, pair.symbol.substr(0, 3))
            .integer(instrument::kDigits, pair.digits)
            .amount(instrument::kPointSize, pair.pointSize)
            .amount(instrument::kSellAdj, 0)
            .amount(instrument::kBuyAdj, 0)
            .text(instrument::kSubscriptionStatus, "T")
            .integer(instrument::kInstrumentType, 1)
            .text(instrument::kPriceStream, kPriceStream)
            .integer(instrument::kContractMultiplier, 1)
            .amount(instrument::kCondDistStopForTrade, 0.1)
            .amount(instrument::kCondDistLimitForTrade, 0.1)
            .amount(instrument::kCondDistEntryStop, 0.1)
            .amount(instrument::kCondDistEntryLimit, 0.1)
            .integer(instrument::kMaxQuantity, kMaxQuantity)
            .integer(instrument::kMinQuantity, kMinQuantity)
            .text(instrument::kTradingStatus, "O")
            .integer(instrument::kBaseUnitSize, kBaseUnit);
        text += line.str();
    }
    return text;
}

std::string Broker::marginRequirements() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string text = kReplyHeader;
    // The margin of the pair is the maintenance margin, and the other two are derived from it: a
    // margin of 30 gives 30, 45 and 15. tradeMargin() charges open trades by the same maintenance
    // figure.
    for (const CurrencyPair& pair : m_prices.pairs()) {
        // Profile; offer; maintenance, entry and liquidation margins per base unit.
        text += std::string(kLeverageProfile) + ";" + pair.offerID + ";" + number(pair.margin) +
                ";" + number(pair.margin * 1.5) + ";" + number(pair.margin * 0.5) + ";\n";
    }
    return text;
}

std::string Broker::offers() const {
    // One lock covers the whole loop, so all rows show prices from the same step and no step() can
    // fall between two of them.
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string text = kReplyHeader;
    for (std::size_t i = 0; i < m_prices.pairs().size(); ++i) {
        text += offerLine(i);
    }
    return text;
}

std::string Broker::accounts() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return replyOf(m_accounts, [this](const Account& a) { return accountLine(a); });
}

std::string Broker::orders(const std::string& accountID) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // An empty accountID selects the orders of every account. A row of another account yields an
    // empty text. Only waiting orders are found here, since market orders are never stored in
    // m_orders.
    return replyOf(m_orders, [&](const Order& o) {
        return accountID.empty() || o.accountID == accountID ? orderLine(o) : std::string();
    });
}

std::string Broker::trades(const std::string& accountID) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return replyOf(m_trades, [&](const Trade& t) {
        return accountID.empty() || t.accountID == accountID ? tradeLine(t) : std::string();
    });
}

std::string Broker::closedTrades(const std::string& accountID) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The account is read from the copy of the trade kept inside the closed trade, as the open
    // trade may no longer exist.
    return replyOf(m_closedTrades, [&](const ClosedTrade& c) {
        return accountID.empty() || c.trade.accountID == accountID ? closedTradeLine(c)
                                                                   : std::string();
    });
}

std::string Broker::messages() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return replyOf(m_messages, [this](const Message& m) { return messageLine(m); });
}

std::optional<std::string> Broker::initialMessage(int command) const {
    // Each method called here locks for itself where it needs to, so this one must not hold
    // m_mutex. No value tells the caller that the command has no initial message, which differs
    // from a table without rows.
    switch (command) {
        case 3: return systemProperties();
        case 139: return instruments();
        case 138: return marginRequirements();
        case 9: return offers();
        case 5: return accounts();
        default: return std::nullopt;
    }
}

std::vector<std::string> Broker::accountIDs() const {
    // The ids are returned as copies, so the caller can use them after the lock is gone; by then a
    // trade or order may already have been removed.
    std::lock_guard<std::mutex> lock(m_mutex);
    return idsOf(m_accounts);
}

std::vector<std::string> Broker::tradeIDs() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return idsOf(m_trades);
}

std::vector<std::string> Broker::orderIDs() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return idsOf(m_orders);
}

// --- lines ------------------------------------------------------------------------------------

std::string Broker::quoteID(std::size_t index) const {
    // Joins the offer and the number of its current quote: offer 1 at quote 7 gives "Q1-7". fill()
    // and close() store this text at once, because the quote number belongs to the prices of that
    // moment.
    return "Q" + m_prices.pairs()[index].offerID + "-" +
           std::to_string(m_prices.quotes()[index].quoteNumber);
}

// index is the position of the pair in the price book, not the offer id. As with the other row
// builders, type selects the form: zero gives a plain table row, while kInsert, kUpdate or kDelete
// gives a row tagged with its table for an update text. The caller holds m_mutex.
std::string Broker::offerLine(std::size_t index, char type) const {
    const CurrencyPair& pair = m_prices.pairs()[index];
    const Quote& quote = m_prices.quotes()[index];
    RowLine line(offer::kWidth);
    line.text(offer::kOfferID, pair.offerID)
        .text(offer::kQuoteID, quoteID(index))
        .text(offer::kSymbol, pair.symbol)
        .stamp(offer::kTime, Clock::now())
        .rate(offer::kBid, quote.bid(pair.digits), pair.digits)
        .rate(offer::kAsk, quote.ask(pair.digits), pair.digits)
        .text(offer::kBidTradable, "T")
        .text(offer::kAskTradable, "T")
        .rate(offer::kHigh, quote.high(pair.digits), pair.digits)
        .rate(offer::kLow, quote.low(pair.digits), pair.digits)
        .integer(offer::kVolume, quote.volume);
    return type ? line.update(TableTags::kOffer, type) : line.str();
}

std::string Broker::accountLine(const Account& a, char type) const {
    // The margin is added up from the open trades at each call and stored nowhere. An account row
    // must therefore be written after m_trades has changed, as fill() and close() do, or it would
    // show the old margin.
    const double margin = usedMargin(a.id);
    RowLine line(account::kWidth);
    line.text(account::kAccountID, a.id)
        .amount(account::kBalance, a.balance)
        .amount(account::kUsedMargin, margin)
        .text(account::kMarginCallFlag, "N")
        .text(account::kName, a.name)
        .text(account::kKind, kAccountKind)
        .amount(account::kUsedMargin3, margin)
        .amount(account::kM2MEquity, a.balance)
        .amount(account::kNonTradeEquity, 0)
        .text(account::kMaintenanceType, "Y")
        .integer(account::kAmountLimit, 0)
        .integer(account::kBaseUnitSize, kBaseUnit)
        .flag(account::kMaintenanceFlag, true)
        .text(account::kLeverageProfile, kLeverageProfile);
    return type ? line.update(TableTags::kAccount, type) : line.str();
}

std::string Broker::orderLine(const Order& o, char type) const {
    const CurrencyPair& currency = pair(o.offerID);
    // Only orders with status W rest in the book. They are shown as GTC with the working flag set;
    // the executing copies made by fill() and close() have status E and are shown as IOC without
    // it.
    const bool waiting = o.status == "W";
    RowLine line(order::kWidth);
    line.text(order::kOrderID, o.id)
        .text(order::kRequestID, o.requestID)
        .text(order::kRequestText, o.requestText)
        .stamp(order::kStatusTime, o.time)
        .integer(order::kLifetime, 0)
        .rate(order::kRate, o.rate, currency.digits)
        .text(order::kTradeID, o.tradeID)
        .text(order::kAccountID, o.accountID)
        .text(order::kAccountName, "D" + o.accountID)
        .text(order::kOfferID, o.offerID)
        .text(order::kBuySell, o.buySell)
        .integer(order::kAmount, o.amount)
        .text(order::kStage, o.stage)
        .integer(order::kAtMarket, 0)
        .text(order::kAccountKind, kAccountKind)
        .integer(order::kTrailStep, 0)
        .integer(order::kTrailRate, 0)
        .text(order::kTimeInForce, waiting ? "GTC" : "IOC")
        .text(order::kType, o.type)
        .text(order::kStatus, o.status)
        .integer(order::kOriginAmount, o.amount)
        .integer(order::kFilledAmount, 0)
        .integer(order::kExecutionRate, 0)
        .flag(order::kWorkingIndicator, waiting)
        .flag(order::kNetQuantity, false)
        .integer(order::kContingencyType, 0);
    return type ? line.update(TableTags::kOrder, type) : line.str();
}

std::string Broker::tradeLine(const Trade& t, char type) const {
    // The pair supplies the number of digits for the open rate, so the same rate text appears in
    // the open row and later in the closed row.
    const CurrencyPair& currency = pair(t.offerID);
    RowLine line(trade::kWidth);
    line.text(trade::kTradeID, t.id)
        .text(trade::kAccountID, t.accountID)
        .text(trade::kAccountName, "D" + t.accountID)
        .text(trade::kOfferID, t.offerID)
        .amount(trade::kRollover, 0)
        .amount(trade::kCommission, 0)
        .stamp(trade::kOpenTime, t.openTime)
        .rate(trade::kOpenRate, t.openRate, currency.digits)
        .text(trade::kOpenQuoteID, t.openQuoteID)
        .text(trade::kBuySell, t.buySell)
        .integer(trade::kAmount, t.amount)
        .integer(trade::kUsedMargin, tradeMargin(t))
        .text(trade::kAccountKind, kAccountKind)
        .text(trade::kOpenOrderID, t.openOrderID)
        .text(trade::kOpenOrderRequestID, t.openOrderRequestID)
        .text(trade::kOpenOrderText, t.openOrderText);
    return type ? line.update(TableTags::kTrade, type) : line.str();
}

std::string Broker::closedTradeLine(const ClosedTrade& c, char type) const {
    // The trade inside is a snapshot taken by close(). Its amount is the closed part, and after a
    // partial close its id is a new one, while the opening order, quote and time are those of the
    // original position.
    const Trade& t = c.trade;
    const CurrencyPair& currency = pair(t.offerID);
    RowLine line(closed::kWidth);
    line.text(closed::kTradeID, t.id)
        .text(closed::kAccountID, t.accountID)
        .text(closed::kAccountName, "D" + t.accountID)
        .text(closed::kOfferID, t.offerID)
        .amount(closed::kRollover, 0)
        .amount(closed::kCommission, 0)
        .rate(closed::kGrossPL, c.grossPL, 2)
        .stamp(closed::kOpenTime, t.openTime)
        .stamp(closed::kCloseTime, c.closeTime)
        .rate(closed::kOpenRate, t.openRate, currency.digits)
        .text(closed::kOpenQuoteID, t.openQuoteID)
        .rate(closed::kCloseRate, c.closeRate, currency.digits)
        .text(closed::kCloseQuoteID, c.closeQuoteID)
        .text(closed::kBuySell, t.buySell)
        .integer(closed::kAmount, t.amount)
        .text(closed::kAccountKind, kAccountKind)
        .text(closed::kOpenOrderID, t.openOrderID)
        .text(closed::kOpenOrderRequestID, t.openOrderRequestID)
        .text(closed::kOpenOrderText, t.openOrderText)
        .text(closed::kCloseOrderID, c.closeOrderID)
        .text(closed::kCloseOrderRequestID, c.closeOrderRequestID)
        .text(closed::kCloseOrderText, c.closeOrderText)
        .text(closed::kTradeIDOrigin, c.remainingTradeID)
        .text(closed::kTradeIDRemain, c.remainingTradeID);
    return type ? line.update(TableTags::kClosedTrade, type) : line.str();
}

std::string Broker::messageLine(const Message& m, char type) const {
    RowLine line(message::kWidth);
    line.text(message::kMessageID, m.id)
        .stamp(message::kTime, m.time)
        .text(message::kFrom, m.from)
        .text(message::kType, m.type)
        .text(message::kFeature, "")
        .text(message::kText, m.text)
        .text(message::kSubject, m.subject);
    return type ? line.update(TableTags::kMessage, type) : line.str();
}

const CurrencyPair& Broker::pair(const std::string& offerID) const {
    // indexOf() returns a negative number for an unknown offer, which has to be tested before the
    // cast, as it would otherwise become a huge index.
    const int index = m_prices.indexOf(offerID);
    // Rows are only ever made for known offers; the first pair keeps a stray id harmless.
    return m_prices.pairs()[index >= 0 ? static_cast<std::size_t>(index) : 0];
}

int64_t Broker::tradeMargin(const Trade& trade) const {
    // The amount is counted in base units, multiplied by the margin and rounded to a whole number,
    // halves upwards: 3000 units at a margin of 33.5 give 3 * 33.5 = 100.5, which becomes 101.
    return static_cast<int64_t>(std::llround(static_cast<double>(trade.amount) /
                                             static_cast<double>(kBaseUnit) *
                                             pair(trade.offerID).margin));
}

double Broker::usedMargin(const std::string& accountID) const {
    double margin = 0;
    // Adds the margins after rounding, not before, so the total in the account row equals the sum
    // of the margins shown in its trade rows.
    for (const Trade& trade : m_trades) {
        if (trade.accountID == accountID) {
            margin += static_cast<double>(tradeMargin(trade));
        }
    }
    return margin;
}

// Returns a pointer to the stored account so that close() can change its balance, or null for an
// unknown id. The caller must hold m_mutex for as long as it uses the pointer.
Broker::Account* Broker::findAccount(const std::string& id) {
    for (Account& account : m_accounts) {
        if (account.id == id) {
            return &account;
        }
    }
    return nullptr;
}

// Returns one text per member, in the order of the members. If a single member asks for an order
// group, the whole batch is answered with the group text; otherwise a member gets its own reason,
// or the general text on batches when nothing else is wrong with it.
std::vector<std::string> Broker::batchRefusals(const std::vector<CommandParams>& members) {
    const char* const group = kUnserved[0].what;
    const bool grouped = std::any_of(members.begin(), members.end(), [group](const CommandParams& m) {
        // Comparing pointers is enough, because unservedReason() returns the pointer stored in the
        // table. Entry 0 is also searched first, so a member with a further unserved parameter
        // still counts as grouped.
        return unservedReason(m) == group;
    });
    std::vector<std::string> texts;
    for (const CommandParams& member : members) {
        const char* reason = grouped ? group : unservedReason(member);
        texts.emplace_back(reason != nullptr ? reason
                                             : "Batches of requests are not served by the "
                                               "simulated server; send the requests one at a "
                                               "time.");
    }
    return texts;
}

void Broker::checkAmount(int64_t amount) {
    // Applied after parseQuantity(), which lets any whole number through. An amount of 1500 parses
    // well but leaves 500 over the base unit and is refused here, as a Failure and not as a
    // Malformed command.
    if (amount < kMinQuantity || amount > kMaxQuantity || amount % kBaseUnit != 0) {
        throw Failure("The amount " + std::to_string(amount) + " is not allowed: amounts are " +
                      "whole multiples of the base unit size " + std::to_string(kBaseUnit) +
                      ", from " + std::to_string(kMinQuantity) + " to " +
                      std::to_string(kMaxQuantity) + ".");
    }
}

std::string Broker::nextID(int64_t& counter, const char* prefix) {
    // Returns the current number and then advances the counter, so an id is not given out twice
    // from one counter. The caller holds m_mutex, which guards the counters too.
    return prefix + std::to_string(counter++);
}

// --- commands ---------------------------------------------------------------------------------

CommandResult Broker::execute(int command, const CommandParams& params,
                              const std::string& requestID) {
    // Builds a successful result. The update text stays empty for commands that only read.
    auto reply = [](std::string text, std::string update = std::string()) {
        return CommandResult{CommandResult::Reply, std::move(text), std::move(update)};
    };
    const std::string* accountParam = findParam(params, kAccountParam);
    // Checks the account and releases the lock again before it returns. In
    // trades(requiredAccount()) the argument is complete before the call begins, so trades() can
    // take the same mutex.
    auto requiredAccount = [&]() -> std::string {
        if (accountParam == nullptr || accountParam->empty()) {
            throw Malformed("The parameter AcctID is required.");
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        if (findAccount(*accountParam) == nullptr) {
            throw Failure("The account " + *accountParam + " is not known.");
        }
        return *accountParam;
    };
    try {
        // Commands that only read are answered in this first switch, before the lock below,
        // because the methods they call lock for themselves. Moving one of them into the second
        // switch would lock the mutex twice on one thread.
        switch (command) {
            case 3: return reply(systemProperties());
            case 139: return reply(instruments());
            case 138: return reply(marginRequirements());
            case 9: return reply(offers());
            case 5: return reply(accounts());
            case 7: return reply(messages());
            case 10: return reply(trades());
            case 44: return reply(trades(requiredAccount()));
            // Unlike the other account commands this one may leave the account out, which asks for
            // the orders of all accounts. A parameter that is present but empty is still refused.
            case 46: return reply(orders(accountParam ? requiredAccount() : std::string()));
            case 67: return reply(closedTrades());
            case 70: return reply(closedTrades(requiredAccount()));
            case 24:  // offer subscription: every offer stays subscribed
                return reply(kReplyHeader);
            case 131:
                throw Malformed(kUnserved[0].what);
            default: break;
        }
        // Held until the command is finished, so its checks, its changes and its update text all
        // see the same book, and step() cannot move the prices or fill an order in between.
        std::lock_guard<std::mutex> lock(m_mutex);
        switch (command) {
            case 34: return createOrder(params, requestID);
            case 19: return deleteOrder(params);
            case 20: return editOrder(params);
            case 117: return lastOrderUpdate(params);
            default: break;
        }
        return CommandResult{CommandResult::Reject,
                             "The command " + std::to_string(command) + " is not supported.", {}};
    } catch (const Failure& failure) {
        // A Failure still travels as a Reply; only the text marks it as refused. Since the update
        // stays empty, the command methods must throw before they change the book.
        return reply(failureReply(1, failure.what()));
    } catch (const Malformed& malformed) {
        return CommandResult{CommandResult::Reject, malformed.what(), {}};
    }
}

CommandResult Broker::createOrder(const CommandParams& params, const std::string& requestID) {
    // Returns a reference into params and treats an empty value like a missing one. The references
    // taken below stay valid because params outlives the call.
    auto required = [&](const char* name) -> const std::string& {
        const std::string* value = findParam(params, name);
        if (value == nullptr || value->empty()) {
            throw Malformed(std::string("The parameter ") + name + " is required.");
        }
        return *value;
    };
    // This comes before the other checks, so a client that asks for something not served gets that
    // explanation and not a complaint about some other parameter.
    if (const char* reason = unservedReason(params)) {
        throw Malformed(reason);
    }
    // A rate without a Side is a market order asking for that rate, not an order that waits.
    if (findParam(params, kRateParam) != nullptr && findParam(params, kSideParam) == nullptr) {
        throw Malformed("Orders at a requested rate (O, C) are not served by the simulated "
                        "server; use a market order (OM, CM) or an entry order.");
    }
    const std::string& stage = required(kStageParam);
    const std::string& offerID = required(kOfferParam);
    const std::string& accountID = required(kAccountParam);
    const std::string& buySell = required(kBuySellParam);
    const std::optional<int64_t> amount = parseQuantity(required(kQuantityParam));
    if (stage != "O" && stage != "C") {
        throw Malformed("The stage " + fieldText(stage) + " is not known.");
    }
    if (buySell != "B" && buySell != "S") {
        throw Malformed("BuySell must be B or S.");
    }
    if (!amount) {
        throw Malformed("The quantity must be a whole number from 1 to " +
                        std::to_string(kMaxQuantity) + ".");
    }
    // fill() and close() use the index of the offer without testing it, so an unknown offer has to
    // be stopped here.
    if (m_prices.indexOf(offerID) < 0) {
        throw Failure("The offer " + offerID + " is not known.");
    }
    checkAmount(*amount);
    if (findAccount(accountID) == nullptr) {
        throw Failure("The account " + accountID + " is not known.");
    }
    const std::string* side = findParam(params, kSideParam);
    const std::string* tradeParam = findParam(params, kTradeParam);
    const std::string* text = findParam(params, kQuoteTextParam);

    Order order;
    order.requestID = requestID;
    order.requestText = text ? fieldText(*text) : std::string();
    order.accountID = accountID;
    order.offerID = offerID;
    order.buySell = buySell;
    order.amount = *amount;
    order.stage = stage;
    order.time = Clock::now();

    // Points into m_trades, so it must not be used after fill() or close() has changed that
    // vector. It stays null for an order that opens a position.
    const Trade* target = nullptr;
    // An empty TradeID counts as absent. When one is given the order acts on that trade, and it
    // must be open, have the same account and offer, and be of the opposite direction: a bought
    // trade takes an S order.
    if (tradeParam != nullptr && !tradeParam->empty()) {
        for (const Trade& trade : m_trades) {
            if (trade.id == *tradeParam) {
                target = &trade;
            }
        }
        if (target == nullptr) {
            throw Failure("The trade " + *tradeParam + " is not open.");
        }
        if (target->accountID != accountID || target->offerID != offerID ||
            target->buySell == buySell) {
            throw Failure("The order does not match the trade " + target->id + ".");
        }
        order.tradeID = target->id;
    } else if (stage == "C") {
        throw Malformed("A closing order needs the parameter TradeID.");
    }

    // The id is taken once the order is known to be valid.
    auto accepted = [&] { order.id = nextID(m_nextOrder);
        return std::string(kReplyHeader) + order.id + ";N;\n"; };
    std::string update = updateHeader(order.time);
    if (side != nullptr) {
        // An entry order (no trade) or a stop or limit on a trade: it waits for its rate.
        const std::optional<double> rate = parseRate(required(kRateParam));
        if (!rate || (*side != "1" && *side != "-1")) {
            throw Malformed("An order with a Side needs a Rate from 0 to 1000000 and Side 1 or -1.");
        }
        const std::string orderReply = accepted();
        // The side is 1 for a buy stop and a sell limit, -1 for a sell stop and a buy limit.
        const bool stop = (*side == "1") == (buySell == "B");
        order.rate = *rate;
        order.status = "W";
        // A trade turns the type into S or L, no trade into SE or LE. For example, side 1 with a
        // buy and no trade gives SE, and side 1 with a sell on a bought trade gives L.
        order.type = target ? (stop ? "S" : "L") : (stop ? "SE" : "LE");
        m_orders.push_back(order);
        update += orderLine(order, kInsert);
        return CommandResult{CommandResult::Reply, orderReply, update};
    }
    if (target != nullptr) {
        // Together with checkAmount() this keeps what remains after a partial close a whole number
        // of base units, as both amounts are multiples of the unit.
        if (*amount > target->amount) {
            throw Failure("The amount is larger than the trade's.");
        }
        const std::string orderReply = accepted();
        order.type = "CM";
        // A market order never enters m_orders, so the last argument asks close() to write its
        // insert and delete rows; otherwise the client would not see the order in the update.
        update += close(target->id, *amount, order, order.time, true);
        return CommandResult{CommandResult::Reply, orderReply, update};
    }
    const std::string orderReply = accepted();
    order.type = "OM";
    update += fill(order, order.time, true);
    return CommandResult{CommandResult::Reply, orderReply, update};
}

std::string Broker::fill(const Order& order, Clock::time_point now, bool withOrderLines) {
    // Relies on an offer that createOrder() has checked. A new caller must do the same, since an
    // index of -1 would not be caught here.
    const std::size_t index = static_cast<std::size_t>(m_prices.indexOf(order.offerID));
    const CurrencyPair& currency = m_prices.pairs()[index];
    const Quote& quote = m_prices.quotes()[index];
    // Work is done on a copy: the executing order shows the rate really obtained, while the order
    // passed in keeps the rate it asked for.
    Order executing = order;
    executing.status = "E";
    // A buy pays the ask and a sell receives the bid. A waiting order is thus filled at the price
    // of the moment, not at its own rate: a buy stop at 1.1000 met by an ask of 1.1003 opens at
    // 1.1003.
    executing.rate = order.buySell == "B" ? quote.ask(currency.digits) : quote.bid(currency.digits);

    Trade trade;
    trade.id = nextID(m_nextTrade);
    trade.accountID = order.accountID;
    trade.offerID = order.offerID;
    trade.buySell = order.buySell;
    trade.amount = order.amount;
    trade.openRate = executing.rate;
    trade.openQuoteID = quoteID(index);
    trade.openTime = now;
    trade.openOrderID = order.id;
    trade.openOrderRequestID = order.requestID;
    trade.openOrderText = order.requestText;
    // Must come before the account row below, whose used margin is added up from m_trades.
    m_trades.push_back(trade);

    std::string lines;
    if (withOrderLines) {
        // The order appears and disappears within one update, so a client's order table sees it
        // but ends without it. step() passes false because the client already knows its waiting
        // order and has been sent the delete row.
        lines += orderLine(executing, kInsert);
        lines += orderLine(executing, kDelete);
    }
    lines += tradeLine(trade, kInsert);
    if (const Account* account = findAccount(order.accountID)) {
        lines += accountLine(*account, kUpdate);
    }
    return lines;
}

std::string Broker::close(std::string tradeID, int64_t amount, const Order& order,
                          Clock::time_point now, bool withOrderLines) {
    auto found = std::find_if(m_trades.begin(), m_trades.end(),
                              [&](const Trade& t) { return t.id == tradeID; });
    // An empty text means that nothing was changed.
    if (found == m_trades.end()) {
        return std::string();
    }
    const std::size_t index = static_cast<std::size_t>(m_prices.indexOf(found->offerID));
    const CurrencyPair& currency = m_prices.pairs()[index];
    const Quote& quote = m_prices.quotes()[index];
    Order executing = order;
    executing.status = "E";
    // A buy position is closed by selling at the bid, a sell position by buying at the ask.
    executing.rate = found->buySell == "B" ? quote.bid(currency.digits) : quote.ask(currency.digits);

    ClosedTrade closedTrade;
    // The copy is taken before the trade is reduced or erased, and the rows written at the end use
    // only this copy.
    closedTrade.trade = *found;
    closedTrade.trade.amount = amount;
    closedTrade.closeRate = executing.rate;
    closedTrade.closeQuoteID = quoteID(index);
    closedTrade.closeTime = now;
    closedTrade.closeOrderID = order.id;
    closedTrade.closeOrderRequestID = order.requestID;
    closedTrade.closeOrderText = order.requestText;
    // The sign turns a falling price into a profit for a sell position. Buying 10000 at 1.10000
    // and closing at 1.10500 moves 0.005 * 10000 = 50 in the quote currency.
    const double move = (closedTrade.closeRate - found->openRate) * static_cast<double>(amount) *
                        (found->buySell == "B" ? 1.0 : -1.0);
    // The profit is in the quote currency; the account currency is USD.
    const bool quotedInUSD = currency.symbol.size() >= 3 && currency.symbol.substr(currency.symbol.size() - 3) == "USD";
    // For a symbol ending in USD the move is already in dollars. Otherwise it is divided by the
    // close rate, which gives the first currency of the symbol: buying 10000 USD/JPY at 150 and
    // closing at 151 moves 10000 yen, and 10000 / 151 rounds to 66.23. The result is rounded to
    // cents.
    closedTrade.grossPL = std::round((quotedInUSD ? move : move / closedTrade.closeRate) * 100.0) / 100.0;

    std::string lines;
    if (withOrderLines) {
        lines += orderLine(executing, kInsert);
        lines += orderLine(executing, kDelete);
    }
    const bool partial = amount < found->amount;
    // Closing 3000 of a trade of 10000 leaves 7000 open under the old id. The 3000 get the next
    // trade id and keep the old one as remainingTradeID. Stops and limits stay, since the trade is
    // still open.
    if (partial) {
        // The closed part becomes a closed trade of its own; the rest stays open under its id.
        closedTrade.trade.id = nextID(m_nextTrade);
        closedTrade.remainingTradeID = found->id;
        found->amount -= amount;
        lines += tradeLine(*found, kUpdate);
    } else {
        // The delete row is written while the trade still exists; found is not used again after
        // the erase further down.
        lines += tradeLine(*found, kDelete);
        // Stops and limits of the trade go with it.
        for (auto it = m_orders.begin(); it != m_orders.end();) {
            if (it->tradeID == tradeID) {
                lines += orderLine(*it, kDelete);
                it = m_orders.erase(it);
            } else {
                ++it;
            }
        }
        m_trades.erase(found);
    }
    m_closedTrades.push_back(closedTrade);
    lines += closedTradeLine(closedTrade, kInsert);
    if (Account* account = findAccount(closedTrade.trade.accountID)) {
        // Only the realised profit changes the balance. It is rounded to cents again so that
        // errors of binary fractions do not build up over many trades.
        account->balance = std::round((account->balance + closedTrade.grossPL) * 100.0) / 100.0;
        lines += accountLine(*account, kUpdate);
    }
    return lines;
}

CommandResult Broker::deleteOrder(const CommandParams& params) {
    const std::string* id = findParam(params, kOrderParam);
    if (id == nullptr || id->empty()) {
        throw Malformed("The parameter OrderID is required.");
    }
    auto found = std::find_if(m_orders.begin(), m_orders.end(),
                              [&](const Order& o) { return o.id == *id; });
    if (found == m_orders.end()) {
        throw Failure("The order " + *id + " is not known.");
    }
    // The row has to be built before the erase, which destroys the order it is made from.
    const std::string update = updateHeader(Clock::now()) + orderLine(*found, kDelete);
    m_orders.erase(found);
    return CommandResult{CommandResult::Reply, kReplyHeader, update};
}

CommandResult Broker::editOrder(const CommandParams& params) {
    if (const char* reason = unservedReason(params)) {
        throw Malformed(reason);
    }
    const std::string* id = findParam(params, kOrderParam);
    if (id == nullptr || id->empty()) {
        throw Malformed("The parameter OrderID is required.");
    }
    auto found = std::find_if(m_orders.begin(), m_orders.end(),
                              [&](const Order& o) { return o.id == *id; });
    if (found == m_orders.end()) {
        throw Failure("The order " + *id + " is not known.");
    }
    // All changes go to a copy that replaces the stored order at the end. If the rate is valid but
    // the quantity is refused, the exception leaves the stored order with its old rate.
    Order changed = *found;
    if (const std::string* rate = findParam(params, kRateParam)) {
        const std::optional<double> value = parseRate(*rate);
        if (!value) {
            throw Malformed("The rate must be a number from 0 to 1000000.");
        }
        changed.rate = *value;
    }
    // A parameter that is absent keeps the old value, so an edit may change the rate, the amount,
    // both or neither; the time is renewed in each case.
    if (const std::string* quantity = findParam(params, kQuantityParam)) {
        const std::optional<int64_t> value = parseQuantity(*quantity);
        if (!value) {
            throw Malformed("The quantity must be a whole positive number.");
        }
        checkAmount(*value);
        changed.amount = *value;
    }
    changed.time = Clock::now();
    *found = changed;
    return CommandResult{CommandResult::Reply, kReplyHeader,
                         updateHeader(changed.time) + orderLine(changed, kUpdate)};
}

CommandResult Broker::lastOrderUpdate(const CommandParams& params) {
    const std::string* id = findParam(params, kOrderParam);
    if (id == nullptr || id->empty()) {
        throw Malformed("The parameter OrderID is required.");
    }
    // Only waiting orders are searched, so an order that has been filled or deleted is reported as
    // not known. The row goes into the reply itself and the update stays empty, because nothing in
    // the book has changed.
    for (const Order& order : m_orders) {
        if (order.id == *id) {
            return CommandResult{CommandResult::Reply,
                                 std::string(kReplyHeader) + orderLine(order, kUpdate), {}};
        }
    }
    throw Failure("The order " + *id + " is not known.");
}

// --- price history ----------------------------------------------------------------------------

std::optional<PriceHistory> Broker::historyOfLocked(const std::string& symbol) const {
    // The caller must hold m_mutex, as this reads the current quote. A fixed historyNow in the
    // settings takes the place of the clock, so the history can be made to end at a chosen moment.
    const std::vector<CurrencyPair>& pairs = m_prices.pairs();
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i].symbol == symbol) {
            return PriceHistory(pairs[i], i, m_settings.seed, m_prices.quotes()[i].bidTicks,
                                m_settings.historyNow.value_or(Clock::now()));
        }
    }
    return std::nullopt;
}

std::optional<PriceHistory> Broker::historyOf(const std::string& symbol) const {
    // Takes the lock for callers outside; priceHistory() holds it already and so uses the method
    // above.
    std::lock_guard<std::mutex> lock(m_mutex);
    return historyOfLocked(symbol);
}

HistoryAnswer Broker::priceHistory(const HistoryQuery& query) const {
    HistoryAnswer answer;
    answer.symbol = query.symbol;
    std::optional<PriceHistory> history;
    {
        // The lock covers only the making of the history object. Counting bars and writing them
        // happens after it is released, so a long query does not hold up step() or other commands.
        std::lock_guard<std::mutex> lock(m_mutex);
        history = historyOfLocked(query.symbol);
    }
    if (!history) {
        answer.outcome = HistoryAnswer::UnknownSymbol;
        answer.text = "The instrument " + fieldText(query.symbol) + " is not offered.";
        return answer;
    }
    const Clock::time_point now = history->now();
    // An end in the future is cut back to now, so that bars which cannot exist yet do not count
    // towards the limit below.
    const Clock::time_point to = query.to ? std::min(*query.to, now) : now;
    // Only a range with both ends can be reversed. The end as asked for is compared here, not the
    // one cut back to now.
    if (query.from && query.to && *query.from > *query.to) {
        answer.outcome = HistoryAnswer::Refused;
        answer.text = "The start of the range lies after its end.";
        return answer;
    }
    // This limit applies only to a query with a start. Without one, the count is handed on to
    // bars() below. The check comes first so that an oversized range is refused before its bars
    // are built.
    if (query.from && query.frame.barsWithin(*query.from, to) > kMaxHistoryBars) {
        answer.outcome = HistoryAnswer::Refused;
        answer.text = "The range holds more than " + std::to_string(kMaxHistoryBars) +
                      " bars of the time frame; ask for a shorter range or a longer time frame.";
        return answer;
    }
    answer.text = history->text(history->bars(query.frame, query.from, query.to, query.count));
    // The latest minute is reported with every successful answer, whatever time frame was asked
    // for.
    const HistoryBar minute = history->currentMinute();
    answer.lastMinute = utcStamp(minute.time);
    answer.lastMinuteVolume = minute.volume;
    return answer;
}

// --- prices -----------------------------------------------------------------------------------

std::string Broker::step() {
    // One lock spans the price move and all fills, so no command can see new prices next to orders
    // they should already have filled.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_prices.step();
    const Clock::time_point now = Clock::now();
    std::string update = updateHeader(now);
    for (std::size_t i = 0; i < m_prices.pairs().size(); ++i) {
        update += offerLine(i, kUpdate);
    }
    // Waiting orders whose rate the new prices reached are filled, one after the other (a fill
    // may remove the stops and limits of the trade it closes).
    for (bool filled = true; filled;) {
        filled = false;
        for (const Order& waiting : m_orders) {
            const std::size_t index = static_cast<std::size_t>(m_prices.indexOf(waiting.offerID));
            const CurrencyPair& currency = m_prices.pairs()[index];
            const Quote& quote = m_prices.quotes()[index];
            // The same side of the quote that fill() or close() will use, so the price that
            // triggers an order is also the price it gets.
            const double price = waiting.buySell == "B" ? quote.ask(currency.digits) : quote.bid(currency.digits);
            // A buy stop fills at or above its rate, a buy limit at or below; sells the other way.
            const bool above = isStop(waiting.type) == (waiting.buySell == "B");
            // above is true for a buy stop and a sell limit, false for a sell stop and a buy
            // limit. With a rate of 1.1000 a buy stop waits at an ask of 1.0999 and a buy limit at
            // 1.1001; both fill at exactly 1.1000.
            if (above ? price < waiting.rate : price > waiting.rate) {
                continue;
            }
            // A copy is needed, since waiting refers to an element that the next statement erases.
            const Order order = waiting;
            // The order leaves the book before close() runs. Otherwise close() would find it among
            // the stops and limits of the trade and write a second delete row for it.
            m_orders.erase(std::find_if(m_orders.begin(), m_orders.end(),
                                        [&](const Order& o) { return o.id == order.id; }));
            update += orderLine(order, kDelete);
            if (order.tradeID.empty()) {
                update += fill(order, now, false);
            } else {
                const auto trade = std::find_if(m_trades.begin(), m_trades.end(),
                                                [&](const Trade& t) { return t.id == order.tradeID; });
                if (trade != m_trades.end()) {
                    // Closes the trade's present amount, not the amount of the order, so a trade
                    // reduced by an earlier partial close is still closed completely.
                    update += close(trade->id, trade->amount, order, now, false);
                }
            }
            filled = true;
            // Leaving the inner loop at once is required: m_orders has changed, and going on would
            // use invalid iterators.
            break;
        }
    }
    return update;
}

}  // namespace velqor::sim
