// Cell and change reads of a table row by column number, and the comparison of two rows, as
// every offer update does them, against the generic alternative: a row held as a vector of
// variants (one per column), read by index and compared element by element.
#include <benchmark/benchmark.h>

#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "tables/OfferRow.h"

namespace {

// Bounds each column loop below. It must exceed 21, the highest index newVariantRow writes, and
// stay within the 32 bits of the change mask in BM_PeerCompareVariantRows.
constexpr int kColumns = OfferColumn::Count;

// Each caller passes the raw record straight to an OfferRow and afterwards releases only the row.
// Ask follows the bid, so two offers with different bids differ in two columns.
Offer* newOffer(double bid) {
    auto* offer = new Offer();
    offer->OfferID = "1";
    offer->Instrument = "EUR/USD";
    offer->QuoteID = "Q-123456";
    offer->Bid = bid;
    offer->Ask = bid + 0.0002;
    offer->Volume = 100;
    offer->ContractCurrency = "EUR";
    offer->Digits = 5;
    offer->PointSize = 0.0001;
    offer->PipCost = 10;
    return offer;
}

using Cell = std::variant<int, double, std::string, bool>;
using VariantRow = std::vector<Cell>;

// The same values as newOffer, in column order.
VariantRow newVariantRow(double bid) {
    // Cells not assigned below stay doubles of 0.0. An assignment also selects the cell's type,
    // hence the explicit std::string and the 10.0 in column 21, where a plain 10 would store an
    // int.
    VariantRow row(kColumns, Cell(0.0));
    row[0] = std::string("1");
    row[1] = std::string("EUR/USD");
    row[2] = std::string("Q-123456");
    row[3] = bid;
    row[4] = bid + 0.0002;
    row[7] = 100;
    row[9] = row[10] = row[16] = row[19] = row[20] = std::string();
    row[13] = std::string("EUR");
    row[14] = 5;
    row[15] = 0.0001;
    row[17] = row[18] = 0;
    row[21] = 10.0;
    return row;
}

const void* cellOf(const Cell& cell) {
    // The result points into the cell itself, or into its string's characters, so it holds only
    // while the row lives unchanged.
    return std::visit(
        [](const auto& value) -> const void* {
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
                return value.c_str();
            } else {
                return &value;
            }
        },
        cell);
}

void BM_RowCellByColumn(benchmark::State& state) {
    OfferRow* row = new OfferRow(newOffer(1.1), false);
    // Done before the loop so that this one-time cost stays out of the timed reads.
    row->getCell(0);  // builds the registry
    for (auto _ : state) {
        for (int column = 0; column < kColumns; ++column) {
            benchmark::DoNotOptimize(row->getCell(column));
        }
    }
    state.SetItemsProcessed(state.iterations() * kColumns);
    row->release();
}
BENCHMARK(BM_RowCellByColumn);

void BM_RowChangeByColumn(benchmark::State& state) {
    OfferRow* row = new OfferRow(newOffer(1.1), false);
    // Marks one column before timing starts, so the record read in the loop carries a change.
    row->record()->Changes.set(OfferColumn::Bid, true);
    for (auto _ : state) {
        for (int column = 0; column < kColumns; ++column) {
            benchmark::DoNotOptimize(row->isCellChanged(column));
        }
    }
    state.SetItemsProcessed(state.iterations() * kColumns);
    row->release();
}
BENCHMARK(BM_RowChangeByColumn);

void BM_PeerVariantCellByColumn(benchmark::State& state) {
    const VariantRow row = newVariantRow(1.1);
    for (auto _ : state) {
        for (int column = 0; column < kColumns; ++column) {
            benchmark::DoNotOptimize(cellOf(row[column]));
        }
    }
    state.SetItemsProcessed(state.iterations() * kColumns);
}
BENCHMARK(BM_PeerVariantCellByColumn);

void BM_CompareRows(benchmark::State& state) {
    OfferRow* previous = new OfferRow(newOffer(1.1), false);
    // Bids 1.1 and 1.2 give asks 1.1002 and 1.2002, so both price columns differ and the other
    // values set are equal.
    OfferRow* next = new OfferRow(newOffer(1.2), false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(next->compareRows(previous));
    }
    state.SetItemsProcessed(state.iterations());
    previous->release();
    next->release();
}
BENCHMARK(BM_CompareRows);

void BM_PeerCompareVariantRows(benchmark::State& state) {
    const VariantRow previous = newVariantRow(1.1);
    const VariantRow next = newVariantRow(1.2);
    for (auto _ : state) {
        unsigned changed = 0;
        for (int column = 0; column < kColumns; ++column) {
            // Variants are equal only if they hold the same type and the same value.
            if (next[column] != previous[column]) {
                // Bid is column 3 and Ask column 4, so these rows give 8 + 16 = 24.
                changed |= 1u << column;
            }
        }
        benchmark::DoNotOptimize(changed);
    }
    // One item is a whole row comparison here, not a single cell as in the read benchmarks.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PeerCompareVariantRows);

}  // namespace

BENCHMARK_MAIN();
