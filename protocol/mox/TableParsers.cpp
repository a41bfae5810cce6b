/*
 * Fixes which field of a row line fills which member of a record, for six kinds of table, and ties
 * each parser class to its map. The parsers add little code of their own: the tokenizer hands a
 * line's fields to onLineFields, the base class runs the store function of each mapped column, and
 * finishLine then turns the record into rows through createRow. Only offers replace createRow,
 * because a factory builds their rows. Messages have two maps, one storing the text as received
 * and one decoding it.
 */
#include "protocol/mox/TableParsers.h"

#include <memory>

#include "protocol/mox/BizUtils.h"

using namespace velqor2::mox;

// These definitions match the extern template declarations at the end of the header, which keep
// other sources from instantiating the classes themselves. A further table needs a line in both
// places, or its users may fail to link.
template class velqor2::mox::TTableParser<Offer, OfferRow, OffersTable>;
template class velqor2::mox::TTableParser<Account, AccountRow, AccountsTable>;
template class velqor2::mox::TTableParser<Order, OrderRow, OrdersTable>;
template class velqor2::mox::TTableParser<Trade, TradeRow, TradesTable>;
template class velqor2::mox::TTableParser<ClosedTrade, ClosedTradeRow, ClosedTradesTable>;
template class velqor2::mox::TTableParser<Message, MessageRow, MessagesTable>;

