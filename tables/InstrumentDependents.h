#pragma once

#include <cstddef>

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

    InstrumentLink* m_prev = nullptr;
    InstrumentLink* m_next = nullptr;
    InstrumentDependents* m_list = nullptr;
    const Recalculate m_recalculate;
};

// The rows one instrument recalculates when it changes, in the order they were linked (orders
// and trades mixed, as they came). This replaces one signal/slot connection per row: a row costs
// its embedded link, and a price tick walks a list instead of taking a snapshot per event.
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

    // Links link at the end (out of any list it is in first).
    void link(InstrumentLink& link) noexcept;
    void unlink(InstrumentLink& link) noexcept;
    // Unlinks every row.
    void clear() noexcept;
    std::size_t size() const noexcept { return m_count; }

    // Recalculates each row (see above). An exception from a recalculation ends the walk and
    // passes to the caller; the list stays usable.
    void recalculate();

private:
    // A walk in progress: the next row to visit and the last one it visits.
    struct Walk {
        InstrumentLink* next;
        InstrumentLink* last;
        Walk* outer;
    };

    InstrumentLink* m_head = nullptr;
    InstrumentLink* m_tail = nullptr;
    std::size_t m_count = 0;
    Walk* m_walks = nullptr;
};

inline void InstrumentLink::unlink() noexcept {
    if (m_list != nullptr) {
        m_list->unlink(*this);
    }
}

inline void InstrumentDependents::link(InstrumentLink& link) noexcept {
    link.unlink();
    link.m_list = this;
    link.m_prev = m_tail;
    link.m_next = nullptr;
    (m_tail ? m_tail->m_next : m_head) = &link;
    m_tail = &link;
    ++m_count;
}

inline void InstrumentDependents::unlink(InstrumentLink& link) noexcept {
    if (link.m_list != this) {
        return;
    }
    for (Walk* walk = m_walks; walk != nullptr; walk = walk->outer) {
        if (walk->next == &link) {
            walk->next = walk->last == &link ? nullptr : link.m_next;
        } else if (walk->last == &link) {
            walk->last = link.m_prev;
        }
    }
    (link.m_prev ? link.m_prev->m_next : m_head) = link.m_next;
    (link.m_next ? link.m_next->m_prev : m_tail) = link.m_prev;
    link.m_prev = link.m_next = nullptr;
    link.m_list = nullptr;
    --m_count;
}

inline void InstrumentDependents::clear() noexcept {
    while (m_head != nullptr) {
        unlink(*m_head);
    }
}

inline void InstrumentDependents::recalculate() {
    if (m_head == nullptr) {
        return;
    }
    Walk walk{m_head, m_tail, m_walks};
    m_walks = &walk;
    struct End {
        InstrumentDependents& list;
        Walk& walk;
        ~End() { list.m_walks = walk.outer; }
    } end{*this, walk};
    while (walk.next != nullptr) {
        InstrumentLink* row = walk.next;
        walk.next = row == walk.last ? nullptr : row->m_next;
        row->m_recalculate(*row);
    }
}

}  // namespace velqor2
