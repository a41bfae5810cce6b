#pragma once

#include <string>

#include "protocol/mox/RecordLineParser.h"
#include "session/base/RefPtr.h"
#include "tables/Instrument.h"
#include "tables/InstrumentsTable.h"

// Applies the instrument lines of a server update to the instruments table, before any listener
// but the table manager's sees the update (the session's pre-event listener hands it the text
// from the first line tagged "INSTRMT" on). Lines are read whole, tag and type included, and
// only lines whose field 0 is exactly "INSTRMT" count; every other line is passed over.
//
// An instrument line updates the stored instrument of its OfferID: the record starts as a copy
// of the stored one, and every field the line carries replaces that field's value, except a field
// equal to the unchanged-field marker, which keeps the stored value. So an update that sends a
// field as the marker, or a delete that carries only the id, loses no instrument data. A line of
// type U is stored only when the instrument is known with the same PriceStream; a line of type I
// or D, or without a known type, is stored in any case (the table inserts an unknown offer id and
// replaces a known one; it has no removal). A line without an OfferID stores nothing.
//
//     UpdateInstrumentsParserSpecial parser(instruments, marker);
//     CResultSetTokenizer(PreEventResponseListener::findInstrumentLines(text)).tokenize(&parser);
//
// Ownership: holds the instruments table with a reference; the marker (null: "!=") is copied.
// Threads: one walk on one thread; the instruments table is shared and swaps records safely.
class UpdateInstrumentsParserSpecial final : public velqor2::mox::TRecordLineParser<Instrument> {
public:
    static constexpr const char* kTag = "INSTRMT";

    UpdateInstrumentsParserSpecial(InstrumentsTable* instruments, const char* marker);
    ~UpdateInstrumentsParserSpecial() override;

    bool onLineBegin(int line) override;
    bool onNextField(int line, int field, const char* text) override;

    // The pre-event listener's applier (PreEventResponseListener::InstrumentApplier): reads
    // instrumentLines into instruments with marker.
    static void apply(InstrumentsTable* instruments, const char* instrumentLines, const char* marker);

protected:
    void finishLine(int line, std::unique_ptr<Instrument> record) override;

private:
    const RefPtr<InstrumentsTable> m_instruments;
    const std::string m_marker;
    bool m_instrumentLine = false;
    int m_updateType = -1;
    // The stored record of the line's OfferID when the line began from it.
    InstrumentsTable::InstrumentPtr m_stored;
};
