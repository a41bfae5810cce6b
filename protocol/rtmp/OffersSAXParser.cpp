/*
 * Turns the "Pair" elements of an offers reply into offers while the XML is being read. For each
 * such element startElement builds a record, setField finds the attribute's code in kAttributes
 * and stores the value through kFields, and onRowEnd hands the record to RowEnd. Both tables are
 * keyed by OfferFieldEnum, so a new attribute needs an enum value, an entry in each table and a
 * larger size than the present 7, which covers codes 0 to 6.
 */
#include "protocol/rtmp/OffersSAXParser.h"

#include <cstring>
#include <strings.h>

#include "protocol/mox/MoxColumns.h"
#include "protocol/mox/TableParsers.h"
#include "tables/Offer.h"
#include "tables/OfferRowFactory.h"

namespace {

using namespace velqor2::mox;
using Field = OffersSAXParser::OfferFieldEnum;

struct AttributeCode {
    const char* name;
    Field code;
};

constexpr AttributeCode kAttributes[] = {
    {"VRAXSymId", OffersSAXParser::OfferIDField}, {"QuoteID", OffersSAXParser::QuoteIDField},
    {"LowValue", OffersSAXParser::LowValueField}, {"HighValue", OffersSAXParser::HighValueField},
    {"BidPx", OffersSAXParser::BidPxField},       {"AskPx", OffersSAXParser::AskPxField},
};

// Indexed by attribute code.
constexpr auto kFields = makeColumnMap<Offer, 7>({
    asText<&Offer::OfferID>(OffersSAXParser::OfferIDField),
    asText<&Offer::QuoteID>(OffersSAXParser::QuoteIDField),
    asDouble<&Offer::Low>(OffersSAXParser::LowValueField),
    asDouble<&Offer::High>(OffersSAXParser::HighValueField),
    asDouble<&Offer::RawBid>(OffersSAXParser::BidPxField),
    asDouble<&Offer::RawAsk>(OffersSAXParser::AskPxField),
});

}  // namespace

// The end of a row of the MOX offers parser, which decides by the mode where a finished offer
// goes; only its end-of-line step is used.
class OffersSAXParser::RowEnd final : public OffersParser {
public:
    using OffersParser::OffersParser;
    void finish(std::unique_ptr<Offer> record) { finishLine(1, std::move(record)); }
};

// m_reader is the first member and so is destroyed last: the reference on the reader outlives
// m_rowEnd, which is built on that reader's sink.
OffersSAXParser::OffersSAXParser(OffersTableResponseReader* reader, OfferRowFactory* factory,
                                 OffersTable* table, ZelTableManagerMode mode)
    : m_reader(RefPtr<OffersTableResponseReader>::share(reader)),
      m_rowEnd(std::make_unique<RowEnd>(reader != nullptr ? reader->sink() : nullptr, factory,
                                        table, mode)) {}

// Defined here because the header only forward-declares RowEnd and Offer, and unique_ptr needs the
// complete types to delete them.
OffersSAXParser::~OffersSAXParser() = default;

OffersSAXParser::OfferFieldEnum OffersSAXParser::getFieldType(const char* name) {
    if (name == nullptr) {
        return NoOfferField;
    }
    for (const AttributeCode& attribute : kAttributes) {
        if (std::strcmp(attribute.name, name) == 0) {
            return attribute.code;
        }
    }
    return NoOfferField;
}

void OffersSAXParser::setField(const char* name, const char* value) {
    if (m_record) {
        storeColumn<Offer>(kFields, *m_record, getFieldType(name), value != nullptr ? value : "");
    }
}

void OffersSAXParser::onRowEnd() {
    if (m_record) {
        // The move leaves m_record null, so a second call does nothing and setField ignores values
        // until the next "Pair".
        m_rowEnd->finish(std::move(m_record));
    }
}

void OffersSAXParser::startElement(const char* name, const char** attributes) {
    if (name == nullptr || strcasecmp(name, "Pair") != 0) {
        return;
    }
    m_record = std::make_unique<Offer>();
    // The list runs name, value, name, value and ends with a null name, hence the step of two; a
    // null list still gives an offer, with default fields.
    for (const char** pair = attributes; pair != nullptr && pair[0] != nullptr; pair += 2) {
        setField(pair[0], pair[1]);
    }
    onRowEnd();
}
