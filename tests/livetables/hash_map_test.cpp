#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "MapTestSupport.h"

// The concurrent string-keyed hash map on one thread: its fixed figures (hash, cells, growth),
// every operation, the events with their arguments, and the references it takes and gives back.

namespace {

using livetables_test::Counted;
using livetables_test::CountedMap;
using livetables_test::keysInOneCell;

// Records the map's events as text: "added k=1", "changed k=2<1", "deleted k=1", "each k=1".
struct Recorder {
    explicit Recorder(CountedMap& map) {
        map.added_event.connectCallable(scope, [this](const char* k, Counted* v) {
            log.push_back("added " + std::string(k) + "=" + std::to_string(v->id));
        });
        map.changed_event.connectCallable(scope, [this](const char* k, Counted* v, Counted* old) {
            log.push_back("changed " + std::string(k) + "=" + std::to_string(v->id) + "<" +
                          std::to_string(old->id));
        });
        map.deleted_event.connectCallable(scope, [this](const char* k, Counted* v) {
            log.push_back("deleted " + std::string(k) + "=" + std::to_string(v->id));
        });
        map.each_row_event.connectCallable(scope, [this](const char* k, Counted* v) {
            log.push_back("each " + std::string(k) + "=" + std::to_string(v->id));
        });
    }
    Cpp::ConnectionScope scope;
    std::vector<std::string> log;
};

std::vector<std::string> walk(CountedMap& map) {
    std::vector<std::string> keys;
    rl::iterator_t it;
    const char* key = nullptr;
    Counted* value = nullptr;
    while (map.get_next_row(key, value, it)) {
        keys.push_back(key);
        value->release();
    }
    return keys;
}

TEST(HashMapFigures, HashOfGivenKeysAndTheirCells) {
    EXPECT_EQ(rl::string_hash(""), 0u);
    EXPECT_EQ(rl::string_hash("a"), 0x9E377A1Au);
    EXPECT_EQ(rl::string_hash("abc"), 0xFB515711u);
    // Bytes are taken as signed: 0xE9 adds -23, not 233.
    const uint32_t signedByte = 0u ^ (static_cast<uint32_t>(-23) + 0x9E3779B9u);
    EXPECT_EQ(rl::string_hash("\xE9"), signedByte);

    CountedMap map;
    EXPECT_EQ(map.cell_count(), 256u);
    EXPECT_EQ(map.item_count(), 20u);
    EXPECT_EQ(map.cell_of(""), 0u);
    EXPECT_EQ(map.cell_of("a"), 0x1Au);
    EXPECT_EQ(map.cell_of("abc"), 0x11u);
}

TEST(HashMapFigures, GrowsFourfoldOnTheInsertThatFindsNoOverflowItem) {
    // Keys are inserted in order; the insert that needs a 21st overflow item (none left in two
    // passes over the two chunks) grows the map to 1024 cells with 80 items, and succeeds.
    std::vector<std::string> keys;
    std::vector<int> perCell(256, 0);
    int overflowUsed = 0;
    std::size_t growingInsert = 0;
    for (int n = 0; growingInsert == 0; ++n) {
        keys.push_back("row-" + std::to_string(n));
        if (++perCell[rl::string_hash(keys.back().c_str()) & 255u] > 3 && ++overflowUsed == 21) {
            growingInsert = keys.size() - 1;
        }
    }
    std::vector<Counted> values(keys.size());
    CountedMap map;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ASSERT_EQ(map.cell_count(), i <= growingInsert ? 256u : 1024u) << "before insert " << i;
        ASSERT_TRUE(map.insert_or_update(keys[i].c_str(), &values[i]));
    }
    EXPECT_EQ(map.cell_count(), 1024u);
    EXPECT_EQ(map.item_count(), 80u);
    EXPECT_EQ(map.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        Counted* found = nullptr;
        ASSERT_TRUE(map.find(keys[i].c_str(), found)) << keys[i];
        EXPECT_EQ(found, &values[i]);
        found->release();
    }
}