namespace {

// The column maps: field c of a row line -> record field. The other offer fields come from the
// instrument (the offer-row factory), which also turns RawBid and RawAsk into Bid and Ask.

constexpr auto kOfferColumns = makeColumnMap<Offer, 18>({
    asText<&Offer::OfferID>(0),
    asText<&Offer::QuoteID>(1),
    asDate<&Offer::Time>(4),
    asDouble<&Offer::RawBid>(5),
    asDouble<&Offer::RawAsk>(6),
    asText<&Offer::BidTradable>(13),
    asText<&Offer::AskTradable>(14),
    asDouble<&Offer::High>(15),
    asDouble<&Offer::Low>(16),
    asInteger<&Offer::Volume>(17),
});

// The size is the highest listed column plus one, here 45 + 1 = 46, and must grow with a higher
// column. storeFields stops at the shorter of line and map: a line of 50 fields has its last four
// ignored, and a line of 10 fills columns 0 and 4 to 7 and leaves the other members at their
// defaults. Gaps such as 1 to 3 have no store function and are skipped.
constexpr auto kAccountColumns = makeColumnMap<Account, 46>({
    asText<&Account::AccountID>(0),
    asDouble<&Account::Balance>(4),
    asDouble<&Account::UsedMargin>(5),
    asText<&Account::MarginCallFlag>(6),
    asText<&Account::AccountName>(7),
    asText<&Account::ManagerAccountID>(12),
    asText<&Account::AccountKind>(13),
    asDate<&Account::LastMarginCallDate>(14),
    asDouble<&Account::UsedMargin3>(15),
    asDouble<&Account::M2MEquity>(16),
    asDouble<&Account::NonTradeEquity>(17),
    asText<&Account::MaintenanceType>(34),
    asInteger<&Account::AmountLimit>(37),
    asInteger<&Account::BaseUnitSize>(39),
    asFlag<&Account::MaintenanceFlag>(40),
    asText<&Account::LevarageProfileID>(45),
});

// OrdersParser::columns also hands this map out, so a changed column number here changes what its
// other users read. Listing order has no effect on where a field goes; the number in parentheses
// decides.
constexpr auto kOrderColumns = makeColumnMap<Order, 59>({
    asText<&Order::OrderID>(0),
    asText<&Order::RequestID>(2),
    asText<&Order::RequestTXT>(3),
    asDate<&Order::StatusTime>(4),
    asDouble<&Order::Lifetime>(6),
    asDouble<&Order::Rate>(7),
    asText<&Order::TradeID>(9),
    asText<&Order::AccountID>(10),
    asText<&Order::AccountName>(11),
    asText<&Order::OfferID>(12),
    asText<&Order::BuySell>(13),
    asInteger<&Order::Amount>(14),
    asText<&Order::Stage>(15),
    asDouble<&Order::AtMarket>(25),
    asText<&Order::AccountKind>(26),
    asInteger<&Order::TrailStep>(27),
    asDouble<&Order::TrailRate>(28),
    asText<&Order::TimeInForce>(29),
    asText<&Order::Type>(32),
    asText<&Order::Status>(33),
    asInteger<&Order::OriginAmount>(38),
    asInteger<&Order::FilledAmount>(39),
    asDouble<&Order::ExecutionRate>(41),
    asFlag<&Order::WorkingIndicator>(43),
    asText<&Order::ContingentOrderID>(45),
    asDouble<&Order::PegOffset>(46),
    asDouble<&Order::RateMin>(47),
    asDouble<&Order::RateMax>(49),
    asText<&Order::PegType>(51),
    asFlag<&Order::NetQuantity>(52),
    asInteger<&Order::ContingencyType>(53),
    asText<&Order::PrimaryID>(54),
    asDate<&Order::ExpireDate>(55),
    asText<&Order::ValueDate>(56),
    asText<&Order::Parties>(58),
});

// UsedMargin is read as an integer here, though the account map reads its member of that name as a
// double.
constexpr auto kTradeColumns = makeColumnMap<Trade, 33>({
    asText<&Trade::TradeID>(0),
    asText<&Trade::AccountID>(4),
    asText<&Trade::AccountName>(5),
    asText<&Trade::OfferID>(6),
    asDouble<&Trade::RolloverInterest>(7),
    asDouble<&Trade::Commission>(8),
    asDate<&Trade::OpenTime>(9),
    asDouble<&Trade::OpenRate>(10),
    asText<&Trade::OpenQuoteID>(11),
    asText<&Trade::BuySell>(12),
    asInteger<&Trade::Amount>(13),
    asInteger<&Trade::UsedMargin>(20),
    asText<&Trade::AccountKind>(21),
    asText<&Trade::OpenOrderID>(22),
    asText<&Trade::OpenOrderReqID>(23),
    asText<&Trade::OpenOrderRequestTXT>(24),
    asText<&Trade::TradeIDOrigin>(27),
    asText<&Trade::ValueDate>(28),
    asText<&Trade::Parties>(32),
});

// Not interchangeable with the open-trade map: the two agree on columns 0 and 4 to 8 and then
// part. Column 9 is GrossPL here but OpenTime there, which moves to 10 here, and Amount moves from
// 13 to 17.
constexpr auto kClosedTradeColumns = makeColumnMap<ClosedTrade, 38>({
    asText<&ClosedTrade::TradeID>(0),
    asText<&ClosedTrade::AccountID>(4),
    asText<&ClosedTrade::AccountName>(5),
    asText<&ClosedTrade::OfferID>(6),
    asDouble<&ClosedTrade::RolloverInterest>(7),
    asDouble<&ClosedTrade::Commission>(8),
    asDouble<&ClosedTrade::GrossPL>(9),
    asDate<&ClosedTrade::OpenTime>(10),
    asDate<&ClosedTrade::CloseTime>(11),
    asDouble<&ClosedTrade::OpenRate>(12),
    asText<&ClosedTrade::OpenQuoteID>(13),
    asDouble<&ClosedTrade::CloseRate>(14),
    asText<&ClosedTrade::CloseQuoteID>(15),
    asText<&ClosedTrade::BuySell>(16),
    asInteger<&ClosedTrade::Amount>(17),
    asText<&ClosedTrade::AccountKind>(24),
    asText<&ClosedTrade::OpenOrderID>(25),
    asText<&ClosedTrade::OpenOrderReqID>(26),
    asText<&ClosedTrade::OpenOrderRequestTXT>(27),
    asText<&ClosedTrade::CloseOrderID>(28),
    asText<&ClosedTrade::CloseOrderReqID>(29),
    asText<&ClosedTrade::CloseOrderRequestTXT>(30),
    asText<&ClosedTrade::TradeIDOrigin>(32),
    asText<&ClosedTrade::ValueDate>(33),
    asText<&ClosedTrade::TradeIDRemain>(35),
    asText<&ClosedTrade::OpenOrderParties>(36),
    asText<&ClosedTrade::CloseOrderParties>(37),
});

// The text column is named through kTextColumn because the decoding map below replaces that same
// slot; a literal number here could drift away from it.
constexpr auto kMessageColumns = makeColumnMap<Message, 9>({
    asText<&Message::MsgID>(0),
    asDate<&Message::Time>(3),
    asText<&Message::From>(4),
    asText<&Message::Type>(5),
    asText<&Message::Feature>(6),
    asText<&Message::Text>(MessagesParser::kTextColumn),
    asText<&Message::Subject>(8),
});

// The message text decoded: the plain text (empty when it cannot be decoded) and whether it was
// an HTML fragment.
void storeDecodedText(Message& message, const char* text, std::size_t) {
    // Set by the decoding call, so it may be read only after that call.
    bool html = false;
    // The decoded array belongs to this function and is freed with delete[] on return, once Text
    // has been assigned from it.
    const std::unique_ptr<char[]> decoded(BizUtils::decodeMessageText(text, html));
    message.Text.assign(decoded ? decoded.get() : "");
    message.HTMLFragmentFlag = html;
}

// The same map with the text column decoded.
constexpr auto kDecodedMessageColumns = [] {
    // Starting from a copy means that a column added to the plain map reaches the decoding parser
    // too; only the slot of column 7 differs.
    auto map = kMessageColumns;
    map[MessagesParser::kTextColumn] = ColumnSlot<Message>{&storeDecodedText, -1};
    return map;
}();

}  // namespace

