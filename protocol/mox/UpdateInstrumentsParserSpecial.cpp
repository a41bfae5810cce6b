/*
 * Merges instrument lines into the instruments table. The tokenizer drives one line at a time:
 * onLineBegin clears the line's state, onNextField checks the tag, notes the type and overlays the
 * fields on a copy of the stored instrument, and finishLine decides whether the result is stored.
 * The order of fields matters, because the tag gates the rest and the id brings in the stored
 * values.
 */
#include "protocol/mox/UpdateInstrumentsParserSpecial.h"

#include <cstring>

#include "protocol/mox/InstrumentsParser.h"
#include "protocol/mox/MoxMessageProcessor.h"
#include "protocol/mox/ResultSetTokenizer.h"

namespace {

constexpr const char* kDefaultMarker = "!=";
constexpr int kTagField = 0;
constexpr int kTypeField = 1;
constexpr int kOfferIDField = 2;  // column 0
constexpr int kFirstColumnField = 2;

}  // namespace

UpdateInstrumentsParserSpecial::UpdateInstrumentsParserSpecial(InstrumentsTable* instruments,
                                                               const char* marker)
    : TRecordLineParser(InstrumentsParser::columns(), false),
      m_instruments(RefPtr<InstrumentsTable>::share(instruments)),
      m_marker(marker ? marker : kDefaultMarker) {}

UpdateInstrumentsParserSpecial::~UpdateInstrumentsParserSpecial() = default;

// Without this reset, a line could be judged by the tag, type or stored instrument of the line
// before it.
bool UpdateInstrumentsParserSpecial::onLineBegin(int line) {
    m_updateType = -1;
    m_instrumentLine = false;
    m_stored.reset();
    return TRecordLineParser::onLineBegin(line);
}

bool UpdateInstrumentsParserSpecial::onNextField(int line, int field, const char* text) {
    Instrument* instrument = record();
    if (field == kTagField) {
        m_instrumentLine = std::strcmp(text, kTag) == 0;
        return true;
    }
    if (!m_instrumentLine || instrument == nullptr) {
        return true;
    }
    if (field == kTypeField) {
        m_updateType = MoxMessageProcessor::updateTypeOf(text);
        return true;
    }
    // The copy overwrites the whole record, so it has to happen before later columns are filled.
    // An id equal to the marker finds nothing, leaves OfferID empty and makes finishLine drop the
    // line.
    if (field == kOfferIDField && m_instruments && m_marker != text) {
        // The line updates the stored instrument: start from its values.
        m_stored = m_instruments->find(text);
        if (m_stored) {
            *instrument = *m_stored;
        }
    }
    if (m_marker == text) {
        return true;  // the field keeps its value
    }
    // Fields count from the tag, columns from the id: field 5 fills column 3.
    return onNextFieldInner(line, field - kFirstColumnField, text);
}

void UpdateInstrumentsParserSpecial::finishLine(int, std::unique_ptr<Instrument> record) {
    if (!m_instrumentLine || !m_instruments || record->OfferID.empty()) {
        return;  // not an instrument line, or an instrument without an id to file it under
    }
    // A PriceStream sent as the marker still holds the copied value here, so it matches the stored
    // one.
    if (m_updateType == Update &&
        (!m_stored || m_stored->OfferID != record->OfferID || m_stored->PriceStream != record->PriceStream)) {
        return;  // not the instrument of this price stream: the record goes
    }
    m_instruments->add(std::move(record));
}

void UpdateInstrumentsParserSpecial::apply(InstrumentsTable* instruments, const char* instrumentLines,
                                           const char* marker) {
    if (instruments == nullptr || instrumentLines == nullptr) {
        return;
    }
    UpdateInstrumentsParserSpecial parser(instruments, marker);
    CResultSetTokenizer(instrumentLines).tokenize(&parser);
}