TEST(HashMapFigures, CellsMoveIntoTheLargerBlockAFewAtATime) {
    // Growth links a larger block and moves cells into it with later writes: caught halfway,
    // every entry is found, a walk yields each entry once, in the larger block's cell order,
    // removals and replacements land where the entry lives, and destroying the map releases
    // every value once, wherever it sits.
    std::deque<Counted> values;
    std::vector<std::string> keys;
    Counted replacement(-1);
    {
        CountedMap map;
        // The growth from 4096 cells to 16384 (the write that starts it moves 2048 cells).
        for (int n = 0; !(map.growing() && map.cell_count() == 16384); ++n) {
            keys.push_back("row-" + std::to_string(n));
            ASSERT_TRUE(map.insert_or_update(keys.back().c_str(), &values.emplace_back(n)));
        }
        // A few more writes move a few batches, not all 4096 cells.
        for (int n = 0; n < 3; ++n) {
            keys.push_back("more-" + std::to_string(n));
            ASSERT_TRUE(map.insert_or_update(keys.back().c_str(), &values.emplace_back(int(keys.size()))));
        }
        ASSERT_TRUE(map.growing());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            Counted* found = nullptr;
            ASSERT_TRUE(map.find(keys[i].c_str(), found)) << keys[i];
            EXPECT_EQ(found, &values[i]);
            found->release();
        }
        const std::vector<std::string> order = walk(map);
        EXPECT_EQ(order.size(), keys.size());
        EXPECT_EQ(std::set<std::string>(order.begin(), order.end()).size(), keys.size());
        EXPECT_EQ(map.size(), keys.size());
        for (std::size_t i = 1; i < order.size(); ++i) {
            ASSERT_LE(map.cell_of(order[i - 1].c_str()), map.cell_of(order[i].c_str()));
        }
        const char* key = nullptr;
        Counted* value = nullptr;
        ASSERT_TRUE(map.get_row(static_cast<unsigned>(keys.size()), key, value));
        EXPECT_EQ(key, order.back());
        value->release();

        EXPECT_FALSE(map.insert_or_update(keys[0].c_str(), &replacement));
        EXPECT_EQ(values[0].refs, 0);
        EXPECT_TRUE(map.remove(keys[1].c_str()));
        EXPECT_EQ(values[1].refs, 0);
        Counted* found = nullptr;
        ASSERT_TRUE(map.find(keys[0].c_str(), found));
        EXPECT_EQ(found, &replacement);
        found->release();
        EXPECT_FALSE(map.find(keys[1].c_str(), found));
        EXPECT_EQ(map.size(), keys.size() - 1);
        for (std::size_t i = 2; i < values.size(); ++i) {
            EXPECT_EQ(values[i].refs, 1) << i;
        }
        ASSERT_TRUE(map.growing());
    }
    EXPECT_EQ(replacement.refs, 0);
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(values[i].refs, 0) << i;
    }

    // A small map moves at once; a larger one is left alone, and writes finish the move: the
    // larger block becomes the only one.
    std::deque<Counted> more;
    CountedMap map;
    int n = 0;
    for (; map.cell_count() < 1024; ++n) {
        map.insert_or_update(("k" + std::to_string(n)).c_str(), &more.emplace_back(n));
    }
    EXPECT_FALSE(map.growing());
    for (; !(map.growing() && map.cell_count() == 16384); ++n) {
        map.insert_or_update(("k" + std::to_string(n)).c_str(), &more.emplace_back(n));
    }
    for (; map.growing(); ++n) {
        map.insert_or_update(("k" + std::to_string(n)).c_str(), &more.emplace_back(n));
    }
    EXPECT_EQ(map.cell_count(), 16384u);
    EXPECT_EQ(map.size(), more.size());
}

TEST(HashMap, InsertFindUpdateRemoveAndTheirEvents) {
    Counted one(1), two(2), three(3);
    {
        CountedMap map;
        Recorder events(map);
        EXPECT_TRUE(map.insert_or_update("x", &one));
        EXPECT_FALSE(map.insert_or_update("x", &two));  // replaces; the old value loses the map's
        EXPECT_EQ(one.refs, 0);
        EXPECT_EQ(two.refs, 1);

        Counted* found = nullptr;
        ASSERT_TRUE(map.find("x", found));
        EXPECT_EQ(found, &two);
        EXPECT_EQ(two.refs, 2);  // the reader's reference
        two.release();
        EXPECT_FALSE(map.find("y", found));
        EXPECT_FALSE(map.find(nullptr, found));

        EXPECT_FALSE(map.insert("x", &three));  // present: nothing changes, value not taken
        EXPECT_EQ(three.refs, 1);
        EXPECT_TRUE(map.insert("", &three));  // the empty key is a key like any other
        ASSERT_TRUE(map.find("", found));
        found->release();

        EXPECT_TRUE(map.remove("x"));
        EXPECT_EQ(two.refs, 0);
        EXPECT_FALSE(map.remove("x"));
        EXPECT_FALSE(map.remove(nullptr));
        EXPECT_FALSE(map.insert_or_update(nullptr, &one));
        EXPECT_EQ(map.size(), 1u);
        EXPECT_EQ(events.log, (std::vector<std::string>{"added x=1", "changed x=2<1", "added =3",
                                                        "deleted x=2"}));
        events.log.clear();
        map.fire_each_row();
        EXPECT_EQ(events.log, std::vector<std::string>{"each =3"});
        EXPECT_EQ(three.refs, 1);  // fire_each_row gave its reference back
    }
    EXPECT_EQ(three.refs, 0);  // destroying the map released what it held, firing nothing
}

