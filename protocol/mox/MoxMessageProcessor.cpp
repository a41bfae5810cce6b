/*
 * Sends each tokenized line of an update message to the table parser its tag names, and hands the
 * update type to the reader once that parser has yielded a row. A walk calls onLineBegin, then the
 * fields in order (one by one or as a whole line), then onLineEnd; m_current and m_updateType
 * carry what fields 0 and 1 said across those calls. The tag has to arrive before the columns,
 * since columns without a current parser are passed over. OfferMoxMessageProcessor follows the
 * same pattern with a single parser and no update types.
 */
#include "protocol/mox/MoxMessageProcessor.h"

#include <cstring>
#include <string_view>

#include "protocol/mox/MoxColumns.h"

namespace {

constexpr int kHeaderLine = 0;
constexpr int kServerTimeField = 1;
constexpr int kTagField = 0;
constexpr int kTypeField = 1;
constexpr int kFirstColumnField = 2;
// The same -1 that m_updateType starts with in the class, so a new processor and a freshly begun
// line both count as having no type.
constexpr ZelTableUpdateType kNoType = static_cast<ZelTableUpdateType>(-1);

}  // namespace

MoxMessageProcessor::MoxMessageProcessor(TablesUpdatesReader* reader, OfferRowFactory* factory,
                                         const char* marker)
    : m_reader(RefPtr<TablesUpdatesReader>::share(reader)),
      m_offers(reader, factory),
      m_accounts(reader),
      m_orders(reader),
      m_trades(reader),
      m_closedTrades(reader),
      m_messages(reader),
      m_instruments(reader, factory, marker) {}

MoxMessageProcessor::~MoxMessageProcessor() = default;

void MoxMessageProcessor::setReader(TablesUpdatesReader* reader) {
    m_reader = RefPtr<TablesUpdatesReader>::share(reader);
    velqor2::mox::IUpdateLineParser* const parsers[] = {&m_offers, &m_accounts, &m_orders, &m_trades,
                                                        &m_closedTrades, &m_messages, &m_instruments};
    for (velqor2::mox::IUpdateLineParser* parser : parsers) {
        // A line left open by the previous text is dropped before the parser is pointed at the new
        // reader, so its row is not finished into the wrong one.
        parser->dropUpdateLine();
        parser->setUpdates(reader);
    }
    m_current = Route::None;
    m_updateType = kNoType;
}

// "I" and "Insert" both give Insert; "i" and an empty text, whose first character is the NUL, give
// kNoType.
ZelTableUpdateType MoxMessageProcessor::updateTypeOf(const char* text) noexcept {
    switch (text[0]) {
        case 'I': return Insert;
        case 'U': return Update;
        case 'D': return Delete;
        default: return kNoType;
    }
}

// Compares length and bytes with each tag in turn, so "OFFER" finds its route while "OFFERS" or
// "offer" ends at Route::None.
MoxMessageProcessor::Route MoxMessageProcessor::routeOf(const char* tag, std::size_t length) noexcept {
    struct Tagged {
        std::string_view tag;
        Route route;
    };
    static constexpr Tagged kRoutes[] = {
        {OffersParser::kTag, Route::Offers},           {AccountsParser::kTag, Route::Accounts},
        {OrdersParser::kTag, Route::Orders},           {TradesParser::kTag, Route::Trades},
        {ClosedTradesParser::kTag, Route::ClosedTrades}, {MessagesParser::kTag, Route::Messages},
        {InstrumentsParser::kTag, Route::Instruments},
    };
    const std::string_view text(tag, length);
    for (const Tagged& each : kRoutes) {
        if (each.tag == text) {
            return each.route;
        }
    }
    return Route::None;
}

// The switch lets one generic lambda serve parsers of different classes. A new route needs a case
// here, an entry in kRoutes and a place in setReader's list; without the case its lines would be
// treated as having no parser.
template <class F>
bool MoxMessageProcessor::onCurrent(F&& f, bool result) {
    switch (m_current) {
        case Route::Offers: return f(m_offers);
        case Route::Accounts: return f(m_accounts);
        case Route::Orders: return f(m_orders);
        case Route::Trades: return f(m_trades);
        case Route::ClosedTrades: return f(m_closedTrades);
        case Route::Messages: return f(m_messages);
        case Route::Instruments: return f(m_instruments);
        case Route::None: break;
    }
    return result;
}

