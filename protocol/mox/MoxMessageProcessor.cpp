#include "protocol/mox/MoxMessageProcessor.h"

#include <cstring>

#include "protocol/mox/MoxColumns.h"

namespace {

constexpr int kHeaderLine = 0;
constexpr int kServerTimeField = 1;
constexpr int kTagField = 0;
constexpr int kTypeField = 1;
constexpr int kFirstColumnField = 2;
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
      m_instruments(reader, factory, marker),
      m_routes{{{OffersParser::kTag, &m_offers},
                {AccountsParser::kTag, &m_accounts},
                {OrdersParser::kTag, &m_orders},
                {TradesParser::kTag, &m_trades},
                {ClosedTradesParser::kTag, &m_closedTrades},
                {MessagesParser::kTag, &m_messages},
                {InstrumentsParser::kTag, &m_instruments}}} {}

MoxMessageProcessor::~MoxMessageProcessor() = default;

ZelTableUpdateType MoxMessageProcessor::updateTypeOf(const char* text) noexcept {
    switch (text[0]) {
        case 'I': return Insert;
        case 'U': return Update;
        case 'D': return Delete;
        default: return kNoType;
    }
}

velqor2::mox::IUpdateLineParser* MoxMessageProcessor::parserOf(const char* tag) const noexcept {
    for (const Route& route : m_routes) {
        if (std::strcmp(route.tag, tag) == 0) {
            return route.parser;
        }
    }
    return nullptr;
}

// Every line starts without a parser and without an update type, so that a line that names no
// type never takes the type of the line before it.
bool MoxMessageProcessor::onLineBegin(int) {
    m_current = nullptr;
    m_updateType = kNoType;
    return true;
}

bool MoxMessageProcessor::onNextField(int line, int field, const char* text) {
    if (line == kHeaderLine) {
        if (field == kServerTimeField && m_reader) {
            m_reader->setServerTime(velqor2::mox::toDate(text));
        }
        return true;
    }
    if (field == kTagField) {
        m_current = parserOf(text);
        if (m_current != nullptr) {
            m_current->beginUpdateLine(line);
        }
        return true;
    }
    if (field == kTypeField) {
        m_updateType = updateTypeOf(text);
        return true;
    }
    return m_current == nullptr || m_current->updateField(line, field - kFirstColumnField, text);
}

bool MoxMessageProcessor::onLineEnd(int line) {
    velqor2::mox::IUpdateLineParser* parser = m_current;
    m_current = nullptr;
    if (parser == nullptr) {
        return true;
    }
    if (m_updateType == kNoType) {
        parser->dropUpdateLine();
    } else if (parser->endUpdateLine(line) && m_reader) {
        m_reader->setUpdateType(m_updateType);
    }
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
    m_current = nullptr;
    return parser == nullptr || parser->onLineEnd(line);
}
