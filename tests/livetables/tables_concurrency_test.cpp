/*
 * Runs several threads against shared tables and checks results that must hold for any scheduling.
 * Threads overlap by starting at a latch or by looping until a flag or counter is reached.
 * Mistakes they notice go into an atomic counter that is asserted after the join. Writers either
 * keep to their own ids or give related fields matching values, so final contents are predictable
 * and a mixed record can be detected. The first test instead forces one exact interleaving with
 * two promises, and the last checks that calls to a session stop once its link is cleared.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "TablesTestSupport.h"
#include "session/rules/InstrumentPermissions.h"

// The live tables, the instruments and account-properties tables and the session link under
// several threads at once. Final states are checked after the threads join; what would be a data
// race or a use after free shows under the sanitizers.

namespace {

using livetables_test::FakeSession;
using livetables_test::offerRow;
using livetables_test::RecordingListener;

// Upper limit for a wait on a future before its assertion fails. A normal run goes on as soon as
// the promise is set.
constexpr auto kDeadline = std::chrono::seconds(30);

// The order is forced: the writer enters the callback and signals entered, the main thread
// unsubscribes and releases, then proceed lets the callback finish. Without the handshake the
// release would rarely fall inside the call.
TEST(TablesConcurrency, AListenerUnsubscribedWhileItIsCalledLivesUntilTheCallReturns) {
    auto table = RefPtr<OffersTable>::adopt(new OffersTable(nullptr));
    auto* listener = new RecordingListener("late");
    table->subscribeUpdate(Insert, listener);
    std::promise<void> entered;
    std::promise<void> proceed;
    std::shared_future<void> go = proceed.get_future().share();
    std::atomic<int> refsDuringCall{-1};
    listener->onCall = [&](const char*) {
        // A promise can be set only once, so a second call of this listener would throw here. The
        // insert of "A" is the one call expected.
        entered.set_value();
        ASSERT_EQ(go.wait_for(kDeadline), std::future_status::ready);
        refsDuringCall = listener->refs();
    };
    std::thread writer([&] { table->rows().insert_or_update("A", offerRow("A")); });
    ASSERT_EQ(entered.get_future().wait_for(kDeadline), std::future_status::ready);
    // The application unsubscribes and lets go while the writer's firing is inside the call.
    table->unsubscribeUpdate(Insert, listener);
    listener->release();
    EXPECT_GE(listener->refs(), 1);  // the firing still holds it
    proceed.set_value();
    writer.join();
    EXPECT_GE(refsDuringCall.load(), 1);
    // The count reaches 0 without the listener deleting itself, so its counters and log can still
    // be read, and the test deletes it at the end.
    EXPECT_EQ(listener->refs(), 0);
    EXPECT_EQ(listener->callsAfterRelease(), 0);
    table->rows().insert_or_update("B", offerRow("B"));  // not called any more
    EXPECT_EQ(listener->log(), std::vector<std::string>{"late added A"});
    delete listener;
}

// Each writer owns the ids "W<writer>-<n>", so no two writers touch the same row and the outcome
// does not depend on their order. The round number serves as the bid, which tells readers and the
// final check which version they see.
TEST(TablesConcurrency, ReadersAndWritersOfATableOnEightThreads) {
    constexpr int kWriters = 4;
    constexpr int kReaders = 4;
    constexpr int kRowsPerWriter = 400;
    constexpr int kRounds = 3;
    auto table = RefPtr<OffersTable>::adopt(new OffersTable(nullptr));
    // One object is subscribed for three event types and is called from several writer threads,
    // hence the atomic counts.
    struct Counter final : TThreadSafeAddRefImpl<IZelTableListener> {
        void onAdded(const char*, IZelRow*) override { added++; }
        void onChanged(const char*, IZelRow*) override { changed++; }
        void onDeleted(const char*, IZelRow*) override { deleted++; }
        void onStatusChanged(ZelTableStatus) override {}
        void onEachRow(const char*, IZelRow*) override {}
        std::atomic<int> added{0}, changed{0}, deleted{0};
    };
    auto counter = RefPtr<Counter>::adopt(new Counter());
    for (ZelTableUpdateType type : {Insert, Update, Delete}) {
        table->subscribeUpdate(type, counter.get());
    }
    auto id = [](int writer, int n) { return "W" + std::to_string(writer) + "-" + std::to_string(n); };
    std::atomic<int> wrong{0};
    std::atomic<int> writersDone{0};
    // The count must equal the number of threads that arrive, here 8. With fewer arrivals they
    // would all wait forever.
    std::latch start(kWriters + kReaders);
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
        threads.emplace_back([&, w] {
            start.arrive_and_wait();
            for (int round = 1; round <= kRounds; ++round) {
                for (int n = 0; n < kRowsPerWriter; ++n) {
                    OfferRow* row = offerRow(id(w, n), round);
                    // The first round inserts the row and later rounds must find it. The table
                    // takes over the row when it accepts it, so a failed update leaves this thread
                    // to release it and counts as an error.
                    if (round == 1) {
                        table->rows().insert_or_update(row->getOfferID(), row);
                    } else if (!table->update(row)) {
                        row->release();  // not adopted: the caller's to release
                        wrong++;
                    }
                }
            }
            // Removal starts only after this writer's last round, so its own updates never miss a
            // row. Every fourth row goes, 100 of 400 per writer.
            for (int n = 0; n < kRowsPerWriter; n += 4) {
                table->rows().remove(id(w, n).c_str());
            }
            writersDone++;
        });
    }
    for (int r = 0; r < kReaders; ++r) {
        threads.emplace_back([&, r] {
            start.arrive_and_wait();
            int n = r;
            while (writersDone.load() < kWriters) {
                // Spreads the lookups over the ids without a random generator. Reader 0 goes from
                // 0 to 7 and then to 224, where it looks for "W0-224" and, as 224 is a multiple of
                // 16, also iterates.
                n = (n * 31 + 7) % kRowsPerWriter;
                const std::string wanted = id(n % kWriters, n);
                IZelOfferTableRow* row = nullptr;
                // A row may be missing because it is not yet inserted or already removed, so a
                // miss is no error. A row that is found must carry the requested id and a bid from
                // 1 to 3, and the reader has to release it.
                if (table->findRow(wanted.c_str(), row)) {
                    if (wanted != row->getOfferID() || row->getBid() < 1 || row->getBid() > kRounds) {
                        wrong++;
                    }
                    row->release();
                }
                if (n % 16 == 0) {
                    IZelTableIterator it;
                    for (int steps = 0; steps < 100 && table->getNextRow(it, row); ++steps) {
                        if (row->getOfferID()[0] != 'W') {
                            wrong++;
                        }
                        row->release();
                    }
                    // The results are ignored: rows come and go, so which row has a given index,
                    // or whether one has it, cannot be predicted here.
                    table->getCell(n % 50, OfferColumn::Bid);
                    table->isCellChanged(n % 50, OfferColumn::Bid);
                    table->size();
                }
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    std::set<std::string> expected;
    for (int w = 0; w < kWriters; ++w) {
        for (int n = 0; n < kRowsPerWriter; ++n) {
            if (n % 4 != 0) {
                expected.insert(id(w, n));
            }
        }
    }
    std::set<std::string> present;
    IZelTableIterator it;
    IZelOfferTableRow* row = nullptr;
    while (table->getNextRow(it, row)) {
        present.insert(row->getOfferID());
        EXPECT_DOUBLE_EQ(row->getBid(), kRounds);
        row->release();
    }
    EXPECT_EQ(present, expected);
    // Of 1600 rows added 400 are deleted, leaving 1200. Updates come from rounds 2 and 3 only: 4 *
    // 400 * 2 = 3200.
    EXPECT_EQ(counter->added.load() - counter->deleted.load(), static_cast<int>(expected.size()));
    EXPECT_EQ(counter->changed.load(), kWriters * kRowsPerWriter * (kRounds - 1));
    table.reset();  // gives the counter its references back
    // addRef() returns the new count, so 2 means that only the test's own reference was left after
    // the table had gone. The release below undoes this probe.
    EXPECT_EQ(counter->addRef(), 2);
    counter->release();
}

// All threads first request every permission set at once, racing to build it. Then threads 0 and 1
// replace records while the other six read them by symbol.
TEST(TablesConcurrency, InstrumentsReplacedWhileReadAndPermissionSetsBuiltOnce) {
    constexpr int kThreads = 8;
    constexpr int kInstruments = 50;
    constexpr int kReplacements = 200;
    auto table = RefPtr<InstrumentsTable>::adopt(new InstrumentsTable());
    auto make = [](int n, int version) {
        auto record = std::make_unique<Instrument>();
        record->OfferID = std::to_string(n);
        record->Symbol = "SYM" + std::to_string(n);
        record->Permissions = "81,Y";
        record->TradingStatus = "O";
        record->Digits = version;
        // All 40 characters are the same letter, chosen by version: 27 gives 'b'. Differing first
        // and last characters would reveal text mixed from two versions.
        record->ExtraText = std::string(40, static_cast<char>('a' + version % 26));
        return record;
    };
    for (int n = 0; n < kInstruments; ++n) {
        table->add(make(n, 0));
    }
    // Sized in advance so that each thread appends only to its own inner vector and needs no lock.
    std::vector<std::vector<const PermissionSet*>> sets(kThreads);
    std::atomic<int> wrong{0};
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            auto permissions = RefPtr<InstrumentPermissions>::adopt(new InstrumentPermissions(table.share()));
            start.arrive_and_wait();
            for (int n = 0; n < kInstruments; ++n) {
                sets[t].push_back(table->findPermissionSet(std::to_string(n).c_str()));
                // Every version of a record has "81,Y" and status "O", so the answer must be
                // Enabled even if another thread is already replacing records.
                if (permissions->getPermissionStatus(n, 81) != IPermissionSet::Enabled) {
                    wrong++;
                }
            }
            for (int i = 0; i < kReplacements; ++i) {
                // 7 and 50 share no factor, so the 200 steps pass over each of the 50 instruments
                // four times. Adding t shifts the threads against each other.
                const int n = (i * 7 + t) % kInstruments;
                if (t < 2) {
                    table->add(make(n, i));
                } else {
                    auto record = table->findByInstrument(("SYM" + std::to_string(n)).c_str());
                    // A record is read whole while others replace it.
                    if (!record || record->OfferID != std::to_string(n) ||
                        record->ExtraText.size() != 40 ||
                        record->ExtraText[39] != record->ExtraText[0]) {
                        wrong++;
                    }
                }
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    for (int n = 0; n < kInstruments; ++n) {
        const PermissionSet* set = table->findPermissionSet(std::to_string(n).c_str());
        ASSERT_NE(set, nullptr);
        for (int t = 0; t < kThreads; ++t) {
            // The sets were appended in instrument order, so index n is the same instrument for
            // every thread. Equal pointers show that racing first requests did not build separate
            // sets.
            EXPECT_EQ(sets[t][n], set) << "one set per instrument";
        }
    }
    EXPECT_EQ(table->size(), static_cast<unsigned>(kInstruments));
}

// Both margins of a record get the same number, so unequal values would mean a reader saw a record
// partly written. A null result is accepted, because a reader may ask for a pair before it is
// first added.
TEST(TablesConcurrency, AccountPropertiesReplacedWhileRead) {
    auto table = RefPtr<AccountsPropertiesTable>::adopt(new AccountsPropertiesTable());
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) {
            auto record = std::make_unique<AccountProperties>();
            record->LevarageProfileID = "P" + std::to_string(i % 3);
            record->OfferID = std::to_string(i % 10);
            record->Margin1 = i;
            record->Margin2 = i;
            table->add(std::move(record));
        }
        done = true;
    });
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r) {
        readers.emplace_back([&, r] {
            for (int i = r; !done.load(); ++i) {
                auto record = table->find(("P" + std::to_string(i % 3)).c_str(),
                                          std::to_string(i % 10).c_str());
                if (record && record->Margin1 != record->Margin2) {
                    wrong++;
                }
            }
        });
    }
    writer.join();
    for (std::thread& t : readers) {
        t.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    // This pair is written for i = 19, 49 and so on in steps of 30 up to 1999, and the last add
    // must win.
    EXPECT_DOUBLE_EQ(table->find("P1", "9")->Margin1, 1999);  // the last of 1999 % 3, 1999 % 10
}

// Reading the call count after setSession(nullptr) returns includes calls made during the
// clearing. A higher count later would mean that a refresh still reached the session through the
// old link.
TEST(TablesConcurrency, NothingUsesTheSessionOnceItsLinkIsCleared) {
    auto manager = RefPtr<TablesManager>::adopt(new TablesManager());
    FakeSession session(manager.get());
    manager->setSession(&session);
    manager->setTableManagerMode(TablesOnly);
    constexpr int kThreads = 4;
    std::atomic<int> refreshes{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Two threads refresh offers and two refresh trades. Each holds its own table
            // reference, so its table stays alive until the thread ends.
            auto table = RefPtr<IZelTable>::adopt(manager->getTable(t % 2 ? Offers : Trades));
            while (!stop.load()) {
                table->refresh();
                refreshes++;
            }
        });
    }
    // Waits until refreshes are really running, so that the link is cleared while threads are
    // using it and not before they start.
    while (refreshes.load() < 200) {
        std::this_thread::yield();
    }
    manager->setSession(nullptr);
    const int callsWhenCleared = session.calls.load();
    // Lets the total reach 400 before stopping, so that refreshes continue past the clearing and a
    // late call has a chance to show up in the count.
    while (refreshes.load() < 400) {
        std::this_thread::yield();
    }
    stop = true;
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(session.calls.load(), callsWhenCleared);
    // Destroying the manager must not call the session either. The reset happens while session
    // still exists, so its counter can be compared once more.
    manager.reset();
    EXPECT_EQ(session.calls.load(), callsWhenCleared);
}

}  // namespace