// Every line starts without a parser and without an update type, so that a line that names no
// type never takes the type of the line before it.
bool MoxMessageProcessor::onLineBegin(int) {
    m_current = Route::None;
    m_updateType = kNoType;
    return true;
}

bool MoxMessageProcessor::onNextField(int line, int field, const char* text) {
    return onNextSizedField(line, field, text, std::strlen(text));
}

bool MoxMessageProcessor::onNextSizedField(int line, int field, const char* text, std::size_t length) {
    if (line == kHeaderLine) {
        if (field == kServerTimeField && m_reader) {
            m_reader->setServerTime(velqor2::mox::toDate(text, length));
        }
        return true;
    }
    if (field == kTagField) {
        m_current = routeOf(text, length);
        // The parser's line begins at the tag and not in onLineBegin, because only the tag tells
        // which parser the line belongs to.
        onCurrent([line](auto& parser) {
            parser.beginUpdateLine(line);
            return true;
        }, true);
        return true;
    }
    if (field == kTypeField) {
        // Only remembered here: the reader is given the type after the row, and the row is
        // complete only at onLineEnd.
        m_updateType = updateTypeOf(text);
        return true;
    }
    // Columns start at field 2, so field 5 reaches the parser as column 3. This is the one place
    // where a parser's own result is returned to the walk.
    return onCurrent([&](auto& parser) {
        return parser.updateField(line, field - kFirstColumnField, text, length);
    }, true);
}

// The line's fields at once: the same steps as field by field, the columns handed over together.
bool MoxMessageProcessor::onLineFields(int line, const FieldText* fields, std::size_t count) {
    // Past this test fields 0 and 1 exist and count - 2 is at least 1, so the indexing and the
    // subtraction below stay in range.
    if (line == kHeaderLine || count <= kFirstColumnField) {
        return ITokenizerCallback::onLineFields(line, fields, count);
    }
    onNextSizedField(line, kTagField, fields[kTagField].text, fields[kTagField].length);
    onNextSizedField(line, kTypeField, fields[kTypeField].text, fields[kTypeField].length);
    // The tag step above has chosen m_current by now. With a count of 7 the parser gets 5 fields,
    // the first of them being fields[2].
    return onCurrent([&](auto& parser) {
        return parser.updateFields(line, fields + kFirstColumnField, count - kFirstColumnField);
    }, true);
}

bool MoxMessageProcessor::onLineEnd(int line) {
    if (m_updateType == kNoType) {
        onCurrent([](auto& parser) {
            parser.dropUpdateLine();
            return true;
        }, true);
    } else if (onCurrent([line](auto& parser) { return parser.endUpdateLine(line); }, false) && m_reader) {
        // Reached only when endUpdateLine reported a row. An unknown tag yields the fallback
        // false, so no type is set without a row to belong to.
        m_reader->setUpdateType(m_updateType);
    }
    m_current = Route::None;
    return true;
}

OfferMoxMessageProcessor::OfferMoxMessageProcessor(std::unique_ptr<OffersParser> parser) noexcept
    : m_parser(std::move(parser)) {}

OfferMoxMessageProcessor::~OfferMoxMessageProcessor() = default;

bool OfferMoxMessageProcessor::onLineBegin(int) {
    m_current = nullptr;
    return true;
}

bool OfferMoxMessageProcessor::onNextField(int line, int field, const char* text) {
    if (line == kHeaderLine || field == kTypeField) {
        return true;
    }
    if (field == kTagField) {
        m_current = m_parser && std::strcmp(text, OffersParser::kTag) == 0 ? m_parser.get() : nullptr;
        if (m_current != nullptr) {
            m_current->onLineBegin(line);
        }
        return true;
    }
    return m_current == nullptr || m_current->onNextField(line, field - kFirstColumnField, text);
}

bool OfferMoxMessageProcessor::onLineEnd(int line) {
    OffersParser* parser = m_current;
    // Cleared before the parser ends its line, so the pointer is already null if that call throws.
    m_current = nullptr;
    return parser == nullptr || parser->onLineEnd(line);
}
