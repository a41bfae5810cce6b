#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../support/ResultSetText.h"
#include "protocol/mox/ResultSetTokenizer.h"
#include "session/base/RefPtr.h"
#include "session/responses/ParserSinks.h"
#include "tables/InstrumentsTable.h"
#include "tables/OrderRow.h"
#include "vexo/date.h"

// Helpers of the MOX parser tests: result-set lines built from their columns, the OLE serial of
// a time stamp, a parse in one call, and sinks that keep what the parsers hand them.

namespace mox_test {

using result_set::line;
using result_set::reply;

inline void parse(const std::string& text, ITokenizerCallback& parser) {
    CResultSetTokenizer(text.c_str()).tokenize(&parser);
}

inline double serial(unsigned short year, unsigned short month, unsigned short day,
                     unsigned short hour, unsigned short minute, unsigned short second,
                     unsigned short millisecond = 0) {
    return vexo::date(year, month, day, hour, minute, second, millisecond).getSerial();
}

// The time stamp of 12 March 2012 15:30:45 and its serial.
inline const char* const kStamp = "03122012153045";
inline double stampSerial() { return serial(2012, 3, 12, 15, 30, 45); }

inline std::unique_ptr<Instrument> instrument(const std::string& offerID, const std::string& symbol,
                                              double sellAdj = 0, double buyAdj = 0) {
    auto record = std::make_unique<Instrument>();
    record->OfferID = offerID;
    record->Symbol = symbol;
    record->SellAdj = sellAdj;
    record->BuyAdj = buyAdj;
    record->PriceStream = "S1";
    return record;
}

// What a last-order-update parser hands its reader, in order.
class LastOrderSink final : public velqor2::mox::ILastOrderUpdateSink {
public:
    void add(IZelOrderRow* row) override {
        m_order = RefPtr<OrderRow>::adopt(static_cast<OrderRow*>(row));
    }
    void setUpdateType(ZelTableUpdateType type) override { types.push_back(type); }

    OrderRow* order() const { return m_order.get(); }
    std::vector<int> types;

private:
    RefPtr<OrderRow> m_order;
};

class RateSink final : public velqor2::mox::IMarketRateSink {
public:
    void add(std::unique_ptr<MarketRate> rate) override { bars.push_back(std::move(rate)); }
    std::vector<std::unique_ptr<MarketRate>> bars;
};

}  // namespace mox_test
