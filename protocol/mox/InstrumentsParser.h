#pragma once

#include <memory>

#include "protocol/mox/RecordLineParser.h"
#include "session/base/RefPtr.h"
#include "tables/Instrument.h"
#include "tables/InstrumentsTable.h"
#include "tables/TGenericTables.h"
#include "velqor2/Enums.h"

// Reads the instruments reply (a header line, then one instrument per line) into the
// instruments table: each line's Instrument is added at the end of its line, replacing the
// stored one of the same OfferID or inserted as new; a line without an OfferID is left out.
// Column map in InstrumentsParser.cpp.
//
// Entry points: the protocol provider at login (command 139) builds
// InstrumentsParser(the manager's instruments table, nullptr, NoTables) and tokenizes the reply
// with it; the instrument update parsers derive from it, with a null table (their records then
// go with their line unless they take them: takeRecord()), and mark unchanged fields with
// setInvalidFieldState.
//
// Ownership: holds the instruments table with a reference; the offers table and the mode are
// stored, not used. Threads: one walk on one thread; the instruments table is shared.
class InstrumentsParser : public velqor2::mox::TRecordLineParser<Instrument> {
public:
    static constexpr const char* kTag = "INSTRMT";

    InstrumentsParser(InstrumentsTable* instruments, OffersTable* offers,
                      ZelTableManagerMode mode);
    ~InstrumentsParser() override;

    static velqor2::mox::ColumnMapView<Instrument> columns() noexcept;

    // Sets, in the current record's InvalidFields, the bit of the field that column fills; a
    // column that fills no field (or no current record) changes nothing.
    void setInvalidFieldState(int column) noexcept;

    const char* tag() const noexcept { return kTag; }
    InstrumentsTable* instruments() const noexcept { return m_instruments.get(); }
    OffersTable* offers() const noexcept { return m_offers; }
    ZelTableManagerMode mode() const noexcept { return m_mode; }

protected:
    void finishLine(int line, std::unique_ptr<Instrument> record) override;

private:
    const RefPtr<InstrumentsTable> m_instruments;
    OffersTable* const m_offers;
    const ZelTableManagerMode m_mode;
};
