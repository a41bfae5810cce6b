/*
 * Fills the instruments table from Pair elements. startElement gives each element a fresh record,
 * and setField translates every attribute name to a code through getFieldType, then lets the
 * column map convert and store the text. Only a record that ends up with an offer id is handed to
 * the table.
 */
#include "protocol/rtmp/InstrumentsSAXParser.h"

#include <cstring>
#include <memory>
#include <strings.h>

#include "protocol/mox/MoxColumns.h"
#include "tables/Instrument.h"
#include "tables/InstrumentsTable.h"

namespace {

using namespace velqor2::mox;
using Field = InstrumentsSAXParser::InstrumentFieldEnum;

struct AttributeCode {
    const char* name;
    Field code;
};

// A new attribute needs an entry both here and in kFields, whose size of 9 covers codes 0 to 8.
constexpr AttributeCode kAttributes[] = {
    {"VRAXSymId", InstrumentsSAXParser::OfferIDField},
    {"Symbol", InstrumentsSAXParser::SymbolField},
    {"ContractCurrency", InstrumentsSAXParser::ContractCurrencyField},
    {"Precision", InstrumentsSAXParser::PrecisionField},
    {"PointSize", InstrumentsSAXParser::PointSizeField},
    {"SellAdj", InstrumentsSAXParser::SellAdjField},
    {"BuyAdj", InstrumentsSAXParser::BuyAdjField},
    {"InstrumentType", InstrumentsSAXParser::InstrumentTypeField},
};

// Indexed by attribute code.
constexpr auto kFields = makeColumnMap<Instrument, 9>({
    asText<&Instrument::OfferID>(InstrumentsSAXParser::OfferIDField),
    asText<&Instrument::Symbol>(InstrumentsSAXParser::SymbolField),
    asText<&Instrument::ContractCurrency>(InstrumentsSAXParser::ContractCurrencyField),
    asInteger<&Instrument::Digits>(InstrumentsSAXParser::PrecisionField),
    asDouble<&Instrument::PointSize>(InstrumentsSAXParser::PointSizeField),
    asDouble<&Instrument::SellAdj>(InstrumentsSAXParser::SellAdjField),
    asDouble<&Instrument::BuyAdj>(InstrumentsSAXParser::BuyAdjField),
    asInteger<&Instrument::InstrumentType>(InstrumentsSAXParser::InstrumentTypeField),
});

}  // namespace

// The casts to void only mark the two members as used.
InstrumentsSAXParser::InstrumentsSAXParser(InstrumentsTable* instruments, OffersTable* offers,
                                           ZelTableManagerMode mode)
    : m_instruments(RefPtr<InstrumentsTable>::share(instruments)), m_offers(offers), m_mode(mode) {
    (void)m_offers;
    (void)m_mode;
}

InstrumentsSAXParser::~InstrumentsSAXParser() = default;

InstrumentsSAXParser::InstrumentFieldEnum InstrumentsSAXParser::getFieldType(const char* name) {
    if (name == nullptr) {
        return NoInstrumentField;
    }
    // Names are compared with regard to case, unlike the element name in startElement, so "symbol"
    // gives NoInstrumentField.
    for (const AttributeCode& attribute : kAttributes) {
        if (std::strcmp(attribute.name, name) == 0) {
            return attribute.code;
        }
    }
    return NoInstrumentField;
}

void InstrumentsSAXParser::setField(Instrument& record, const char* name, const char* value) {
    // For example, Precision with the text 5 gives code 4, which stores the integer 5 in Digits. A
    // null value is stored as empty text, and code 0 has no entry in the map.
    storeColumn<Instrument>(kFields, record, getFieldType(name), value != nullptr ? value : "");
}

void InstrumentsSAXParser::startElement(const char* name, const char** attributes) {
    if (!m_instruments || name == nullptr || strcasecmp(name, "Pair") != 0) {
        return;
    }
    // Starting from a new record keeps values of an earlier Pair from leaking into this one.
    auto record = std::make_unique<Instrument>();
    for (const char** pair = attributes; pair != nullptr && pair[0] != nullptr; pair += 2) {
        setField(*record, pair[0], pair[1]);
    }
    // Checked after the loop because the id may stand anywhere among the attributes.
    if (record->OfferID.empty()) {
        return;  // nothing to file it under
    }
    // Ownership passes to the table, so the record must not be touched afterwards.
    m_instruments->add(std::move(record));
}
