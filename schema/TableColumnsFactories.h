#pragma once

class TableColumnCollection;

// The schema factories of the seven tables. Each appends to an empty collection, in column order,
// one new Column per column of its form, bound to the accessors of the table's row class
// (get<ID>AsVariant and is<ID>Changed) and with no validity test. create builds the plain form,
// createColumnsForTables the full form (the plain columns followed by the calculated ones); each
// call builds its own column objects. They run while the registry is built; an allocation failure
// leaves the columns appended so far in the collection and throws std::bad_alloc.

class OfferColumnsFactory {
public:
    static void create(TableColumnCollection* columns);                  // 21 columns
    static void createColumnsForTables(TableColumnCollection* columns);  // 22 columns
};

class AccountColumnsFactory {
public:
    static void create(TableColumnCollection* columns);                  // 16 columns
    static void createColumnsForTables(TableColumnCollection* columns);  // 20 columns
};

class OrderColumnsFactory {
public:
    static void create(TableColumnCollection* columns);                  // 35 columns
    static void createColumnsForTables(TableColumnCollection* columns);  // 37 columns
};

class TradeColumnsFactory {
public:
    static void create(TableColumnCollection* columns);                  // 19 columns
    static void createColumnsForTables(TableColumnCollection* columns);  // 24 columns
};

class ClosedTradeColumnsFactory {
public:
    static void create(TableColumnCollection* columns);                  // 27 columns
    static void createColumnsForTables(TableColumnCollection* columns);  // the same 27
};

class MessageColumnsFactory {
public:
    static void create(TableColumnCollection* columns);                  // 8 columns
    static void createColumnsForTables(TableColumnCollection* columns);  // the same 8
};

// The summary table has the full form only.
class SummariesColumnsFactory {
public:
    static void createColumnsForTables(TableColumnCollection* columns);  // 14 columns
};
