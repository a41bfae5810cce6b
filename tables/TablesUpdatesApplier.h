#pragma once

class IZelTablesUpdatesReader;
class TablesManager;

// Applies the rows of one server update (a tables-updates reader) to the live tables of a table
// manager, one by one and in the reader's order, keyed by each row's id (its column-0 cell):
//
//     insert   the row map's insert_or_update: a new id adds the row (added event), a known id
//              replaces the stored row (changed event)
//     update   the table's update: a known id replaces the stored row (changed event); an
//              unknown id changes nothing
//     delete   the row map's remove: the stored row of that id leaves the table (deleted event);
//              the update's own row serves only for its id
//
// The reader's row objects become the table's rows: each is turned into a table row first (its
// columns then give the full schema, and the classes with a calculate event get an empty one).
// An offer row that marks columns not valid (an instrument update carries no prices) replaces a
// stored offer with those columns taken from the stored row, so a live price is never lost.
//
// Skipped without a report: entries without a table or update type, tables other than offers to
// messages, a table the manager does not keep, a row missing or of another class than its table's,
// and a row without an id.
//
// An update from the price-feed session changes prices only: its offer rows (the offer lines and
// the offer rows of its instrument lines) are applied, the rows of every other table are passed
// over. This library keeps no log of its own, so they are passed over silently.
//
// Threads: runs on the thread that delivers the update; each map operation locks only the row's
// cell, and the table events and listener callbacks it causes run inside it, on this thread. A
// listener that throws ends the application of that row (the change is made); the next row is
// still applied.
class TablesUpdatesApplier {
public:
    TablesUpdatesApplier() = delete;

    // Applies reader (lent) to manager's tables, only its offer rows when pricesOnly (an update
    // of the price-feed session); nothing for a null reader or without tables.
    static void apply(TablesManager& manager, IZelTablesUpdatesReader* reader, bool pricesOnly);
};
