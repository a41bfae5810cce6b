#pragma once

// rl::concurrent_hash_map: the map keyed by NUL-terminated strings behind every live trading
// table (the rows, by their column-0 id), the request ids a table refresh waits for, and the
// instruments (offer id to entry, symbol to offer id).
//
// Layout. The map's memory is one block: a header, n cells (n a power of two, 256 at first,
// four times more at each growth) and the chunks of overflow items, ten items each: n/128 chunks
// whose items are free from the start, and, in a grown block, one more chunk for every chunk of
// the block it grew from (their items are kept for the entries that move in, see Growth). A cell
// is eight machine words: a 32-bit state word, the hash tags of its inline slots, the head of
// its overflow list, and three inline slots (key, value). The state word holds
//     bits 0-1   the number of used inline slots (slots 0 .. count-1 are the used ones)
//     bits 2-4   one flag per inline slot; a reader takes a slot only while its flag is set
//     bit 5      the cell has moved to the next block (see Growth)
//     bit 6      the overflow list is not empty (only while count is 3)
//     bit 7      the cell's writer lock
//     bits 8-31  a version, advanced by one at every change (wrapping at 2^24).
// A slot's tag (the top byte of its key's hash) lets a lookup pass over a slot of another key
// without reading that key's text. Entries beyond three per cell take an item from a chunk (the
// chunk at hash mod chunk count first) and are linked at the head of the cell's overflow list.
//
// Growth. Only when no item is left in two passes over the chunks does the map grow, and it does
// so a little at a time: the growing thread makes a block four times larger and links it as the
// next block of the current one; from then on every write moves the cell it writes to into the
// next block before writing (its entries go to the four cells of the larger block that their
// hashes select, which no other cell feeds), and moves a batch of further cells, until every
// cell has moved and the next block is published as the current one. A moved cell keeps its
// lock and carries the moved bit, so writers and readers that reach it continue in the next
// block. The entries of a cell's overflow items move into the items the larger block keeps for
// exactly those items, so a move always finds room and no store waits for more than its own cell
// and one batch. A block is filled (and its memory touched) only as cells move into it.
//
// Writers (insert, insert_or_update, remove, find_and_lock and its completion, the moves of
// growth) lock one cell with a spin lock (compare-and-swap; sched_yield while another thread
// holds it) and change it under the lock, publishing each step with a new version. Readers (find, get_row,
// get_next_row, fire_each_row, size) take no lock: find reads the state word, the slots or items
// and the state word again, and starts over when the version moved, so what it returns was one
// consistent state of the cell. The walks do not validate and may miss or repeat an entry under
// concurrent changes. A read allocates nothing; a write to a present key allocates nothing; storing
// a new key allocates only its copy.
//
// Memory orderings. The lock is taken with an acquire compare-and-swap and given back with a
// release store. Under the lock every key, value, overflow link and state word is written with a
// release store, and readers load them with acquire loads: a reader that sees a key or value
// pointer sees the text or object it points to, and a reader that sees any field written after
// a state store sees that state store (or a later one) when it reads the state word again. The
// lock bit is masked out of that comparison, which is safe because every change that could
// mislead a reader holding the old state word advances the version first (removal clears the
// slot's flag with a new version before moving anything into the slot). A moved cell is filled in
// the next block before its moved bit is stored (release); the next block and the published
// block pointer are release stores too.
//
// Reclamation. Every operation runs inside an rl::epoch::guard (map/epoch.h). Memory a writer
// detaches is retired and reclaimed only after every guard active at that moment has ended: key
// copies freed by remove, a block once every cell has moved out of it, and values the map lets go of (for row maps
// the map's reference to a replaced or removed row, so the reference find adds always lands on a
// live row). Overflow items are returned to their chunk at once: they stay inside the block, a
// reader that holds one reads only atomic fields, and its next read of the state word sees the
// change that unlinked it. A cursor (rl::iterator_t) kept between calls is outside any guard:
// get_next_row follows its remembered item only after finding it still linked in that cell.
//
// Events (kit events, fired in connection order on the firing thread): added_event, changed_event
// (key, new, old), deleted_event and found_event fire WHILE THE CELL IS LOCKED, after the change is
// visible to readers and before a replaced or removed value is let go. A handler may read this map
// and write other maps but must never write this one (the lock is not re-entrant). A handler that
// throws leaves the change made; the cell is unlocked and the old value let go before the
// exception reaches the caller. each_row_event fires from fire_each_row with no lock held. The
// key handed to an event is the map's own copy, lent for the call.
//
// Traits (see plain_traits): hash, what is stored, and what a read, a replacement, a removal and
// the destruction do with a value. The value given to insert and insert_or_update is adopted:
// for row maps the map takes over the caller's reference and adds none.

#include <sched.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "cppevents/Event.h"
#include "map/epoch.h"

namespace rl {

// The key hash of every map: for each byte c (signed) in order,
// h ^= c + 0x9E3779B9 + (h << 6) + (h >> 2), modulo 2^32, from h = 0.
inline uint32_t string_hash(const char* key) noexcept {
    uint32_t h = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(key); *p != 0; ++p) {
        const uint32_t c = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
        h ^= c + 0x9E3779B9u + (h << 6) + (h >> 2);
    }
    return h;
}

// Iteration cursor of get_next_row; all zero is the start. The fields are the map's bookkeeping:
// the cell in the order of the largest block (while cells move into it), the next inline slot of
// that cell, the overflow item returned last.
struct iterator_t {
    uint32_t cell_index = 0;
    uint32_t slot = 0;
    void* item = nullptr;
};

// Traits of a map of plain values: nothing to count, copy or free. A traits class supplies these
// members; the others derive from this one and replace what differs.
template <class V>
struct plain_traits {
    using value_type = V;
    using event_type = V;  // the value type the events carry
    static uint32_t hash(const char* key) noexcept { return string_hash(key); }
    static event_type event_value(V value) noexcept { return value; }
    // Whether the map stores its own copy of each value (store), and how such a copy is made
    // and undone when it is not stored after all.
    static constexpr bool copies_values = false;
    static V store(V value) { return value; }
    static void unstore(V) noexcept {}
    // A reference for a reader (find, find_and_lock, get_row, get_next_row, fire_each_row), and
    // its release (fire_each_row gives it back after the handlers).
    static void acquire(V) noexcept {}
    static void release(V) noexcept {}
    // Whether the map lets go of replaced and removed values (drop, deferred until no reader can
    // still see them), and what destroying the map does with each value it holds.
    static constexpr bool drops_values = false;
    static void drop(V) noexcept {}
    static void destroy(V) noexcept {}
};

// Traits of a map of counted objects (addRef and release): a reader gets a reference of its own;
// the map owns one reference per stored value, dropped once no reader can still see a replaced or
// removed value, and released for each value when the map is destroyed.
template <class V>
struct counted_traits : plain_traits<V> {
    static void acquire(V value) noexcept { value->addRef(); }
    static void release(V value) noexcept { value->release(); }
    static constexpr bool drops_values = true;
    static void drop(V value) noexcept { value->release(); }
    static void destroy(V value) noexcept { value->release(); }
};

