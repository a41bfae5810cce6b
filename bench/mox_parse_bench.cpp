// Parse throughput of MOX result-set text, against the bound of only finding every ';' and line
// feed of the same bytes with memchr (the least any splitter of this text has to do), in one run:
//   - a trades refresh of 10,000 rows: the tokenizer alone, and the trades parser making reader
//     rows (with the rows released outside the timed part, and with their release timed too);
//   - a stream of pushed offer updates (a header and a few OFFER lines each): the offers parser
//     behind the update routing (tag, type, then the offer's columns), making reader rows as the
//     update processor does, and storing them in a live offers table.
// Compare the bytes-per-second figures of each group.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "protocol/mox/ResultSetTokenizer.h"
#include "protocol/mox/TableParsers.h"

namespace {

constexpr int kTradeRows = 10000;
constexpr int kOfferMessages = 1000;
constexpr int kOffersPerMessage = 4;
constexpr int kInstruments = 40;

std::string twoDigits(int n) {
    return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10);
}

const std::string& tradesRefresh() {
    static const std::string text = [] {
        std::string t = "0;\n";
        for (int i = 0; i < kTradeRows; ++i) {
            const std::string n = std::to_string(i);
            t += "T" + n + ";;;;A" + std::to_string(i % 7) + ";acct" + std::to_string(i % 7) + ";" +
                 std::to_string(1 + i % kInstruments) + ";-0.25;1.5;0312201215" +
                 twoDigits(i / 60 % 60) + twoDigits(i % 60) + ";1.2" + std::to_string(i % 1000) +
                 ";Q" + n + ";" + (i % 2 ? "B" : "S") + ";" + std::to_string(1000 * (1 + i % 50)) +
                 ";;;;;;;" + std::to_string(i % 300) + ";32;O" + n + ";R" + n + ";custom text;;;T" +
                 n + ";20120315;;;;[ZEL,C,13,zel2,4]\n";
        }
        return t;
    }();
    return text;
}

const std::vector<std::string>& offerUpdates() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> all;
        for (int m = 0; m < kOfferMessages; ++m) {
            std::string t = "O;03122012153045;\n";
            for (int k = 0; k < kOffersPerMessage; ++k) {
                const int id = 1 + (m * kOffersPerMessage + k) % kInstruments;
                t += "OFFER;U;" + std::to_string(id) + ";Q" + std::to_string(m) +
                     ";;;03122012153045;1.2" + std::to_string(m % 1000) + ";1.2" +
                     std::to_string(m % 1000 + 2) + ";;;;;;;T;T;1.3;1.1;" + std::to_string(m) +
                     "\n";
            }
            all.push_back(std::move(t));
        }
        return all;
    }();
    return texts;
}

size_t totalBytes(const std::vector<std::string>& texts) {
    size_t bytes = 0;
    for (const std::string& text : texts) {
        bytes += text.size();
    }
    return bytes;
}

// The bound: every ';' and every line feed found with memchr, nothing else.
size_t countSeparators(const std::string& text) {
    size_t count = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    for (char separator : {';', '\n'}) {
        for (const char* p = begin;; ++p, ++count) {
            p = static_cast<const char*>(std::memchr(p, separator, static_cast<size_t>(end - p)));
            if (p == nullptr) {
                break;
            }
        }
    }
    return count;
}

class NoOp final : public ITokenizerCallback {
public:
    using ITokenizerCallback::onLineBegin;
    using ITokenizerCallback::onLineEnd;
    bool onTokenizeBegin() override { return true; }
    void onTokenizeEnd() override {}
    bool onLineBegin(int) override { return true; }
    bool onLineEnd(int) override { return true; }
    bool onNextField(int, int, const char* text) override {
        benchmark::DoNotOptimize(text);
        return true;
    }
};

// The routing of a pushed update to the offers parser: OFFER lines only, tag and update type
// read, field c from 2 on handed over as column c - 2.
class OfferLineRouter final : public ITokenizerCallback {
public:
    using ITokenizerCallback::onLineBegin;
    using ITokenizerCallback::onLineEnd;
    explicit OfferLineRouter(OffersParser& parser) : m_parser(parser) {}
    bool onTokenizeBegin() override { return true; }
    void onTokenizeEnd() override {}
    bool onLineBegin(int) override {
        m_offer = false;
        return true;
    }
    bool onLineEnd(int line) override {
        if (m_offer) {
            m_parser.onLineEnd(line);
        }
        return true;
    }
    bool onNextField(int line, int field, const char* text) override {
        if (line == 0) {
            return true;
        }
        if (field == 0) {
            m_offer = std::strcmp(text, OffersParser::kTag) == 0;
            if (m_offer) {
                m_parser.onLineBegin(line);
            }
            return true;
        }
        return field < 2 || !m_offer || m_parser.onNextField(line, field - 2, text);
    }

private:
    OffersParser& m_parser;
    bool m_offer = false;
};