TEST(HashMap, InsertOfAPresentKeyChangesNoVersion) {
    Counted first(1), second(2);
    CountedMap map;
    Recorder events(map);
    ASSERT_TRUE(map.insert("key", &first));
    // The state word as a writer locks it (its version included).
    auto lockedState = [&map] {
        Counted* held = nullptr;
        CountedMap::handle_t handle;
        EXPECT_TRUE(map.find_and_lock("key", held, handle));
        held->release();
        const uint32_t state = handle.locked_state;
        map.unlock_locked(handle);
        return state;
    };
    const uint32_t before = lockedState();
    EXPECT_FALSE(map.insert("key", &second));
    EXPECT_EQ(lockedState(), before);
    EXPECT_EQ(second.refs, 1);
    Counted third(3);
    EXPECT_FALSE(map.insert_or_update("key", &third));
    EXPECT_EQ(lockedState(), before + 256);  // one version step
    EXPECT_EQ(events.log, (std::vector<std::string>{"added key=1", "changed key=3<1"}));
    map.remove("key");
}

TEST(HashMap, OverflowOrderAndRemovalFromAFullCell) {
    const std::vector<std::string> keys = keysInOneCell(5);
    std::deque<Counted> values;
    for (int i = 0; i < 5; ++i) {
        values.emplace_back(i);
    }
    CountedMap map;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(map.insert_or_update(keys[i].c_str(), &values[i]));
    }
    // Inline slots first, then the overflow items newest first.
    EXPECT_EQ(walk(map), (std::vector<std::string>{keys[0], keys[1], keys[2], keys[4], keys[3]}));

    Recorder events(map);
    // Removing slot 0 of a full cell moves the first overflow item (the newest) into it.
    ASSERT_TRUE(map.remove(keys[0].c_str()));
    EXPECT_EQ(events.log, std::vector<std::string>{"deleted " + keys[0] + "=0"});
    EXPECT_EQ(values[0].refs, 0);
    EXPECT_EQ(walk(map), (std::vector<std::string>{keys[4], keys[1], keys[2], keys[3]}));
    // Removing an overflow item unlinks it.
    ASSERT_TRUE(map.remove(keys[3].c_str()));
    EXPECT_EQ(walk(map), (std::vector<std::string>{keys[4], keys[1], keys[2]}));
    for (int i : {1, 2, 4}) {
        Counted* found = nullptr;
        ASSERT_TRUE(map.find(keys[i].c_str(), found));
        EXPECT_EQ(found, &values[i]);
        found->release();
    }
    // The items came back: the cell takes two overflow entries again.
    ASSERT_TRUE(map.insert(keys[0].c_str(), &values[0]));
    values[0].refs = 1;
    ASSERT_TRUE(map.insert(keys[3].c_str(), &values[3]));
    EXPECT_EQ(map.size(), 5u);
}

TEST(HashMap, RemoveReportsTheRemovedEntryNotTheOneMovedIntoItsSlot) {
    // Slot 0 of a cell of two entries: slot 1 moves into slot 0. The deleted event carries the
    // removed key and value, the key text it was given stays readable during the event, and the
    // moved entry keeps its own key (its copy is not the one freed).
    const std::vector<std::string> keys = keysInOneCell(2);
    Counted first(1), second(2);
    CountedMap map;
    ASSERT_TRUE(map.insert_or_update(keys[0].c_str(), &first));
    ASSERT_TRUE(map.insert_or_update(keys[1].c_str(), &second));
    std::string deletedKey;
    int deletedValue = -1;
    Cpp::ConnectionScope scope;
    map.deleted_event.connectCallable(scope, [&](const char* k, Counted* v) {
        deletedKey = k;
        deletedValue = v->id;
    });
    ASSERT_TRUE(map.remove(keys[0].c_str()));
    EXPECT_EQ(deletedKey, keys[0]);
    EXPECT_EQ(deletedValue, 1);
    EXPECT_EQ(first.refs, 0);
    EXPECT_EQ(walk(map), std::vector<std::string>{keys[1]});
    Counted* found = nullptr;
    ASSERT_TRUE(map.find(keys[1].c_str(), found));
    EXPECT_EQ(found, &second);
    found->release();
    EXPECT_FALSE(map.find(keys[0].c_str(), found));

    // The same with overflow: slot 1 of a full cell takes the first overflow item.
    const std::vector<std::string> more = keysInOneCell(4);
    std::deque<Counted> values;
    for (int i = 0; i < 4; ++i) {
        values.emplace_back(10 + i);
    }
    CountedMap full;
    for (int i = 0; i < 4; ++i) {
        full.insert_or_update(more[i].c_str(), &values[i]);
    }
    full.deleted_event.connectCallable(scope, [&](const char* k, Counted* v) {
        deletedKey = k;
        deletedValue = v->id;
    });
    ASSERT_TRUE(full.remove(more[1].c_str()));
    EXPECT_EQ(deletedKey, more[1]);
    EXPECT_EQ(deletedValue, 11);
    EXPECT_EQ(walk(full), (std::vector<std::string>{more[0], more[3], more[2]}));
}

