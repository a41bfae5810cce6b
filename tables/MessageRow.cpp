/*
 * Hands the record and plain flag to RowBase, which also compares rows.
 */
#include "tables/MessageRow.h"

MessageRow::MessageRow(Message* record, bool plain) : RowBase(record, plain) {}

MessageRow::~MessageRow() = default;

bool MessageRow::compareRows(MessageRow* other) noexcept { return compareWith(other); }
