#pragma once

#include <array>
#include <atomic>
#include <mutex>

#include "velqor2/Enums.h"

class TableColumnCollection;

// The process-wide registry of the table schemas: the plain form of tables 0 to 5 (the columns
// of reader rows and table response readers) and the full form of tables 0 to 6 (the columns of
// table rows and live tables, calculated columns included). Column i of the full form of a table
// is field i of its record; the plain form is the prefix the server sends, so a column number
// means the same column in both.
//
// Threads: the registry is built once, by the first getInst of any thread; concurrent first
// calls wait for that one build and all receive the same registry. Once built it never changes,
// so lookups take no lock. destroy() tears it down (the library's unload step); no other thread
// may use the registry while it runs, and a later getInst builds a new one.
class ColumnsFactory {
public:
    static constexpr int kTables = 7;  // Offers to Summary

    ColumnsFactory(const ColumnsFactory&) = delete;
    ColumnsFactory& operator=(const ColumnsFactory&) = delete;

    // The registry, built on the first call. Never null: when memory runs out while it is
    // built, std::bad_alloc reaches the caller and the next call builds again.
    static ColumnsFactory* getInst();

    // Destroys the registry when one exists: releases its reference to every collection (a
    // collection that a reader, row or table still holds lives on until its last release) and
    // forgets it, so that a second call does nothing and a later getInst builds a new registry.
    static void destroy() noexcept;

    // How many registries this process has built (each build runs every schema factory once
    // per form).
    static int buildCount() noexcept;

    // The plain form of table with a reference added for the caller; null for Summary and for
    // any number outside 0 to 5.
    TableColumnCollection* getColumns(ZelTable table) const noexcept;
    // The full form of table with a reference added for the caller; null outside 0 to 6.
    TableColumnCollection* getColumnsForTable(ZelTable table) const noexcept;

    // The full form of table, lent: valid until destroy(), without a reference. Builds the
    // registry when needed; null outside 0 to 6 and when the registry cannot be built. The path
    // of every row cell and change query.
    static TableColumnCollection* lendColumnsForTable(ZelTable table) noexcept {
        const ColumnsFactory* registry = sInst.load(std::memory_order_acquire);
        if (registry && static_cast<unsigned>(table) < static_cast<unsigned>(kTables)) {
            return registry->m_full[table];
        }
        return buildAndLend(table);
    }

    // A new collection (count 1) filled by the schema factory of table's plain form, or null for
    // a number outside 0 to 5; used while the registry is built.
    static TableColumnCollection* createColumns(ZelTable table);
    // The same for the full form and the numbers 0 to 6.
    static TableColumnCollection* createColumnsForTables(ZelTable table);

private:
    ColumnsFactory();
    // Releases the plain forms of tables 0 to 5, then the full forms of tables 0 to 6.
    ~ColumnsFactory();

    static TableColumnCollection* buildAndLend(ZelTable table) noexcept;
    static TableColumnCollection* lookup(const std::array<TableColumnCollection*, kTables>& forms,
                                         ZelTable table) noexcept;

    std::array<TableColumnCollection*, kTables> m_plain{};
    std::array<TableColumnCollection*, kTables> m_full{};

    static std::atomic<ColumnsFactory*> sInst;
    static std::mutex sBuildLock;
    static std::atomic<int> sBuilds;
};
