#include "tables/OfferRow.h"

OfferRow::OfferRow(Offer* record, bool plain) : RowBase(record, plain) {
    for (bool& valid : m_valid) {
        valid = true;
    }
}

OfferRow::~OfferRow() = default;

bool OfferRow::isValid(int column) const noexcept {
    return static_cast<unsigned>(column) < static_cast<unsigned>(OfferColumn::Count) &&
           m_valid[column];
}

void OfferRow::setValid(int column, bool valid) noexcept {
    if (static_cast<unsigned>(column) < static_cast<unsigned>(OfferColumn::Count)) {
        m_valid[column] = valid;
    }
}

bool OfferRow::compareRows(OfferRow* other) noexcept { return compareWith(other); }