// What find_lent remembers of a lookup that found its key, so that the next lookup of the same
// key is answered from the remembered cell, without hashing and searching it, while that cell is
// unchanged (its state word, version included, is the same) and the map has not grown. It points
// into the map's block and at the map's key copy, so it is valid only inside the epoch guard it
// was filled in and only for the map that filled it. All zero is empty.
struct lent_hint {
    const void* map = nullptr;
    const void* block = nullptr;
    const void* cell = nullptr;
    const char* key = nullptr;
    void* value = nullptr;
    uint32_t state = 0;
};

template <class Key, class V, class Traits>
class concurrent_hash_map {
    static_assert(std::is_same_v<Key, const char*>, "keys are NUL-terminated strings");
    static_assert(std::is_trivially_copyable_v<V> && sizeof(V) <= sizeof(void*),
                  "values are pointers or pointer-sized numbers");
    static_assert(std::atomic<V>::is_always_lock_free);

    struct item_t;
    struct cell_t;
    struct chunk_t;
    struct block_hdr_t;

public:
    using value_type = V;
    using event_type = typename Traits::event_type;

    static constexpr uint32_t kFirstCells = 256;
    static constexpr uint32_t kCellsPerChunk = 128;
    static constexpr uint32_t kItemsPerChunk = 10;
    // The cells a write moves into the next block while the map grows, beside its own, and the
    // cells the write that starts the growth moves at once (all of a small map's, so that a map
    // whose writes stop soon after it grew does not stay between two blocks).
    static constexpr uint32_t kMoveBatch = 32;
    static constexpr uint32_t kFirstMoves = 2048;

    // Filled by find_and_lock; see there.
    struct handle_t {
        cell_t* cell = nullptr;
        uint32_t locked_state = 0;
        std::atomic<const char*>* key_slot = nullptr;
        std::atomic<V>* value_slot = nullptr;
    };

    Cpp::Event<const char*, event_type> each_row_event;
    Cpp::Event<const char*, event_type> added_event;
    Cpp::Event<const char*, event_type, event_type> changed_event;
    Cpp::Event<const char*, event_type> deleted_event;
    Cpp::Event<const char*, event_type> found_event;
    // Never fired: the owner makes its connections with this scope so that they end with the map.
    Cpp::ConnectionScope scope;

    // The first block (256 cells); std::bad_alloc without memory.
    concurrent_hash_map() : m_block(create_block(kFirstCells, 0, true)) {}

    // No other thread may use the map. Ends the connections made in scope, frees every key copy,
    // destroys every value by the traits (row maps: one release each) and frees the blocks; fires
    // nothing.
    ~concurrent_hash_map() {
        scope.disconnectAll();
        destroy_blocks(m_block.load(std::memory_order_acquire));
    }

    concurrent_hash_map(const concurrent_hash_map&) = delete;
    concurrent_hash_map& operator=(const concurrent_hash_map&) = delete;

    // Stores value under key. True when the key was new (added_event); false when it was present
    // (the value replaced, changed_event with the new and the old value, the old one let go).
    // The value is adopted either way. A null key stores nothing and returns false; the caller
    // keeps the value. std::bad_alloc (no memory for the key copy or a larger block) changes
    // nothing and the caller keeps the value.
    bool insert_or_update(const char* key, V value) { return put<true>(key, value); }

    // Stores value under key when the key is new: true (added_event), the value adopted. False
    // when the key is present (nothing changes, nothing fires, the caller keeps the value) or
    // null. std::bad_alloc as insert_or_update.
    bool insert(const char* key, V value) { return put<false>(key, value); }

    // Lock-free lookup. True with value set (with a reader's reference by the traits) and
    // found_event fired; false when absent or key is null.
    bool find(const char* key, V& value) { return lookup<true>(key, value); }

    // Lock-free lookup that lends the value: as find (found_event included), but no reader's
    // reference is added. The caller holds an rl::epoch::guard around this call and every use
    // of the value: the map lets go of a replaced or removed value only once the guards active
    // at that moment have ended, so a lent value stays valid for as long as that guard lasts.
    // For a walk of many rows this saves a reference taken and given back per lookup.
    bool find_lent(const char* key, V& value) { return lookup<false>(key, value); }
    // As find_lent, answered from hint when it holds this key of this map and its cell is
    // unchanged, and filling hint otherwise (left as it was when the key is absent). The caller
    // uses hint only inside the epoch guard it is filled in (see lent_hint).
    bool find_lent(const char* key, V& value, lent_hint& hint) {
        if (key == nullptr) {
            return false;
        }
        if (hint.map == this && hint.block == m_block.load(std::memory_order_acquire) &&
            stable_state(*static_cast<const cell_t*>(hint.cell)) == hint.state &&
            same_short_text(hint.key, key)) {
            return found_value<false>(hint.key, from_void(hint.value), value);
        }
        return lookup<false>(key, value, &hint);
    }

    // Lookup under the cell lock. True with value set (a reader's reference by the traits),
    // handle filled and found_event fired; the cell then STAYS LOCKED until the caller completes
    // with commit_locked (a new value) or unlock_locked (no change), on the same thread, without
    // other operations on this map in between. False (key absent or null): the cell is unlocked.
    bool find_and_lock(const char* key, V& value, handle_t& handle) {
        if (key == nullptr) {
            return false;
        }
        epoch::guard guard;
        epoch::reserve(kRetiresPerWrite);  // commit_locked must not fail under the lock
        const uint32_t h = Traits::hash(key);
        block_hdr_t* block = nullptr;
        uint32_t locked = 0;
        cell_t& cell = lock_cell(h, block, locked);
        slot_ref slot = search_locked(cell, locked, key, h);
        if (slot.key == nullptr) {
            unlock(cell, locked);
            return false;
        }
        handle.cell = &cell;
        handle.locked_state = locked;
        handle.key_slot = slot.key;
        handle.value_slot = slot.value;
        const char* stored = slot.key->load(std::memory_order_relaxed);
        value = slot.value->load(std::memory_order_relaxed);
        Traits::acquire(value);
        unlock_on_throw unlocker{&cell, locked};
        found_event.fire(stored, Traits::event_value(value));
        unlocker.cell = nullptr;
        return true;
    }

    // Completes find_and_lock with a new value for the found key: stores it (adopted), advances
    // the version, fires changed_event (key, new, old), lets the old value go and unlocks.
    void commit_locked(handle_t& handle, V value) {
        epoch::guard guard;
        cell_t& cell = *handle.cell;
        const V old = handle.value_slot->load(std::memory_order_relaxed);
        handle.value_slot->store(value, std::memory_order_release);
        const uint32_t state = handle.locked_state + kVersionStep;
        cell.state.store(state, std::memory_order_release);
        retire_value(old);
        unlock_on_throw unlocker{&cell, state};
        changed_event.fire(handle.key_slot->load(std::memory_order_relaxed),
                           Traits::event_value(value), Traits::event_value(old));
        unlocker.cell = nullptr;
        unlock(cell, state);
        handle.cell = nullptr;
    }

