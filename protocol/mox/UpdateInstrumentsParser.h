#pragma once

#include <string>

#include "protocol/mox/InstrumentsParser.h"
#include "protocol/mox/UpdateTableParsers.h"
#include "tables/OfferRowFactory.h"

// The update parser of instrument lines ("INSTRMT") for the tables-updates reader: each line is
// read as an instrument and, when the instrument is known with the same PriceStream, turned into
// an offer row (table 0) carrying the instrument's offer fields and no prices. It never changes
// the instruments table (UpdateInstrumentsParserSpecial does that).
//
// A field equal to the unchanged-field marker keeps no value: its InvalidFields bit is set, so
// that the offer column copied from it is marked not valid. The price columns of the row (QuoteID
// to AskTradable) are marked not valid too: an instrument line carries no prices. Whoever applies
// the row to a live offer keeps the stored values of the columns marked not valid.
//
// Ownership: the offer-row factory is lent (not owned); the marker is copied. Threads: one walk
// on one thread.
class UpdateInstrumentsParser final : public InstrumentsParser,
                                      public velqor2::mox::IUpdateLineParser {
public:
    UpdateInstrumentsParser(TablesUpdatesReader* updates, OfferRowFactory* factory,
                            const char* marker);
    ~UpdateInstrumentsParser() override;

    // Column 0 always sets the record's OfferID; a marker text marks the field not valid; any
    // other text fills the field as the instruments parser does. Line 0 is not read.
    bool onNextField(int line, int column, const char* text) override;

    void beginUpdateLine(int line) override { onLineBegin(line); }
    bool updateField(int line, int column, const char* text, std::size_t) override {
        return onNextField(line, column, text);
    }
    bool endUpdateLine(int line) override;
    void dropUpdateLine() noexcept override { dropRecord(); }
    void setUpdates(TablesUpdatesReader* updates) noexcept override { m_updates = updates; }

private:
    TablesUpdatesReader* m_updates;
    OfferRowFactory* const m_factory;
    const std::string m_marker;
};
