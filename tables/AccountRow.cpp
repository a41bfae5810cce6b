/*
 * Passes construction and row comparison straight to RowBase, adding no logic.
 */
#include "tables/AccountRow.h"

AccountRow::AccountRow(Account* record, bool plain) : RowBase(record, plain) {}

AccountRow::~AccountRow() = default;

bool AccountRow::compareRows(AccountRow* other) noexcept { return compareWith(other); }