    // Completes find_and_lock without a change: unlocks the cell as it was.
    void unlock_locked(handle_t& handle) noexcept {
        unlock(*handle.cell, handle.locked_state);
        handle.cell = nullptr;
    }

    // Removes key. True when it was present (deleted_event with the removed key and value, then
    // the value let go and the key copy freed); false when absent or null.
    bool remove(const char* key) {
        if (key == nullptr) {
            return false;
        }
        epoch::guard guard;
        epoch::reserve(kRetiresPerWrite);
        const uint32_t h = Traits::hash(key);
        block_hdr_t* block = nullptr;
        uint32_t locked = 0;
        cell_t& cell = lock_cell(h, block, locked);
        const uint32_t count = locked & kCountMask;
        const char* removedKey = nullptr;
        V removedValue{};
        item_t* unlinked = nullptr;
        uint32_t state = locked;
        for (uint32_t i = 0; i < count && removedKey == nullptr; ++i) {
            if (!same_key(cell.keys[i], key)) {
                continue;
            }
            // The removed entry is saved before anything moves into its slot.
            removedKey = cell.keys[i].load(std::memory_order_relaxed);
            removedValue = cell.values[i].load(std::memory_order_relaxed);
            cell.state.store((locked & ~slot_flag(i)) + kVersionStep, std::memory_order_release);
            if ((locked & kOverflowBit) != 0) {
                item_t* first = cell.overflow.load(std::memory_order_relaxed);
                const char* moving = first->key.load(std::memory_order_relaxed);
                set_tag(cell, i, tag_of(Traits::hash(moving)));
                cell.keys[i].store(moving, std::memory_order_release);
                cell.values[i].store(first->value.load(std::memory_order_relaxed),
                                     std::memory_order_release);
                cell.state.store(locked + 2 * kVersionStep, std::memory_order_release);
                item_t* rest = first->next.load(std::memory_order_relaxed);
                cell.overflow.store(rest, std::memory_order_release);
                state = locked + 3 * kVersionStep;
                if (rest == nullptr) {
                    state &= ~kOverflowBit;
                }
                unlinked = first;
            } else {
                if (i != count - 1) {
                    set_tag(cell, i, tag_of_slot(cell, count - 1));
                    cell.keys[i].store(cell.keys[count - 1].load(std::memory_order_relaxed),
                                       std::memory_order_release);
                    cell.values[i].store(cell.values[count - 1].load(std::memory_order_relaxed),
                                         std::memory_order_release);
                }
                state = locked + kVersionStep - 1;
            }
            cell.state.store(state, std::memory_order_release);
        }
        if (removedKey == nullptr && count == 3 && (locked & kOverflowBit) != 0) {
            std::atomic<item_t*>* link = &cell.overflow;
            for (item_t* item = link->load(std::memory_order_relaxed); item != nullptr;
                 link = &item->next, item = link->load(std::memory_order_relaxed)) {
                if (!same_key(item->key, key)) {
                    continue;
                }
                removedKey = item->key.load(std::memory_order_relaxed);
                removedValue = item->value.load(std::memory_order_relaxed);
                link->store(item->next.load(std::memory_order_relaxed), std::memory_order_release);
                state = locked + kVersionStep;
                if (cell.overflow.load(std::memory_order_relaxed) == nullptr) {
                    state &= ~kOverflowBit;
                }
                cell.state.store(state, std::memory_order_release);
                unlinked = item;
                break;
            }
        }
        if (removedKey == nullptr) {
            unlock(cell, locked);
            return false;
        }
        retire_value(removedValue);
        epoch::retire(const_cast<char*>(removedKey), &free_key);
        struct finish {
            cell_t& cell;
            uint32_t state;
            item_t* unlinked;
            block_hdr_t* block;
            ~finish() {
                unlock(cell, state);
                if (unlinked != nullptr) {
                    return_item(block, unlinked);
                }
            }
        } done{cell, state, unlinked, block};
        deleted_event.fire(removedKey, Traits::event_value(removedValue));
        return true;
    }

    // The entry at the 1-based position in iteration order, value with a reader's reference;
    // false when there is none (position 0 included). The key is the map's copy: valid until the
    // entry is removed (row maps: use the row's own id).
    bool get_row(unsigned int position, const char*& key, V& value) {
        if (position == 0) {
            return false;
        }
        epoch::guard guard;
        return walk_entries([&](const char* k, const std::atomic<V>& v) {
            return --position == 0 && take(k, v.load(std::memory_order_acquire), key, value);
        });
    }

    // The entry after it, value with a reader's reference, advancing it; at the end false, with
    // it reset to the start. Key as get_row.
    bool get_next_row(const char*& key, V& value, iterator_t& it) {
        epoch::guard guard;
        const walk_view view = current_view();
        while (it.cell_index < view.cells) {
            uint32_t filter = 0;
            cell_t& cell = physical_cell(view, it.cell_index, filter);
            const uint32_t count = cell.state.load(std::memory_order_acquire) & kCountMask;
            while (it.item == nullptr && it.slot < count) {
                const uint32_t slot = it.slot++;
                const char* k = cell.keys[slot].load(std::memory_order_acquire);
                if (k != nullptr && belongs(k, filter, it.cell_index)) {
                    return take(k, cell.values[slot].load(std::memory_order_acquire), key, value);
                }
            }
            item_t* next = nullptr;
            if (it.item == nullptr) {
                next = cell.overflow.load(std::memory_order_acquire);
            } else if (item_t* held = linked_item(cell, it.item, view.items)) {
                next = held->next.load(std::memory_order_acquire);
            }
            uint32_t steps = view.items;
            for (; next != nullptr && steps-- != 0; next = next->next.load(std::memory_order_acquire)) {
                const char* k = next->key.load(std::memory_order_acquire);
                if (k != nullptr && belongs(k, filter, it.cell_index)) {
                    it.item = next;
                    return take(k, next->value.load(std::memory_order_acquire), key, value);
                }
            }
            ++it.cell_index;
            it.slot = 0;
            it.item = nullptr;
        }
        it = iterator_t{};
        return false;
    }

    // Fires each_row_event once per entry, in iteration order, on this thread, without a lock;
    // each value holds a reader's reference for the time of the handlers.
    void fire_each_row() {
        epoch::guard guard;
        walk_entries([this](const char* k, const std::atomic<V>& v) {
            fire_one(k, v.load(std::memory_order_acquire));
            return false;
        });
    }

    // The number of entries: a walk over every cell (not validated).
    unsigned int size() {
        epoch::guard guard;
        unsigned int total = 0;
        walk_entries([&total](const char*, const std::atomic<V>&) {
            ++total;
            return false;
        });
        return total;
    }

