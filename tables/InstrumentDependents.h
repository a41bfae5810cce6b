#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace velqor2 {

class InstrumentDependents;

// A row's place in the list of the rows its instrument recalculates when it changes (an order or
// an open trade of a live table; see InstrumentDependents). Embedded in the row; a row is in at
// most one list at a time.
//
// Threads: linked, unlinked and walked only by the thread that writes the row's table (one writer
// per table manager).
class InstrumentLink {
public:
    // What recalculating the row does (the row fires its calculate event).
    using Recalculate = void (*)(InstrumentLink& link);

    explicit InstrumentLink(Recalculate recalculate) noexcept : m_recalculate(recalculate) {}
    ~InstrumentLink() { unlink(); }
    InstrumentLink(const InstrumentLink&) = delete;
    InstrumentLink& operator=(const InstrumentLink&) = delete;

    bool linked() const noexcept { return m_list != nullptr; }
    InstrumentDependents* list() const noexcept { return m_list; }
    // Leaves its list; nothing when it is in none.
    void unlink() noexcept;

private:
    friend class InstrumentDependents;

    InstrumentDependents* m_list = nullptr;
    uint32_t m_slot = 0;  // its place in the list's rows
    const Recalculate m_recalculate;
};

// The rows one instrument recalculates when it changes, in the order they were linked (orders
// and trades mixed, as they came). This replaces one signal/slot connection per row: a row costs
// its embedded link and one slot here, and a price tick walks an array instead of taking a
// snapshot per event.
//
// A row that leaves leaves a hole, filled later (the rows after it move up, in order): leaving
// touches nothing but the row and its slot, however many rows the list holds.
//
// A walk recalculates the rows linked when it starts, in order: a row unlinked during the walk,
// before its turn, is skipped; a row linked during the walk waits for the next one. Walks may
// nest (a recalculation that makes the same instrument change again).
//
// Threads: as InstrumentLink. Not copyable; destroying the list unlinks its rows.
class InstrumentDependents {
public:
    InstrumentDependents() noexcept = default;
    ~InstrumentDependents() { clear(); }
    InstrumentDependents(const InstrumentDependents&) = delete;
    InstrumentDependents& operator=(const InstrumentDependents&) = delete;

    // Links link at the end (out of any list it is in first). std::bad_alloc leaves it unlinked.
    void link(InstrumentLink& link);
    void unlink(InstrumentLink& link) noexcept;
    // Unlinks every row.
    void clear() noexcept;
    std::size_t size() const noexcept { return m_count; }

    // Recalculates each row (see above). An exception from a recalculation ends the walk and
    // passes to the caller; the list stays usable.
    void recalculate();

private:
    // Moves the rows up over the holes, keeping their order; only while no walk is in progress.
    void close() noexcept;

    std::vector<InstrumentLink*> m_rows;  // in link order; null: a row that left
    std::size_t m_count = 0;              // rows linked
    unsigned m_walks = 0;                 // walks in progress
};

inline void InstrumentLink::unlink() noexcept {
    if (m_list != nullptr) {
        m_list->unlink(*this);
    }
}

inline void InstrumentDependents::link(InstrumentLink& link) {
    link.unlink();
    if (m_rows.size() >= UINT32_MAX) {
        throw std::bad_alloc();
    }
    m_rows.push_back(&link);
    link.m_list = this;
    link.m_slot = static_cast<uint32_t>(m_rows.size() - 1);
    ++m_count;
}

inline void InstrumentDependents::unlink(InstrumentLink& link) noexcept {
    if (link.m_list != this) {
        return;
    }
    m_rows[link.m_slot] = nullptr;
    link.m_list = nullptr;
    --m_count;
    // Holes are filled at the end of a walk, which has just touched every row; between walks
    // only once they outnumber the rows four times, so that leaving costs a constant on average
    // (filling a hole touches the row that moves) and the array stays within five times the rows.
    if (m_walks == 0 && m_rows.size() - m_count > 4 * m_count + 64) {
        close();
    }
}

inline void InstrumentDependents::clear() noexcept {
    for (InstrumentLink* row : m_rows) {
        if (row != nullptr) {
            row->m_list = nullptr;
        }
    }
    m_rows.clear();
    m_count = 0;
}

inline void InstrumentDependents::close() noexcept {
    std::size_t kept = 0;
    for (InstrumentLink* row : m_rows) {
        if (row != nullptr) {
            row->m_slot = static_cast<uint32_t>(kept);
            m_rows[kept++] = row;
        }
    }
    m_rows.resize(kept);
}

inline void InstrumentDependents::recalculate() {
    const std::size_t end = m_rows.size();
    if (end == 0) {
        return;
    }
    ++m_walks;
    struct End {
        InstrumentDependents& list;
        ~End() {
            if (--list.m_walks == 0 && list.m_count != list.m_rows.size()) {
                list.close();
            }
        }
    } ended{*this};
    // By index: a row linked meanwhile may move the array.
    for (std::size_t i = 0; i < end; ++i) {
        if (InstrumentLink* row = m_rows[i]) {
            row->m_recalculate(*row);
        }
    }
}

}  // namespace velqor2
