#pragma once

#include "tables/Offer.h"
#include "tables/RowBase.h"

// Row of the offers table (table 0) over one Offer record. Besides the record it carries one
// validity flag per column of the full schema (flag i belongs to column i), all true when the row
// is built; the offer-row factory and the instrument-update parser clear those of the fields an
// instrument left without a value.
class OfferRow final
    : public velqor2::RowBase<OfferRow, IZelOfferTableRow, Offer, Offers> {
    using Col = OfferColumn;

public:
    OfferRow(Offer* record, bool plain);
    ~OfferRow() override;

    VELQOR_OFFER_SERVER_COLUMNS(VELQOR_ROW_COLUMN_MEMBERS)
    VELQOR_OFFER_CALCULATED_COLUMNS(VELQOR_ROW_COLUMN_MEMBERS)

#define VELQOR_OFFER_VALIDITY_GETTER(Name, Kind) \
    bool is##Name##Valid() override { return isValid(Col::Name); }
    VELQOR_OFFER_SERVER_COLUMNS(VELQOR_OFFER_VALIDITY_GETTER)
    VELQOR_OFFER_CALCULATED_COLUMNS(VELQOR_OFFER_VALIDITY_GETTER)
#undef VELQOR_OFFER_VALIDITY_GETTER

    // Validity flag of column; false outside the full schema.
    bool isValid(int column) const noexcept;
    // Whether every column's validity flag is set.
    bool allValid() const noexcept { return classFlags() == kAllValid; }
    // Sets the validity flag of column; does nothing outside the full schema. Used while the
    // row is built, before it is published.
    void setValid(int column, bool valid) noexcept;

    // See RowBase::compareWith; the fields that are not columns (RawBid, RawAsk,
    // UnitsPerPipCost) take no part.
    bool compareRows(OfferRow* other) noexcept;

    // What the offers calculation found for the row's Instrument (the instruments-table entry
    // of that symbol), kept with the row and handed on to the row that replaces it, so that a
    // price tick does not look it up again. Opaque here; null until found.
    const void* symbolEntry() const noexcept { return m_symbolEntry.load(std::memory_order_relaxed); }
    void setSymbolEntry(const void* entry) noexcept {
        m_symbolEntry.store(entry, std::memory_order_relaxed);
    }

private:
    std::atomic<const void*> m_symbolEntry{nullptr};

    // Validity flag i is bit kValidShift + i of the row's class flags.
    static constexpr int kValidShift = 8;
    static_assert(kValidShift + OfferColumn::Count <= 32, "the validity flags fit the flags word");
    static constexpr uint32_t kAllValid = ((1u << OfferColumn::Count) - 1u) << kValidShift;
};