    // The number of cells (256, 1024, 4096, ...): of the block being filled while the map grows.
    uint32_t cell_count() const noexcept { return deepest()->cell_count; }
    // The number of overflow items of that block that are free from its start (ten per 128
    // cells); the items kept for the entries that move in come on top.
    uint32_t item_count() const noexcept {
        return deepest()->cell_count / kCellsPerChunk * kItemsPerChunk;
    }
    // The cell a key lands in, in that block.
    uint32_t cell_of(const char* key) const noexcept { return Traits::hash(key) & deepest()->mask; }
    // Whether cells are still moving into a larger block.
    bool growing() const noexcept {
        return m_block.load(std::memory_order_acquire)->next.load(std::memory_order_acquire) != nullptr;
    }

private:
    static constexpr uint32_t kCountMask = 3u;
    static constexpr uint32_t kMovedBit = 1u << 5;
    static constexpr uint32_t kOverflowBit = 1u << 6;
    static constexpr uint32_t kLockBit = 1u << 7;
    static constexpr uint32_t kVersionStep = 1u << 8;
    static constexpr uint32_t slot_flag(uint32_t slot) noexcept { return 1u << (2 + slot); }
    // What one write may retire: its own key and value, and a block it finishes moving out of.
    static constexpr std::size_t kRetiresPerWrite = 3;

    struct item_t {
        std::atomic<item_t*> next{nullptr};
        std::atomic<const char*> key{nullptr};
        std::atomic<V> value{V{}};
    };

    struct cell_t {
        std::atomic<uint32_t> state{0};
        std::atomic<uint32_t> tags{0};  // the tag of inline slot i in byte i
        std::atomic<item_t*> overflow{nullptr};
        std::atomic<const char*> keys[3] = {};
        std::atomic<V> values[3] = {};
    };
    static_assert(sizeof(void*) != 8 || sizeof(cell_t) == 64, "a cell is eight words");

    // The size of the smallest power of two that holds a lock word, a free-list head and ten
    // items, and aligned to it, so that an item's chunk is its address rounded down.
    static constexpr std::size_t chunk_bytes() noexcept {
        std::size_t bytes = 1;
        while (bytes < 2 * sizeof(void*) + kItemsPerChunk * sizeof(item_t)) {
            bytes *= 2;
        }
        return bytes;
    }
    struct alignas(chunk_bytes()) chunk_t {
        std::atomic<uint32_t> lock{0};
        item_t* free = nullptr;  // guarded by lock
        item_t items[kItemsPerChunk];
    };
    static_assert(sizeof(chunk_t) == chunk_bytes());

    struct block_hdr_t {
        uint32_t mask;
        uint32_t cell_count;
        uint32_t chunk_count;   // all chunks
        uint32_t fresh_chunks;  // chunks 0 .. fresh_chunks-1 start with their items free
        cell_t* cells;
        chunk_t* chunks;
        void* raw;
        // While the map grows out of this block: the larger block its cells move into, the next
        // cell to claim for a batch, and the number of cells moved.
        std::atomic<block_hdr_t*> next{nullptr};
        std::atomic<uint32_t> cursor{0};
        std::atomic<uint32_t> sweep{0};  // for the cells passed over while they were locked
        std::atomic<uint32_t> moved{0};
        // The chunks whose free list is empty, and the larger block made ahead of time once most
        // of them are (made and taken under the map's growth flag).
        std::atomic<uint32_t> empty_chunks{0};
        std::atomic<block_hdr_t*> prepared{nullptr};
    };

    struct slot_ref {
        std::atomic<const char*>* key = nullptr;
        std::atomic<V>* value = nullptr;
    };

    // What a walk goes over: the cells in the order of the largest block reachable from the
    // current one (they are the same while the map does not grow).
    struct walk_view {
        block_hdr_t* top;
        uint32_t mask;   // of the largest block
        uint32_t cells;  // of the largest block
        uint32_t items;  // a bound on the length of any overflow list, against a list that a
                         // concurrent change leads astray
    };

    // Unlocks a cell when an event handler throws.
    struct unlock_on_throw {
        cell_t* cell;
        uint32_t state;
        ~unlock_on_throw() {
            if (cell != nullptr) {
                unlock(*cell, state);
            }
        }
    };

    static uint32_t stable_state(const cell_t& cell) noexcept {
        return cell.state.load(std::memory_order_acquire) & ~kLockBit;
    }

    static uint32_t tag_of(uint32_t h) noexcept { return h >> 24; }
    static uint32_t tag_of_slot(const cell_t& cell, uint32_t slot) noexcept {
        return (cell.tags.load(std::memory_order_relaxed) >> (8 * slot)) & 0xFFu;
    }
    static void set_tag(cell_t& cell, uint32_t slot, uint32_t tag) noexcept {
        const uint32_t shift = 8 * slot;
        const uint32_t tags = cell.tags.load(std::memory_order_relaxed);
        cell.tags.store((tags & ~(0xFFu << shift)) | (tag << shift), std::memory_order_release);
    }

    static bool same_text(const char* stored, const char* key) noexcept {
        return stored != nullptr && std::strcmp(stored, key) == 0;
    }
    // strcmp(a, b) == 0 inline, for the short ids a hint is checked against: no call.
    static bool same_short_text(const char* a, const char* b) noexcept {
        for (;; ++a, ++b) {
            if (*a != *b) {
                return false;
            }
            if (*a == '\0') {
                return true;
            }
        }
    }
    static bool same_key(const std::atomic<const char*>& slot, const char* key) noexcept {
        return same_text(slot.load(std::memory_order_acquire), key);
    }

    static void unlock(cell_t& cell, uint32_t state) noexcept {
        cell.state.store(state & ~kLockBit, std::memory_order_release);
    }

    static void free_key(void* key) noexcept { std::free(key); }
    static void drop_value(void* value) noexcept { Traits::drop(from_void(value)); }

    static void* to_void(V value) noexcept {
        if constexpr (std::is_pointer_v<V>) {
            return const_cast<void*>(static_cast<const void*>(value));
        } else {
            return reinterpret_cast<void*>(static_cast<uintptr_t>(value));
        }
    }
    static V from_void(void* value) noexcept {
        if constexpr (std::is_pointer_v<V>) {
            return static_cast<V>(value);
        } else {
            return static_cast<V>(reinterpret_cast<uintptr_t>(value));
        }
    }

    static void retire_value(V value) noexcept {
        if constexpr (Traits::drops_values) {
            epoch::retire(to_void(value), &drop_value);
        }
    }

    // The largest block: the next block of the current one while the map grows.
    block_hdr_t* deepest() const noexcept {
        block_hdr_t* block = m_block.load(std::memory_order_acquire);
        for (block_hdr_t* next = block->next.load(std::memory_order_acquire); next != nullptr;
             next = block->next.load(std::memory_order_acquire)) {
            block = next;
        }
        return block;
    }