// The factory is kept as a plain pointer and never deleted here, so it must outlive the walk.
OffersParser::OffersParser(Sink* reader, OfferRowFactory* factory, OffersTable* table,
                           ZelTableManagerMode mode) noexcept
    : TTableParser(kOfferColumns, kTag, reader, table, mode), m_factory(factory) {}

OffersParser::~OffersParser() = default;

ColumnMapView<Offer> OffersParser::columns() noexcept { return kOfferColumns; }

// Called by finishLine once for each destination. With both a reader and a table in
// TablesAndReaders mode, the first call takes the original with plain true and the second takes
// the copy with plain false. A null result from the first ends the line before the table is
// touched.
OfferRow* OffersParser::createRow(std::unique_ptr<Offer>& record, bool plain) {
    OfferRow* row = m_factory ? m_factory->create(record.get(), plain) : nullptr;
    if (row != nullptr) {
        // Released only after a row exists. Without a row the holder still owns the offer and
        // destroys it; with one, skipping this step would leave two owners and delete the offer
        // twice.
        record.release();  // the row's now
    }
    return row;
}

// Rows come from the base createRow, which does not return null, so each finished row line reaches
// every destination the mode selects. The order, trade, closed-trade and message parsers work the
// same way.
AccountsParser::AccountsParser(Sink* reader, AccountsTable* table,
                               ZelTableManagerMode mode) noexcept
    : TTableParser(kAccountColumns, kTag, reader, table, mode) {}

AccountsParser::~AccountsParser() = default;

ColumnMapView<Account> AccountsParser::columns() noexcept { return kAccountColumns; }

OrdersParser::OrdersParser(Sink* reader, OrdersTable* table, ZelTableManagerMode mode) noexcept
    : TTableParser(kOrderColumns, kTag, reader, table, mode) {}

OrdersParser::~OrdersParser() = default;

ColumnMapView<Order> OrdersParser::columns() noexcept { return kOrderColumns; }

TradesParser::TradesParser(Sink* reader, TradesTable* table, ZelTableManagerMode mode) noexcept
    : TTableParser(kTradeColumns, kTag, reader, table, mode) {}

TradesParser::~TradesParser() = default;

ColumnMapView<Trade> TradesParser::columns() noexcept { return kTradeColumns; }

ClosedTradesParser::ClosedTradesParser(Sink* reader, ClosedTradesTable* table,
                                       ZelTableManagerMode mode) noexcept
    : TTableParser(kClosedTradeColumns, kTag, reader, table, mode) {}

ClosedTradesParser::~ClosedTradesParser() = default;

ColumnMapView<ClosedTrade> ClosedTradesParser::columns() noexcept { return kClosedTradeColumns; }

MessagesParser::MessagesParser(Sink* reader, MessagesTable* table,
                               ZelTableManagerMode mode) noexcept
    : TTableParser(kMessageColumns, kTag, reader, table, mode) {}

// Lets a derived parser supply another map while keeping the tag. The map has to come in through
// the constructor because the base class holds it as a const member.
MessagesParser::MessagesParser(ColumnMapView<Message> columns, Sink* reader, MessagesTable* table,
                               ZelTableManagerMode mode) noexcept
    : TTableParser(columns, kTag, reader, table, mode) {}

MessagesParser::~MessagesParser() = default;

// Gives the plain map even when called through MessagesParserWithDecoding, which declares no
// columns of its own.
ColumnMapView<Message> MessagesParser::columns() noexcept { return kMessageColumns; }

// Decoding rests on the map alone, with no method overridden: storeFields calls storeDecodedText
// when it reaches field 7. A line with seven fields or fewer never gets there, so Text and
// HTMLFragmentFlag keep their defaults.
MessagesParserWithDecoding::MessagesParserWithDecoding(Sink* reader, MessagesTable* table,
                                                       ZelTableManagerMode mode) noexcept
    : MessagesParser(kDecodedMessageColumns, reader, table, mode) {}

MessagesParserWithDecoding::~MessagesParserWithDecoding() = default;
