/*
 * Keeps one validity bit per column in the row's class flags, above the low eight bits, and starts
 * with every one set.
 */
#include "tables/OfferRow.h"

OfferRow::OfferRow(Offer* record, bool plain) : RowBase(record, plain) {
    setClassFlags(kAllValid);
}

OfferRow::~OfferRow() = default;

bool OfferRow::isValid(int column) const noexcept {
    // The unsigned cast turns a negative column into a huge number, so one test rejects both ends.
    return static_cast<unsigned>(column) < static_cast<unsigned>(OfferColumn::Count) &&
           (classFlags() >> (kValidShift + column) & 1u) != 0;
}

void OfferRow::setValid(int column, bool valid) noexcept {
    if (static_cast<unsigned>(column) < static_cast<unsigned>(OfferColumn::Count)) {
        const uint32_t bit = 1u << (kValidShift + column);
        setClassFlags(valid ? classFlags() | bit : classFlags() & ~bit);
    }
}

bool OfferRow::compareRows(OfferRow* other) noexcept { return compareWith(other); }
