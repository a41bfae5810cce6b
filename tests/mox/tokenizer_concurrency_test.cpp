#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "MoxTestSupport.h"
#include "protocol/mox/InstrumentsParser.h"
#include "protocol/mox/ResultSetTokenizer.h"
#include "protocol/mox/TableParsers.h"

// One response text is lent to several listeners and readers on several threads at once: their
// walks over it all see the whole text, and none of them changes it. And instruments replaced by
// a parse while other threads read them.

namespace {

using mox_test::line;
using mox_test::reply;

// Joins what it is told back into lines of ';'-ended fields.
class Joiner : public ITokenizerCallback {
public:
    using ITokenizerCallback::onLineBegin;
    using ITokenizerCallback::onLineEnd;
    bool onTokenizeBegin() override { return true; }
    void onTokenizeEnd() override { text += "|end"; }
    bool onLineBegin(int) override { return true; }
    bool onLineEnd(int) override {
        text += '\n';
        return true;
    }
    bool onNextField(int, int, const char* field) override {
        text += field;
        text += ';';
        return true;
    }
    std::string text;
};

}  // namespace

TEST(ResultSetTokenizerConcurrency, ManyWalksOverOneTextAtOnce) {
    std::vector<std::string> rows;
    for (int i = 0; i < 300; ++i) {
        rows.push_back(line({{0, "O" + std::to_string(i)}, {4, mox_test::kStamp}, {7, "1.25"},
                             {14, std::to_string(1000 + i)}},
                            59));
    }
    const std::string shared = reply(rows);
    const std::string original = shared;
    Joiner expected;
    CResultSetTokenizer(shared.c_str()).tokenize(&expected);

    constexpr int kThreads = 8;
    constexpr int kWalks = 40;
    std::vector<std::string> joined(kThreads);
    std::vector<size_t> orders(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int walk = 0; walk < kWalks; ++walk) {
                Joiner joiner;
                CResultSetTokenizer(shared.c_str()).tokenize(&joiner);
                if (joiner.text != expected.text) {
                    joined[t] = joiner.text;
                    return;
                }
                velqor2::mox::TableRowList<OrderRow> reader;
                OrdersParser parser(&reader, nullptr, NoTables);
                CResultSetTokenizer(shared.c_str()).tokenize(&parser);
                orders[t] = reader.size();
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(joined[t], "") << "thread " << t << " saw another text";
        EXPECT_EQ(orders[t], rows.size());
    }
    EXPECT_EQ(shared, original);
}

// The permission checker and the trading settings read instruments on other threads while a
// later instruments reply replaces them: a reader keeps a whole record.
TEST(InstrumentsParserConcurrency, ReplacingInstrumentsWhileTheyAreRead) {
    RefPtr<InstrumentsTable> table = RefPtr<InstrumentsTable>::adopt(new InstrumentsTable());
    auto replyOf = [](int version) {
        const std::string v = std::to_string(version);
        return reply({line({{0, "1"}, {9, "EUR/USD"}, {12, v}, {13, v}, {26, "81,Y"}}, 41)});
    };
    {
        InstrumentsParser parser(table.get(), nullptr, NoTables);
        CResultSetTokenizer(replyOf(0).c_str()).tokenize(&parser);
    }
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            while (!done.load()) {
                const InstrumentsTable::InstrumentPtr instrument = table->find("1");
                if (!instrument || instrument->Symbol != "EUR/USD" ||
                    static_cast<double>(instrument->Digits) != instrument->PointSize) {
                    torn++;
                }
            }
        });
    }
    for (int version = 1; version <= 300; ++version) {
        InstrumentsParser parser(table.get(), nullptr, NoTables);
        CResultSetTokenizer(replyOf(version).c_str()).tokenize(&parser);
    }
    done = true;
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(table->find("1")->Digits, 300);
}