RefPtr<InstrumentsTable> instruments() {
    RefPtr<InstrumentsTable> table = RefPtr<InstrumentsTable>::adopt(new InstrumentsTable());
    for (int i = 1; i <= kInstruments; ++i) {
        auto record = std::make_unique<Instrument>();
        record->OfferID = std::to_string(i);
        record->Symbol = "SYM" + std::to_string(i);
        record->SellAdj = 0.0001;
        record->BuyAdj = 0.0002;
        table->add(std::move(record));
    }
    return table;
}

void BM_TradesRefresh_MemchrBound(benchmark::State& state) {
    const std::string& text = tradesRefresh();
    for (auto _ : state) {
        benchmark::DoNotOptimize(countSeparators(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_TradesRefresh_Tokenizer(benchmark::State& state) {
    const std::string& text = tradesRefresh();
    NoOp callback;
    for (auto _ : state) {
        CResultSetTokenizer(text.c_str()).tokenize(&callback);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The reply read into reader rows; the reader (and so its rows) is released outside the timed
// part: releasing rows is not reading them (the next series times both).
void BM_TradesRefresh_ParseReaderRows(benchmark::State& state) {
    const std::string& text = tradesRefresh();
    for (auto _ : state) {
        auto reader = std::make_unique<velqor2::mox::TableRowList<TradeRow>>();
        TradesParser parser(reader.get(), nullptr, NoTables);
        CResultSetTokenizer(text.c_str()).tokenize(&parser);
        benchmark::DoNotOptimize(reader->size());
        state.PauseTiming();
        reader.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.SetItemsProcessed(state.iterations() * kTradeRows);
}

void BM_TradesRefresh_ParseAndReleaseReaderRows(benchmark::State& state) {
    const std::string& text = tradesRefresh();
    for (auto _ : state) {
        velqor2::mox::TableRowList<TradeRow> reader;
        TradesParser parser(&reader, nullptr, NoTables);
        CResultSetTokenizer(text.c_str()).tokenize(&parser);
        benchmark::DoNotOptimize(reader.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.SetItemsProcessed(state.iterations() * kTradeRows);
}

void BM_OfferUpdates_MemchrBound(benchmark::State& state) {
    const std::vector<std::string>& texts = offerUpdates();
    for (auto _ : state) {
        for (const std::string& text : texts) {
            benchmark::DoNotOptimize(countSeparators(text));
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * totalBytes(texts)));
}

void BM_OfferUpdates_ParseReaderRows(benchmark::State& state) {
    const std::vector<std::string>& texts = offerUpdates();
    const RefPtr<InstrumentsTable> table = instruments();
    OfferRowFactory factory(table.get());
    for (auto _ : state) {
        for (const std::string& text : texts) {
            velqor2::mox::TableRowList<OfferRow> reader;
            OffersParser parser(&reader, &factory, nullptr, NoTables);
            OfferLineRouter router(parser);
            CResultSetTokenizer(text.c_str()).tokenize(&router);
            benchmark::DoNotOptimize(reader.size());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * totalBytes(texts)));
    state.SetItemsProcessed(state.iterations() * kOfferMessages * kOffersPerMessage);
}

void BM_OfferUpdates_ParseIntoLiveTable(benchmark::State& state) {
    const std::vector<std::string>& texts = offerUpdates();
    const RefPtr<InstrumentsTable> table = instruments();
    OfferRowFactory factory(table.get());
    RefPtr<OffersTable> offers = RefPtr<OffersTable>::adopt(new OffersTable(nullptr));
    for (auto _ : state) {
        for (const std::string& text : texts) {
            OffersParser parser(nullptr, &factory, offers.get(), TablesOnly);
            OfferLineRouter router(parser);
            CResultSetTokenizer(text.c_str()).tokenize(&router);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * totalBytes(texts)));
    state.SetItemsProcessed(state.iterations() * kOfferMessages * kOffersPerMessage);
}

}  // namespace

BENCHMARK(BM_TradesRefresh_MemchrBound);
BENCHMARK(BM_TradesRefresh_Tokenizer);
BENCHMARK(BM_TradesRefresh_ParseReaderRows);
BENCHMARK(BM_TradesRefresh_ParseAndReleaseReaderRows);
BENCHMARK(BM_OfferUpdates_MemchrBound);
BENCHMARK(BM_OfferUpdates_ParseReaderRows);
BENCHMARK(BM_OfferUpdates_ParseIntoLiveTable);

BENCHMARK_MAIN();
