/*
 * Checks the small pieces the messaging library is built on: timestamps in text form, exceptions,
 * null texts, locking, threads and the bundled zlib. The value tests turn an input into its result
 * and compare, with refused or null input giving an empty or zero result. The thread tests run a
 * Job, which notes what its run() saw in plain fields. Those fields may be read only after join().
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <zlib.h>

#include "kwire/Diagnostics.h"
#include "kwire/kwire.h"
#include "vexo/date.h"

TEST(CUTCTimestamp, ReadsItsOneTextFormAndNothingElse) {
    const double d20210305 = vexo::date::construct(2021, 3, 5, 7, 8, 9, 0);
    struct Case {
        const char* text;
        // As an OLE date; 0.0 means that the text is refused.
        double expected;
    } cases[] = {
        {"20210305-07:08:09", d20210305},
        {"20210305-07:08:09.250", vexo::date::construct(2021, 3, 5, 7, 8, 9, 250)},
        {"99991231-23:59:59", vexo::date::construct(9999, 12, 31, 23, 59, 59, 0)},
        {nullptr, 0.0},
        {"", 0.0},
        {"20210305", 0.0},                  // no time part
        {"20210305 07:08:09", 0.0},         // wrong separator
        {"2021-03-05T07:08:09", 0.0},       // another format
        {"20210305-07:08:09.25", 0.0},      // milliseconds need three digits
        {"20210305-07:08:09Z", 0.0},        // nothing may follow
        {"20211305-07:08:09", 0.0},         // month 13
        {"20210229-07:08:09", 0.0},         // no leap day in 2021
        {"20210305-24:00:00", 0.0},         // hour 24
        {"2021030a-07:08:09", 0.0},
        {"00990101-00:00:00", 0.0},         // before the first OLE year
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "null");
        EXPECT_DOUBLE_EQ(CUTCTimestamp(c.text).toVariantTime(), c.expected);
    }
}

TEST(CUTCTimestamp, WritesTheFormItReads) {
    // Goes from text to a double and back. The .999 must survive the rounding of the double, and a
    // text without milliseconds must come back without them. The last one lies just above 1.0, as
    // day 0 of the OLE scale is 30 December 1899.
    for (const char* text : {"20210305-07:08:09", "19991231-23:59:59.999", "18991231-00:00:01"}) {
        EXPECT_EQ(CUTCTimestamp(CUTCTimestamp(text).toVariantTime()).toString(), text);
    }
    EXPECT_EQ(CUTCTimestamp().toString(), "");
    EXPECT_FALSE(CUTCTimestamp("bad").isValid());
}

TEST(GenericException, CarriesItsTextAndIsCaughtAsAStandardException) {
    try {
        throw GenericException("The wrong system id is specified.");
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "The wrong system id is specified.");
        // The cast to a reference throws std::bad_cast if the caught object is of another type.
        EXPECT_STREQ(dynamic_cast<const GenericException&>(e).getText(), e.what());
    }
    EXPECT_STREQ(GenericException(static_cast<const char*>(nullptr)).getText(), "");
}

TEST(TradingSessionDesc, StoresNullTextsAsEmpty) {
    TradingSessionDesc desc(nullptr, "D1", nullptr, "demo", true);
    EXPECT_STREQ(desc.getID(), "");
    EXPECT_STREQ(desc.getSubID(), "D1");
    EXPECT_TRUE(desc.pinRequired());
    desc.setName(nullptr);
    EXPECT_STREQ(desc.getName(), "");
}

TEST(Mutex, IsReentrantAndExcludesOtherThreads) {
    threading::Mutex mutex;
    mutex.lock();
    mutex.lock();  // the holder may lock again
    // Starts as true so that only a failed tryLock() can make it false. The thread is joined in
    // the same statement, so reading the flag afterwards is no race.
    bool otherGotIt = true;
    std::thread([&] { otherGotIt = mutex.tryLock(); }).join();
    EXPECT_FALSE(otherGotIt);
    // Each lock() needs its own unlock(). If the mutex were still held after the second one, the
    // thread below would block and its join would hang.
    mutex.unlock();
    mutex.unlock();
    std::thread([&] {
        std::lock_guard<threading::Mutex> guard(mutex);
        otherGotIt = true;
    }).join();
    EXPECT_TRUE(otherGotIt);
}

namespace {

class Job : public threading::AThread {
public:
    // Joins here because run() writes the fields of this class, which are gone by the time a base
    // destructor runs.
    ~Job() override { join(); }
    void run(void* arg) override {
        ranOn = std::this_thread::get_id();
        sawArg = arg;
        wasCurrent = isCurrentThread();
        join();  // joining itself returns at once
        if (throwInside) {
            throw std::runtime_error("escapes run");
        }
    }
    std::thread::id ranOn;
    void* sawArg = nullptr;
    bool wasCurrent = false;
    bool throwInside = false;
};

// Deletes itself at the end of its own run, then reports that it did.
class SelfDeletingJob : public threading::AThread {
public:
    SelfDeletingJob(std::mutex& m, std::condition_variable& cv, bool& done)
        : m_mutex(m), m_cv(cv), m_done(done) {}
    void run(void*) override {
        // The members go with the object, so the references are copied to locals before the
        // delete. What they refer to belongs to the test and lives on.
        std::mutex& m = m_mutex;
        std::condition_variable& cv = m_cv;
        bool& done = m_done;
        delete this;
        std::lock_guard<std::mutex> lock(m);
        done = true;
        cv.notify_all();
    }

private:
    std::mutex& m_mutex;
    std::condition_variable& m_cv;
    bool& m_done;
};

}  // namespace

TEST(AThread, RunsTheBodyOnANewThreadAndJoins) {
    Job job;
    int arg = 0;
    ASSERT_TRUE(job.start(&arg));
    job.join();
    EXPECT_FALSE(job.isRunning());
    EXPECT_NE(job.ranOn, std::this_thread::get_id());
    EXPECT_EQ(job.sawArg, &arg);
    EXPECT_TRUE(job.wasCurrent);
    EXPECT_FALSE(job.isCurrentThread());
    job.join();  // a second join does nothing
    // Job's destructor joins this second run.
    EXPECT_TRUE(job.start());  // joined: may start again
}

TEST(AThread, RefusesASecondStartUntilJoined) {
    Job job;
    ASSERT_TRUE(job.start());
    // The body may already have finished by now; what blocks a new start is that nobody has joined
    // yet.
    EXPECT_FALSE(job.start());
    job.join();
    EXPECT_TRUE(job.start());
}

TEST(AThread, AnExceptionFromTheBodyIsContained) {
    Job job;
    job.throwInside = true;
    ASSERT_TRUE(job.start());
    // An exception that left the thread's top function would end the process, so getting past this
    // line shows that it was caught.
    job.join();
    EXPECT_FALSE(job.isRunning());
}

TEST(AThread, MayDeleteItselfAtTheEndOfItsRun) {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    // Not to be touched once started: the job may delete itself at any moment.
    auto* job = new SelfDeletingJob(m, cv, done);
    ASSERT_TRUE(job->start());
    std::unique_lock<std::mutex> lock(m);
    // The predicate covers a job that finished before the wait began. On a timeout the result is
    // false.
    EXPECT_TRUE(cv.wait_for(lock, kwire::kDefaultWait, [&] { return done; }));
}

// Users of the messaging library get zlib's inflate functions through it.
TEST(Zlib, ComesWithTheLibrary) {
    const char text[] = "0;deflated message text;0;deflated message text";
    // The largest size the packed data can need; compress() replaces it with the size really used.
    uLongf packedSize = compressBound(sizeof text);
    std::vector<Bytef> packed(packedSize);
    ASSERT_EQ(compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(text), sizeof text),
              Z_OK);
    std::vector<char> unpacked(sizeof text);
    // The size includes the terminating zero, so the unpacked bytes can be compared as a string.
    uLongf unpackedSize = sizeof text;
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(unpacked.data()), &unpackedSize, packed.data(),
                         packedSize),
              Z_OK);
    EXPECT_STREQ(unpacked.data(), text);
}
