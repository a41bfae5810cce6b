// The offers reader the MOX reader factory builds from a pushed update, on arbitrary push text.
// Checked against an independent reading: the push's offer lines (a line after the header whose
// tag field is "OFFER"), their tag and update-type fields dropped, make an offers refresh reply,
// and the refresh reader over that reply must give the same rows, cell for cell. The push path
// hands the offers parser one field at a time; the refresh path a whole line at once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "protocol/mox/MoxResponseReaderFactory.h"
#include "session/responses/Response.h"
#include "tables/TablesManager.h"
#include "velqor2/Columns.h"

namespace {

using fuzzsupport::fail;

// The factory, over a table manager that knows the instruments the seeds name.
MoxResponseReaderFactory& factory() {
    static MoxResponseReaderFactory* const readers = [] {
        auto* manager = new TablesManager();
        auto instruments = RefPtr<InstrumentsTable>::adopt(manager->getInstruments());
        fuzzsupport::addInstruments(*instruments, {"1", "2", "3"});
        auto* made = new MoxResponseReaderFactory();
        made->setTableManager(manager);
        return made;
    }();
    return *readers;
}

// The refresh reply of the push's offer lines: a header, then each offer line from its third
// field on.
std::string offerReply(const std::string& push) {
    std::string reply = "0;\n";
    std::size_t start = push.find('\n');
    while (start != std::string::npos && start + 1 <= push.size()) {
        ++start;
        std::size_t end = push.find('\n', start);
        const std::string line = push.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (line == "OFFER" || line.compare(0, 6, "OFFER;") == 0) {
            // Past the tag and the type field (when there is one).
            std::size_t rest = line.find(';');
            rest = rest == std::string::npos ? line.size() : line.find(';', rest + 1);
            reply += rest == std::string::npos || rest + 1 >= line.size() ? std::string() : line.substr(rest + 1);
            reply += '\n';
        }
        start = end;
    }
    return reply;
}

IZelOffersTableResponseReader* read(ZelResponseType type, const std::string& text) {
    auto response = RefPtr<Response>::adopt(new Response(type, nullptr));
    response->setResponse(text.c_str());
    return factory().createOffersTableReader(response.get());
}

bool sameCell(IZelTableColumn::ZelTableColumnType type, const void* a, const void* b) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    switch (type) {
        case IZelTableColumn::Integer: return std::memcmp(a, b, sizeof(int32_t)) == 0;
        case IZelTableColumn::Double:
        case IZelTableColumn::Date: return std::memcmp(a, b, sizeof(double)) == 0;
        case IZelTableColumn::String: return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b)) == 0;
        case IZelTableColumn::Boolean: return *static_cast<const bool*>(a) == *static_cast<const bool*>(b);
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string push(reinterpret_cast<const char*>(data), size);
    push.resize(std::strlen(push.c_str()));  // the text ends at its first NUL

    const auto pushed = RefPtr<IZelOffersTableResponseReader>::adopt(read(PushedTablesUpdate, push));
    const auto refreshed = RefPtr<IZelOffersTableResponseReader>::adopt(read(OffersRefresh, offerReply(push)));
    if (!pushed || !refreshed || pushed->size() != refreshed->size()) {
        fail();
    }
    const auto columns = RefPtr<IZelTableColumnCollection>::adopt(pushed->columns());
    for (int column = 0; column < columns->size(); ++column) {
        const auto bound = RefPtr<IZelTableColumn>::adopt(columns->get(column));
        const IZelTableColumn::ZelTableColumnType type = bound->getType();
        for (int row = 0; row < pushed->size(); ++row) {
            if (pushed->isCellValid(row, column) != refreshed->isCellValid(row, column) ||
                !sameCell(type, pushed->getCell(row, column), refreshed->getCell(row, column))) {
                fail();
            }
        }
    }
    if (pushed->size() > 0 && pushed->getCell(0, 0) == nullptr) {
        fail();  // every row has its offer id
    }
    return 0;
}
