#pragma once

#include <memory>

#include "session/base/RefPtr.h"
#include "session/responses/TGenericTableResponseReader.h"
#include "tables/TGenericTables.h"
#include "velqor2/Enums.h"
#include "vexoxml/IXmlParserHandler.h"

class OfferRowFactory;
struct Offer;

// Reads an RTMP offers refresh: every element named "Pair" (without regard to case), wherever it
// stands, becomes one offer. Attributes, names compared exactly:
//
//   attribute    OfferFieldEnum  field    conversion
//   "VRAXSymId"  1               OfferID  text
//   "QuoteID"    2               QuoteID  text
//   "LowValue"   3               Low      double
//   "HighValue"  4               High     double
//   "BidPx"      5               RawBid   double
//   "AskPx"      6               RawAsk   double
//
// Other attributes and elements are ignored; a missing attribute leaves its field at its
// default, and a value that is no number gives 0 (read with the C locale). Each offer then ends
// as a row of a MOX offers reply does (see TableParsers.h): a reader row, a live-table row, or
// both, by the mode, through the offer-row factory, which completes it from its instrument and
// gives no row for an unknown instrument.
//
// Ownership: holds one reference on the reader (null: no reader rows); the factory and the table
// are lent and must outlive the parse. One handler serves one parse on one thread.
class OffersSAXParser final : public IXmlParserHandler {
public:
    enum OfferFieldEnum : int {
        NoOfferField = 0,
        OfferIDField = 1,
        QuoteIDField = 2,
        LowValueField = 3,
        HighValueField = 4,
        BidPxField = 5,
        AskPxField = 6,
    };

    OffersSAXParser(OffersTableResponseReader* reader, OfferRowFactory* factory, OffersTable* table,
                    ZelTableManagerMode mode);
    ~OffersSAXParser() override;

    void startElement(const char* name, const char** attributes) override;

    // The code of an attribute name (exact), 0 when it is none of the table's.
    static OfferFieldEnum getFieldType(const char* name);
    // Stores value into the current record's field of attribute name; an unknown name, or no
    // current record, changes nothing.
    void setField(const char* name, const char* value);
    // Ends the current record as a row (see the class comment); nothing without one.
    void onRowEnd();

private:
    class RowEnd;

    RefPtr<OffersTableResponseReader> m_reader;
    std::unique_ptr<RowEnd> m_rowEnd;
    std::unique_ptr<Offer> m_record;
};