    walk_view current_view() const noexcept {
        block_hdr_t* top = m_block.load(std::memory_order_acquire);
        block_hdr_t* deep = top;
        for (block_hdr_t* next = deep->next.load(std::memory_order_acquire); next != nullptr;
             next = deep->next.load(std::memory_order_acquire)) {
            deep = next;
        }
        return {top, deep->mask, deep->cell_count, deep->chunk_count * kItemsPerChunk};
    }

    // The cell that holds the entries of cell c of the view: cell c of the largest block once
    // it is filled, else the cell it is filled from (filter is then the largest block's mask:
    // only the entries whose hash selects c are c's).
    static cell_t& physical_cell(const walk_view& view, uint32_t c, uint32_t& filter) noexcept {
        block_hdr_t* block = view.top;
        cell_t* cell = &block->cells[c & block->mask];
        while ((cell->state.load(std::memory_order_acquire) & kMovedBit) != 0) {
            block = block->next.load(std::memory_order_acquire);
            cell = &block->cells[c & block->mask];
        }
        filter = block->mask < view.mask ? view.mask : 0;
        return *cell;
    }
    static bool belongs(const char* key, uint32_t filter, uint32_t c) noexcept {
        return filter == 0 || (Traits::hash(key) & filter) == c;
    }

    // Calls visit(key, value slot) for each entry in iteration order, until it returns true
    // (then true). The count of a cell is read again after each visit (a handler may change it).
    // Called inside an epoch guard; not validated.
    template <class Visit>
    bool walk_entries(Visit&& visit) {
        const walk_view view = current_view();
        for (uint32_t c = 0; c < view.cells; ++c) {
            uint32_t filter = 0;
            cell_t& cell = physical_cell(view, c, filter);
            for (uint32_t i = 0; i < (cell.state.load(std::memory_order_acquire) & kCountMask); ++i) {
                const char* k = cell.keys[i].load(std::memory_order_acquire);
                if (k != nullptr && belongs(k, filter, c) && visit(k, cell.values[i])) {
                    return true;
                }
            }
            uint32_t steps = view.items;
            for (item_t* item = cell.overflow.load(std::memory_order_acquire);
                 item != nullptr && steps-- != 0; item = item->next.load(std::memory_order_acquire)) {
                const char* k = item->key.load(std::memory_order_acquire);
                if (k != nullptr && belongs(k, filter, c) && visit(k, item->value)) {
                    return true;
                }
            }
        }
        return false;
    }

    // find (Acquire: the reader's reference taken) and find_lent (not taken).
    template <bool Acquire>
    bool lookup(const char* key, V& value, lent_hint* hint = nullptr) {
        if (key == nullptr) {
            return false;
        }
        epoch::guard guard;
        const uint32_t h = Traits::hash(key);
        const uint32_t tag = tag_of(h);
        for (;;) {
            const block_hdr_t* block = m_block.load(std::memory_order_acquire);
            cell_t* at = &block->cells[h & block->mask];
            uint32_t seen = stable_state(*at);
            while ((seen & kMovedBit) != 0) {
                block = block->next.load(std::memory_order_acquire);
                at = &block->cells[h & block->mask];
                seen = stable_state(*at);
            }
            cell_t& cell = *at;
            const uint32_t count = seen & kCountMask;
            const uint32_t tags = cell.tags.load(std::memory_order_acquire);
            bool restart = false;
            for (uint32_t i = 0; i < count; ++i) {
                if ((seen & slot_flag(i)) == 0 || ((tags >> (8 * i)) & 0xFFu) != tag) {
                    continue;
                }
                const char* stored = cell.keys[i].load(std::memory_order_acquire);
                const V found = cell.values[i].load(std::memory_order_acquire);
                if constexpr (Acquire && Traits::drops_values && std::is_pointer_v<V>) {
                    // The reader's reference will touch the value: fetch it while the key is
                    // compared (a prefetch never faults, whatever the value became meanwhile).
                    __builtin_prefetch(found, 1);
                }
                if (!same_text(stored, key)) {
                    continue;
                }
                if (stable_state(cell) != seen) {
                    restart = true;
                    break;
                }
                remember(hint, block, cell, stored, found, seen);
                return found_value<Acquire>(stored, found, value);
            }
            if (restart) {
                continue;
            }
            if (count == 3 && (seen & kOverflowBit) != 0) {
                uint32_t steps = block->chunk_count * kItemsPerChunk;
                for (item_t* item = cell.overflow.load(std::memory_order_acquire);
                     item != nullptr && steps-- != 0; item = item->next.load(std::memory_order_acquire)) {
                    const char* stored = item->key.load(std::memory_order_acquire);
                    if (same_text(stored, key)) {
                        const V found = item->value.load(std::memory_order_acquire);
                        if (stable_state(cell) != seen) {
                            restart = true;
                            break;
                        }
                        remember(hint, block, cell, stored, found, seen);
                        return found_value<Acquire>(stored, found, value);
                    }
                    if (stable_state(cell) != seen) {
                        restart = true;
                        break;
                    }
                }
                if (restart) {
                    continue;
                }
            }
            if (stable_state(cell) == seen) {
                return false;
            }
        }
    }

    void remember(lent_hint* hint, const block_hdr_t* block, const cell_t& cell, const char* stored,
                  V found, uint32_t seen) const noexcept {
        if (hint != nullptr) {
            *hint = lent_hint{this, block, &cell, stored, to_void(found), seen};
        }
    }

    template <bool Acquire>
    bool found_value(const char* stored, V found, V& value) {
        if constexpr (Acquire) {
            Traits::acquire(found);
        }
        value = found;
        found_event.fire(stored, Traits::event_value(found));
        return true;
    }

    static bool take(const char* k, V v, const char*& key, V& value) noexcept {
        Traits::acquire(v);
        key = k;
        value = v;
        return true;
    }

    void fire_one(const char* key, V value) {
        Traits::acquire(value);
        struct give_back {
            V value;
            ~give_back() { Traits::release(value); }
        } held{value};
        each_row_event.fire(key, Traits::event_value(value));
    }

    // The overflow item of cell that is target, or null when target is not linked there now.
    static item_t* linked_item(cell_t& cell, const void* target, uint32_t limit) noexcept {
        for (item_t* item = cell.overflow.load(std::memory_order_acquire);
             item != nullptr && limit-- != 0; item = item->next.load(std::memory_order_acquire)) {
            if (item == target) {
                return item;
            }
        }
        return nullptr;
    }