TEST(HashMap, PositionsAndTheCursor) {
    const std::vector<std::string> keys = {"a", "b", "c"};
    std::vector<Counted> values(3);
    CountedMap map;
    const char* key = nullptr;
    Counted* value = nullptr;
    rl::iterator_t it;
    EXPECT_FALSE(map.get_row(1, key, value));
    EXPECT_FALSE(map.get_next_row(key, value, it));
    for (int i = 0; i < 3; ++i) {
        map.insert_or_update(keys[i].c_str(), &values[i]);
    }
    const std::vector<std::string> order = walk(map);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_FALSE(map.get_row(0, key, value));
    for (unsigned p = 1; p <= 3; ++p) {
        ASSERT_TRUE(map.get_row(p, key, value));
        EXPECT_EQ(key, order[p - 1]);
        value->release();
    }
    EXPECT_FALSE(map.get_row(4, key, value));
    EXPECT_FALSE(map.get_row(UINT_MAX, key, value));

    // Past the end the cursor starts over.
    for (int round = 0; round < 2; ++round) {
        std::vector<std::string> seen;
        while (map.get_next_row(key, value, it)) {
            seen.push_back(key);
            value->release();
        }
        EXPECT_EQ(seen, order);
        EXPECT_EQ(it.cell_index, 0u);
        EXPECT_EQ(it.item, nullptr);
    }
    for (Counted& v : values) {
        EXPECT_EQ(v.refs, 1);
    }
}

TEST(HashMap, ACursorWhoseItemWasRemovedContinuesWithTheNextCell) {
    const std::vector<std::string> keys = keysInOneCell(5);
    std::vector<Counted> values(5);
    Counted other;
    CountedMap map;
    for (int i = 0; i < 5; ++i) {
        map.insert_or_update(keys[i].c_str(), &values[i]);
    }
    const char* later = "zz-later";
    ASSERT_NE(map.cell_of(later), map.cell_of(keys[0].c_str()));
    map.insert_or_update(later, &other);
    rl::iterator_t it;
    const char* key = nullptr;
    Counted* value = nullptr;
    // Walk up to the first overflow item of the full cell (the newest, keys[4]).
    std::string last;
    while (last != keys[4] && map.get_next_row(key, value, it)) {
        last = key;
        value->release();
    }
    ASSERT_EQ(last, keys[4]);
    ASSERT_TRUE(map.remove(keys[4].c_str()));
    std::set<std::string> rest;
    while (map.get_next_row(key, value, it)) {
        rest.insert(key);
        value->release();
    }
    // keys[3] (after the removed item in that cell) is skipped; the walk goes on elsewhere.
    EXPECT_EQ(rest.count(keys[3]), 0u);
    if (map.cell_of(later) > map.cell_of(keys[0].c_str())) {
        EXPECT_EQ(rest.count(later), 1u);
    }
}

TEST(HashMap, FindAndLockCompletesWithANewValueOrWithout) {
    Counted one(1), two(2);
    CountedMap map;
    Recorder events(map);
    map.insert_or_update("row", &one);
    Counted* old = nullptr;
    CountedMap::handle_t handle;
    EXPECT_FALSE(map.find_and_lock("none", old, handle));
    ASSERT_TRUE(map.find_and_lock("row", old, handle));
    EXPECT_EQ(old, &one);
    EXPECT_EQ(one.refs, 2);
    old->release();
    map.unlock_locked(handle);
    ASSERT_TRUE(map.find_and_lock("row", old, handle));
    old->release();
    map.commit_locked(handle, &two);
    EXPECT_EQ(one.refs, 0);
    EXPECT_EQ(two.refs, 1);
    EXPECT_EQ(events.log, (std::vector<std::string>{"added row=1", "changed row=2<1"}));
    // The cell was unlocked: writers proceed.
    EXPECT_TRUE(map.remove("row"));
}

