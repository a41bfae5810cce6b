#pragma once

#include "session/base/RefPtr.h"
#include "tables/TGenericTables.h"
#include "velqor2/Enums.h"
#include "vexoxml/IXmlParserHandler.h"

class InstrumentsTable;
struct Instrument;

// Reads the RTMP instrument list: every element named "Pair" (without regard to case), wherever
// it stands, becomes one instrument added to the instruments table (replacing one of the same
// offer id); a Pair without an offer id (no or an empty "VRAXSymId") is left out. Attributes,
// names compared exactly:
//
//   attribute          InstrumentFieldEnum  field             conversion
//   "VRAXSymId"        1                    OfferID           text
//   "Symbol"           2                    Symbol            text
//   "ContractCurrency" 3                    ContractCurrency  text
//   "Precision"        4                    Digits            integer
//   "PointSize"        5                    PointSize         double
//   "SellAdj"          6                    SellAdj           double
//   "BuyAdj"           7                    BuyAdj            double
//   "InstrumentType"   8                    InstrumentType    integer
//
// Other attributes and elements are ignored; a missing attribute leaves its field at its
// default, and a value that is no number gives 0 (numbers read with the C locale, integers
// clamped to 32 bits).
//
// Ownership: holds one reference on the instruments table (null: nothing is added); the offers
// table and the mode are kept for the caller and not read. One handler serves one parse on one
// thread.
class InstrumentsSAXParser final : public IXmlParserHandler {
public:
    enum InstrumentFieldEnum : int {
        NoInstrumentField = 0,
        OfferIDField = 1,
        SymbolField = 2,
        ContractCurrencyField = 3,
        PrecisionField = 4,
        PointSizeField = 5,
        SellAdjField = 6,
        BuyAdjField = 7,
        InstrumentTypeField = 8,
    };

    InstrumentsSAXParser(InstrumentsTable* instruments, OffersTable* offers,
                         ZelTableManagerMode mode);
    ~InstrumentsSAXParser() override;

    void startElement(const char* name, const char** attributes) override;

    // The code of an attribute name (exact), 0 when it is none of the table's.
    static InstrumentFieldEnum getFieldType(const char* name);
    // Stores value into the record field of attribute name; an unknown name changes nothing.
    static void setField(Instrument& record, const char* name, const char* value);

private:
    RefPtr<InstrumentsTable> m_instruments;
    OffersTable* const m_offers;
    const ZelTableManagerMode m_mode;
};
