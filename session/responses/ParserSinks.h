#pragma once

// What the MOX parsers hand their results to: the readers the response-reader factories fill.
// A reader implements the sink of what it collects and passes itself to the parser; the parser
// takes no reference on it, so the reader's owner keeps it alive while the parser runs (the
// parsers live on the stack for one walk). Sinks are filled on one thread; once the walk has
// ended they are the reader's to publish.

#include <memory>
#include <utility>
#include <vector>

#include "session/base/RefPtr.h"
#include "session/responses/MarketRate.h"
#include "velqor2/Enums.h"

class IZelOrderRow;

namespace velqor2::mox {

// The reader rows of a table reply, in reply order (a table response reader).
template <class Row>
class ITableRowSink {
public:
    // Appends row, taking over the caller's one reference (given back if it cannot be kept,
    // before std::bad_alloc is thrown).
    virtual void appendRow(Row* row) = 0;

protected:
    ~ITableRowSink() = default;
};

// An ITableRowSink keeping its rows in a list, each with one reference.
template <class Row>
class TableRowList final : public ITableRowSink<Row> {
public:
    void appendRow(Row* row) override { m_rows.push_back(RefPtr<Row>::adopt(row)); }

    const std::vector<RefPtr<Row>>& rows() const noexcept { return m_rows; }
    std::size_t size() const noexcept { return m_rows.size(); }
    Row* at(std::size_t index) const noexcept { return m_rows[index].get(); }

private:
    std::vector<RefPtr<Row>> m_rows;
};

// The order of a last-order-update reply with its update type (a last-order-update reader).
class ILastOrderUpdateSink {
public:
    // Keeps row, taking over the caller's one reference, and gives back a row kept before.
    virtual void add(IZelOrderRow* row) = 0;
    // Sets the update type (-1 for none).
    virtual void setUpdateType(ZelTableUpdateType type) = 0;

protected:
    ~ILastOrderUpdateSink() = default;
};

// The bars of a price-history reply, in reply order (a market-data snapshot reader).
class IMarketRateSink {
public:
    // Appends the bar, which the sink owns from then on.
    virtual void add(std::unique_ptr<MarketRate> rate) = 0;

protected:
    ~IMarketRateSink() = default;
};

}  // namespace velqor2::mox