    // Locks the cell of h where its entries live now; block and locked (the state as locked) are
    // set. While the map grows, the caller first moves a batch of cells into the next block, and
    // a cell that is still to move is moved before it is handed out, so that every write lands
    // in the larger block. Room for kRetiresPerWrite retirements is left for the caller (the
    // move of the last cell retires a block); std::bad_alloc without it, before anything changes.
    cell_t& lock_cell(uint32_t h, block_hdr_t*& block, uint32_t& locked) {
        bool helped = false;  // one batch per call
        for (;;) {
            epoch::reserve(kRetiresPerWrite);
            block = m_block.load(std::memory_order_acquire);
            if (!helped && block->next.load(std::memory_order_acquire) != nullptr) {
                helped = true;
                move_batch(block);
                block = m_block.load(std::memory_order_acquire);
            }
            cell_t* cell = &block->cells[h & block->mask];
            uint32_t state = cell->state.load(std::memory_order_acquire);
            while ((state & kMovedBit) != 0) {
                block = block->next.load(std::memory_order_acquire);
                cell = &block->cells[h & block->mask];
                state = cell->state.load(std::memory_order_acquire);
            }
            if ((state & kLockBit) != 0) {
                sched_yield();
                continue;
            }
            if (!cell->state.compare_exchange_weak(state, state | kLockBit, std::memory_order_acquire,
                                                   std::memory_order_relaxed)) {
                continue;
            }
            if (block->next.load(std::memory_order_acquire) != nullptr) {
                move_cell(block, h & block->mask, state | kLockBit);  // then on into the next block
                continue;
            }
            locked = state | kLockBit;
            return *cell;
        }
    }

    // The slot of key (of hash h) in a locked cell: an inline slot, then the overflow items in
    // list order.
    static slot_ref search_locked(cell_t& cell, uint32_t locked, const char* key, uint32_t h) noexcept {
        const uint32_t count = locked & kCountMask;
        const uint32_t tag = tag_of(h);
        for (uint32_t i = 0; i < count; ++i) {
            if (tag_of_slot(cell, i) == tag && same_key(cell.keys[i], key)) {
                return {&cell.keys[i], &cell.values[i]};
            }
        }
        if (count == 3) {
            for (item_t* item = cell.overflow.load(std::memory_order_relaxed); item != nullptr;
                 item = item->next.load(std::memory_order_relaxed)) {
                if (same_key(item->key, key)) {
                    return {&item->key, &item->value};
                }
            }
        }
        return {};
    }

    // Locks the key's cell and looks for the key first, so that storing to a present key
    // allocates nothing; the key copy (and a value copy, for maps that keep their own) is made
    // with the cell unlocked, and the search is repeated after it.
    template <bool Update>
    bool put(const char* key, V value) {
        if (key == nullptr) {
            return false;
        }
        epoch::guard guard;
        epoch::reserve(kRetiresPerWrite);
        struct key_copy {
            char* text = nullptr;
            ~key_copy() { std::free(text); }
        } copy;
        struct value_copy {
            V stored;
            bool made;
            ~value_copy() {
                if (made) {
                    Traits::unstore(stored);
                }
            }
        } kept{value, false};
        const uint32_t h = Traits::hash(key);
        for (;;) {
            block_hdr_t* block = nullptr;
            uint32_t locked = 0;
            cell_t& cell = lock_cell(h, block, locked);
            const slot_ref match = search_locked(cell, locked, key, h);
            if (match.key != nullptr) {
                if constexpr (!Update) {
                    unlock(cell, locked);
                    return false;
                } else {
                    if (Traits::copies_values && !kept.made) {
                        unlock(cell, locked);
                        kept.stored = Traits::store(value);
                        kept.made = true;
                        continue;
                    }
                    kept.made = false;  // adopted
                    const V old = match.value->load(std::memory_order_relaxed);
                    match.value->store(kept.stored, std::memory_order_release);
                    const uint32_t state = locked + kVersionStep;
                    cell.state.store(state, std::memory_order_release);
                    retire_value(old);
                    unlock_on_throw unlocker{&cell, state};
                    changed_event.fire(match.key->load(std::memory_order_relaxed),
                                       Traits::event_value(kept.stored), Traits::event_value(old));
                    return false;
                }
            }
            if (copy.text == nullptr || (Traits::copies_values && !kept.made)) {
                unlock(cell, locked);
                make_copies(key, value, copy.text, kept.stored, kept.made);
                continue;
            }
            const uint32_t count = locked & kCountMask;
            uint32_t state = 0;
            bool scarce = false;
            if (count < 3) {
                set_tag(cell, count, tag_of(h));
                cell.keys[count].store(copy.text, std::memory_order_release);
                cell.values[count].store(kept.stored, std::memory_order_release);
                state = (locked | slot_flag(count)) + kVersionStep + 1;
            } else if (item_t* item = alloc_add_item(block, h, scarce)) {
                // The value goes first: a walker that sees the new key sees its value.
                item->value.store(kept.stored, std::memory_order_release);
                item->key.store(copy.text, std::memory_order_release);
                item->next.store(cell.overflow.load(std::memory_order_relaxed),
                                 std::memory_order_release);
                cell.overflow.store(item, std::memory_order_release);
                state = (locked | kOverflowBit) + kVersionStep;
            } else {
                if (!grow(cell, locked, block)) {
                    throw std::bad_alloc();
                }
                continue;
            }
            cell.state.store(state, std::memory_order_release);
            const char* text = copy.text;
            copy.text = nullptr;
            kept.made = false;  // adopted
            // After the cell is unlocked (destroyed after unlocker), so that no other writer
            // waits for it.
            struct prepare_later {
                concurrent_hash_map* map;
                block_hdr_t* block;
                ~prepare_later() {
                    if (block != nullptr) {
                        map->prepare(block);
                    }
                }
            } prepare{this, scarce ? block : nullptr};
            unlock_on_throw unlocker{&cell, state};
            added_event.fire(text, Traits::event_value(kept.stored));
            return true;
        }
    }

    // The key copy and, for maps that keep their own, the value copy (std::bad_alloc without
    // memory; what was made is undone by the caller's holders).
    static void make_copies(const char* key, V value, char*& text, V& stored, bool& made) {
        if (text == nullptr) {
            const std::size_t length = std::strlen(key);
            text = static_cast<char*>(std::malloc(length + 1));
            if (text == nullptr) {
                throw std::bad_alloc();
            }
            std::memcpy(text, key, length + 1);
        }
        if (Traits::copies_values && !made) {
            stored = Traits::store(value);
            made = true;
        }
    }

    // Takes a free overflow item of block: two passes over the chunks from the one at h. scarce
    // is set when taking it left seven eighths of the chunks empty: time to make the larger
    // block ahead of the growth.
    static item_t* alloc_add_item(block_hdr_t* block, uint32_t h, bool& scarce) noexcept {
        const uint32_t chunks = block->chunk_count;
        const uint32_t first = h % chunks;
        for (int pass = 0; pass < 2; ++pass) {
            for (uint32_t i = 0; i < chunks; ++i) {
                chunk_t& chunk = block->chunks[(first + i) % chunks];
                lock_chunk(chunk);
                item_t* item = chunk.free;
                if (item != nullptr) {
                    chunk.free = item->next.load(std::memory_order_relaxed);
                }
                const bool emptied = item != nullptr && chunk.free == nullptr;
                chunk.lock.store(0, std::memory_order_release);
                if (item != nullptr) {
                    if (emptied) {
                        const uint64_t empty = block->empty_chunks.fetch_add(1, std::memory_order_relaxed) + 1;
                        scarce = empty * 8 >= uint64_t{chunks} * 7;
                    }
                    return item;
                }
            }
        }
        return nullptr;
    }

