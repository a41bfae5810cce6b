/*
 * Builds and destroys summary rows, leaving the record's ownership wholly to RowBase.
 */
#include "tables/SummariesRow.h"

SummariesRow::SummariesRow(Summaries* record, bool plain) : RowBase(record, plain) {}

SummariesRow::~SummariesRow() = default;