TEST(HashMap, AThrowingHandlerLeavesTheChangeMadeAndTheCellUnlocked) {
    Counted one(1), two(2);
    CountedMap map;
    Cpp::ConnectionScope scope;
    map.changed_event.connectCallable(scope, [](const char*, Counted*, Counted*) {
        throw std::runtime_error("listener");
    });
    map.insert_or_update("k", &one);
    EXPECT_THROW(map.insert_or_update("k", &two), std::runtime_error);
    EXPECT_EQ(one.refs, 0);  // the old value was let go all the same
    Counted* found = nullptr;
    ASSERT_TRUE(map.find("k", found));
    EXPECT_EQ(found, &two);
    found->release();
    EXPECT_TRUE(map.remove("k"));  // not left locked
}

TEST(HashMap, KeysAreCopied) {
    Counted v;
    CountedMap map;
    char buffer[32] = "temporary";
    map.insert_or_update(buffer, &v);
    std::strcpy(buffer, "overwritten");
    Counted* found = nullptr;
    ASSERT_TRUE(map.find("temporary", found));
    found->release();
    const char* key = nullptr;
    ASSERT_TRUE(map.get_row(1, key, found));
    EXPECT_STREQ(key, "temporary");
    EXPECT_NE(key, buffer);
    found->release();
}

TEST(HashMap, FindLentTakesNoReferenceAndItsHintFollowsEveryChange) {
    Counted one(1), two(2), three(3);
    std::deque<Counted> many;
    CountedMap map;
    const std::vector<std::string> keys = keysInOneCell(5);  // three inline slots, two overflow
    {
        rl::epoch::guard guard;  // lent values stay valid while it lasts
        rl::lent_hint hint;
        Counted* found = nullptr;
        ASSERT_TRUE(map.insert_or_update("x", &one));
        ASSERT_TRUE(map.find_lent("x", found, hint));
        EXPECT_EQ(found, &one);
        EXPECT_EQ(one.refs, 1);  // the map's only
        ASSERT_TRUE(map.find_lent("x", found, hint));  // answered from the hint
        EXPECT_EQ(found, &one);

        // A replacement moves the cell's version: the hint is not used, the new value is found.
        // The lent old value keeps the map's reference until the guard ends.
        EXPECT_FALSE(map.insert_or_update("x", &two));
        ASSERT_TRUE(map.find_lent("x", found, hint));
        EXPECT_EQ(found, &two);
        EXPECT_EQ(one.refs, 1);

        // Another key with the same hint, a removed key, a missing key.
        ASSERT_TRUE(map.insert_or_update("y", &three));
        ASSERT_TRUE(map.find_lent("y", found, hint));
        EXPECT_EQ(found, &three);
        ASSERT_TRUE(map.find_lent("x", found, hint));
        EXPECT_EQ(found, &two);
        EXPECT_TRUE(map.remove("x"));
        EXPECT_FALSE(map.find_lent("x", found, hint));
        EXPECT_FALSE(map.find_lent(nullptr, found, hint));

        // Overflow items of one cell, a removal that moves entries within it, and growth.
        for (std::size_t i = 0; i < keys.size(); ++i) {
            ASSERT_TRUE(map.insert_or_update(keys[i].c_str(), &many.emplace_back(10 + int(i))));
        }
        ASSERT_TRUE(map.find_lent(keys[4].c_str(), found, hint));
        EXPECT_EQ(found->id, 14);
        EXPECT_TRUE(map.remove(keys[0].c_str()));
        ASSERT_TRUE(map.find_lent(keys[4].c_str(), found, hint));
        EXPECT_EQ(found->id, 14);
        ASSERT_TRUE(map.find_lent("y", found, hint));
        for (int n = 0; n < 5000; ++n) {
            map.insert_or_update(("g" + std::to_string(n)).c_str(), &many.emplace_back(n));
        }
        ASSERT_TRUE(map.find_lent("y", found, hint));
        EXPECT_EQ(found, &three);
        ASSERT_TRUE(map.find_lent(keys[4].c_str(), found, hint));
        EXPECT_EQ(found->id, 14);
        EXPECT_EQ(three.refs, 1);
    }
    EXPECT_EQ(one.refs, 0);  // let go once the guard ended
    EXPECT_EQ(two.refs, 0);
}

}  // namespace