    // Puts an item of block on its chunk's free list.
    static void push_free(block_hdr_t* block, item_t* item) noexcept {
        chunk_t& chunk = chunk_of(item);
        lock_chunk(chunk);
        const bool wasEmpty = chunk.free == nullptr;
        item->next.store(chunk.free, std::memory_order_release);
        chunk.free = item;
        chunk.lock.store(0, std::memory_order_release);
        if (wasEmpty) {
            block->empty_chunks.fetch_sub(1, std::memory_order_relaxed);
        }
    }

    static void lock_chunk(chunk_t& chunk) noexcept {
        while (chunk.lock.exchange(1, std::memory_order_acquire) != 0) {
            sched_yield();
        }
    }

    static chunk_t& chunk_of(item_t* item) noexcept {
        return *reinterpret_cast<chunk_t*>(reinterpret_cast<uintptr_t>(item) &
                                           ~(uintptr_t{sizeof(chunk_t)} - 1));
    }

    // Gives an unlinked overflow item of block back to its chunk (the item's address rounded
    // down). Its key is cleared, so that a walk that strays into a free list skips it; its value
    // stays (a walker that read the old key just before may still read it, and it is retired,
    // not gone).
    static void return_item(block_hdr_t* block, item_t* item) noexcept {
        item->key.store(nullptr, std::memory_order_release);
        push_free(block, item);
    }

    // Called with cell of block locked (state locked) when no overflow item was found; gives that
    // lock up. True when the caller should start again: this thread linked a larger block to
    // block, or another thread had done so or was doing so. False when no larger block could be
    // made; the map is unchanged.
    bool grow(cell_t& cell, uint32_t locked, block_hdr_t* block) {
        unlock(cell, locked);
        if (m_growing.exchange(1, std::memory_order_acquire) != 0) {
            // Asleep, not spinning: the thread making the block needs the processor.
            m_growing.wait(1, std::memory_order_acquire);
            return true;
        }
        growth_flag done{m_growing};
        if (block->next.load(std::memory_order_acquire) != nullptr) {
            return true;  // it grew meanwhile
        }
        // block may itself be the one being filled: every cell moves into it first, and it is
        // published as the current block, before it can grow in turn.
        block_hdr_t* top = m_block.load(std::memory_order_acquire);
        if (top != block) {
            epoch::reserve(1);
            move_all(top);
            while (m_block.load(std::memory_order_acquire) != block) {
                sched_yield();
            }
        }
        block_hdr_t* grown = block->prepared.exchange(nullptr, std::memory_order_acquire);
        if (grown == nullptr) {
            try {
                grown = create_block(block->cell_count * 4, block->chunk_count, false);
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
        block->next.store(grown, std::memory_order_release);
        move_batch(block, kFirstMoves);
        return true;
    }

    // Holds the growth flag of a map, clears it and wakes the threads waiting for it.
    struct growth_flag {
        std::atomic<uint32_t>& flag;
        ~growth_flag() {
            flag.store(0, std::memory_order_release);
            flag.notify_all();
        }
    };

    // Makes the block block will grow into, ahead of time, unless another thread is growing the
    // map or preparing already. Without memory nothing is made (the growth tries again).
    void prepare(block_hdr_t* block) noexcept {
        if (m_growing.exchange(1, std::memory_order_acquire) != 0) {
            return;
        }
        growth_flag done{m_growing};
        if (block->next.load(std::memory_order_acquire) != nullptr ||
            block->prepared.load(std::memory_order_relaxed) != nullptr) {
            return;
        }
        try {
            block->prepared.store(create_block(block->cell_count * 4, block->chunk_count, false),
                                  std::memory_order_release);
        } catch (const std::bad_alloc&) {
        }
    }

    // Moves the next count of block's cells into its next block (those not moved yet). A cell
    // another thread holds locked is passed over rather than waited for: this thread may itself
    // hold a cell of another map that the other thread waits for (event handlers write to other
    // maps). Once every cell has been claimed, batches go round again over those passed over.
    void move_batch(block_hdr_t* block, uint32_t count = kMoveBatch) noexcept {
        const uint32_t n = block->cell_count;
        uint32_t first = 0;
        if (block->cursor.load(std::memory_order_relaxed) < n) {
            first = block->cursor.fetch_add(count, std::memory_order_relaxed);
        } else if (block->moved.load(std::memory_order_relaxed) < n) {
            first = block->sweep.fetch_add(count, std::memory_order_relaxed) % n;
        } else {
            return;
        }
        const uint64_t claimed = uint64_t{first} + count;
        const uint32_t end = claimed < n ? static_cast<uint32_t>(claimed) : n;
        for (uint32_t c = first; c < end; ++c) {
            move_if_still_here(block, c, false);
        }
    }

    // Moves every cell of block that has not moved yet, waiting for the locked ones.
    void move_all(block_hdr_t* block) noexcept {
        for (uint32_t c = 0; c < block->cell_count; ++c) {
            move_if_still_here(block, c, true);
        }
    }

    void move_if_still_here(block_hdr_t* block, uint32_t c, bool wait) noexcept {
        cell_t& cell = block->cells[c];
        for (;;) {
            uint32_t state = cell.state.load(std::memory_order_acquire);
            if ((state & kMovedBit) != 0) {
                return;
            }
            if ((state & kLockBit) != 0) {
                if (!wait) {
                    return;
                }
                sched_yield();
                continue;
            }
            if (cell.state.compare_exchange_weak(state, state | kLockBit, std::memory_order_acquire,
                                                 std::memory_order_relaxed)) {
                move_cell(block, c, state | kLockBit);
                return;
            }
        }
    }

    // Moves cell c of block (locked, state locked) into block's next block: each entry goes to
    // the cell its hash selects there (one of c, c + n, c + 2n, c + 3n, which only c feeds),
    // inline while that cell has a free slot, else into the item the next block keeps for one of
    // c's own overflow items. The four cells are made here, then c gets the moved bit (and keeps
    // its lock). The move of the last cell publishes the next block and retires this one.
    void move_cell(block_hdr_t* block, uint32_t c, uint32_t locked) noexcept {
        block_hdr_t* next = block->next.load(std::memory_order_acquire);
        cell_t& from = block->cells[c];
        const uint32_t n = block->cell_count;
        for (uint32_t k = 0; k < 4; ++k) {
            new (&next->cells[c + k * n]) cell_t();
        }
        item_t* spare = from.overflow.load(std::memory_order_relaxed);  // the next kept item
        auto place = [&](const char* key, V value) {
            const uint32_t h = Traits::hash(key);
            cell_t& to = next->cells[h & next->mask];
            const uint32_t state = to.state.load(std::memory_order_relaxed);
            const uint32_t count = state & kCountMask;
            if (count < 3) {
                set_tag(to, count, tag_of(h));
                to.keys[count].store(key, std::memory_order_relaxed);
                to.values[count].store(value, std::memory_order_relaxed);
                to.state.store((state | slot_flag(count)) + 1, std::memory_order_relaxed);
                return;
            }
            if (spare == nullptr) {
                std::abort();  // cannot happen: a cell with more than three entries has items
            }
            item_t* item = kept_item(block, next, spare);
            spare = spare->next.load(std::memory_order_relaxed);
            item->key.store(key, std::memory_order_relaxed);
            item->value.store(value, std::memory_order_relaxed);
            item->next.store(to.overflow.load(std::memory_order_relaxed), std::memory_order_relaxed);
            to.overflow.store(item, std::memory_order_relaxed);
            to.state.store(state | kOverflowBit, std::memory_order_relaxed);
        };
        const uint32_t count = locked & kCountMask;
        for (uint32_t i = 0; i < count; ++i) {
            place(from.keys[i].load(std::memory_order_relaxed), from.values[i].load(std::memory_order_relaxed));
        }
        for (item_t* item = from.overflow.load(std::memory_order_relaxed); item != nullptr;
             item = item->next.load(std::memory_order_relaxed)) {
            place(item->key.load(std::memory_order_relaxed), item->value.load(std::memory_order_relaxed));
        }
        // The kept items no entry needed join their chunks' free lists.
        for (; spare != nullptr; spare = spare->next.load(std::memory_order_relaxed)) {
            item_t* item = kept_item(block, next, spare);
            item->key.store(nullptr, std::memory_order_relaxed);
            push_free(next, item);
        }
        // Readers and writers that see the moved bit see the four cells made.
        from.state.store((locked | kMovedBit) + kVersionStep, std::memory_order_release);
        if (block->moved.fetch_add(1, std::memory_order_acq_rel) + 1 == n) {
            m_block.store(next, std::memory_order_release);
            epoch::retire_urgent(block->raw, &free_block);
        }
    }

    // The item next keeps for item of block: at the same place in the chunk that mirrors item's.
    static item_t* kept_item(block_hdr_t* block, block_hdr_t* next, item_t* item) noexcept {
        chunk_t& chunk = chunk_of(item);
        const std::size_t index = static_cast<std::size_t>(&chunk - block->chunks);
        const std::size_t slot = static_cast<std::size_t>(item - chunk.items);
        return &next->chunks[next->fresh_chunks + index].items[slot];
    }

    // One allocation aligned to the chunk size (which is at least 64): the header, n cells, the
    // chunks (rounded up to the chunk size): n / 128 whose items go on their free lists in order
    // (so that the tenth is handed out first), then kept chunks whose items are held for the
    // entries of a smaller block's items. The cells are made here only when withCells (the first
    // block); a grown block's cells are made as cells move into it.
    static block_hdr_t* create_block(uint32_t n, uint32_t kept, bool withCells) {
        const uint32_t fresh = n / kCellsPerChunk;
        const uint32_t chunkCount = fresh + kept;
        const std::size_t cellsOffset = round_up(sizeof(block_hdr_t), 64);
        const std::size_t chunksOffset = round_up(cellsOffset + std::size_t{n} * sizeof(cell_t),
                                                  sizeof(chunk_t));
        const std::size_t bytes = chunksOffset + std::size_t{chunkCount} * sizeof(chunk_t);
        void* raw = std::aligned_alloc(sizeof(chunk_t), round_up(bytes, sizeof(chunk_t)));
        if (raw == nullptr) {
            throw std::bad_alloc();
        }
        char* base = static_cast<char*>(raw);
        auto* block = new (base) block_hdr_t{n - 1, n, chunkCount, fresh,
                                             reinterpret_cast<cell_t*>(base + cellsOffset),
                                             reinterpret_cast<chunk_t*>(base + chunksOffset), raw};
        block->empty_chunks.store(kept, std::memory_order_relaxed);  // the kept chunks
        if (withCells) {
            for (uint32_t c = 0; c < n; ++c) {
                new (&block->cells[c]) cell_t();
            }
        }
        for (uint32_t k = 0; k < chunkCount; ++k) {
            chunk_t* chunk = new (&block->chunks[k]) chunk_t();
            if (k < fresh) {
                for (uint32_t i = 0; i < kItemsPerChunk; ++i) {
                    chunk->items[i].next.store(chunk->free, std::memory_order_relaxed);
                    chunk->free = &chunk->items[i];
                }
            }
        }
        return block;
    }

    static constexpr std::size_t round_up(std::size_t value, std::size_t to) noexcept {
        return (value + to - 1) / to * to;
    }

    static void free_block(void* raw) noexcept { std::free(raw); }

    // Frees every key copy and destroys every value by the traits, wherever it lives (in block,
    // or in its next block for the cells that moved there), then frees the blocks.
    static void destroy_blocks(block_hdr_t* block) noexcept {
        block_hdr_t* next = block->next.load(std::memory_order_acquire);
        for (uint32_t c = 0; c < block->cell_count; ++c) {
            cell_t& cell = block->cells[c];
            if ((cell.state.load(std::memory_order_relaxed) & kMovedBit) == 0) {
                destroy_cell(cell);
                continue;
            }
            for (uint32_t k = 0; k < 4; ++k) {
                destroy_cell(next->cells[c + k * block->cell_count]);
            }
        }
        for (block_hdr_t* each : {block, next}) {
            if (each != nullptr) {
                if (block_hdr_t* prepared = each->prepared.load(std::memory_order_relaxed)) {
                    std::free(prepared->raw);
                }
            }
        }
        if (next != nullptr) {
            std::free(next->raw);
        }
        std::free(block->raw);
    }

    static void destroy_cell(cell_t& cell) noexcept {
        const uint32_t count = cell.state.load(std::memory_order_relaxed) & kCountMask;
        for (uint32_t i = 0; i < count; ++i) {
            destroy_entry(cell.keys[i], cell.values[i]);
        }
        for (item_t* item = cell.overflow.load(std::memory_order_relaxed); item != nullptr;
             item = item->next.load(std::memory_order_relaxed)) {
            destroy_entry(item->key, item->value);
        }
    }

    static void destroy_entry(std::atomic<const char*>& key, std::atomic<V>& value) noexcept {
        std::free(const_cast<char*>(key.load(std::memory_order_relaxed)));
        Traits::destroy(value.load(std::memory_order_relaxed));
    }

    std::atomic<block_hdr_t*> m_block;
    std::atomic<uint32_t> m_growing{0};
};

}  // namespace rl
