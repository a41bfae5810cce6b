// The readers of MOX command and order replies, as the MOX reader factory builds them, on
// arbitrary reply text. The first byte picks the reader (bit 0: order reader, else command
// reader); the rest is the reply. Checks every reader against an independent reading of the text
// (lines split at line feeds, fields at ';'): line 0 gives the result code and, for a code other
// than 0, the error text; an order reply's line 1 gives the order id and the dealer flag.
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "protocol/mox/MoxResponseReaderFactory.h"
#include "session/responses/OrderResponseReader.h"
#include "session/responses/Response.h"

namespace {

using fuzzsupport::fail;

using Fields = std::vector<std::string>;

// A result code as strtol reads it, clamped to 32 bits.
int codeOf(const std::string& text) {
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    return static_cast<int>(value);
}

struct Outcome {
    bool successful = false;
    std::string error;
    std::string orderID;
    bool dealer = false;
};

Outcome expected(const std::vector<Fields>& lines, bool order) {
    Outcome outcome;
    if (lines.empty()) {
        return outcome;
    }
    const Fields& first = lines[0];
    int code = -1;
    if (!first.empty()) {
        if (first[0].empty()) {
            return outcome;  // no code: the walk stops, nothing is reported
        }
        code = codeOf(first[0]);
        if (first.size() > 1 && code != 0) {
            outcome.error = first[1];
            return outcome;
        }
    }
    if (order) {
        if (lines.size() < 2) {
            return outcome;  // no order line: not successful
        }
        const Fields& orderLine = lines[1];
        if (!orderLine.empty()) {
            outcome.orderID = orderLine[0];
        }
        outcome.dealer = orderLine.size() > 1 && orderLine[1] == "Y";
    }
    outcome.successful = code != -1;
    return outcome;
}

MoxResponseReaderFactory& factory() {
    static MoxResponseReaderFactory* const readers = new MoxResponseReaderFactory();
    return *readers;
}

bool same(const char* text, const std::string& expected) {
    return text != nullptr && expected == text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool order = (data[0] & 1) != 0;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text.resize(std::strlen(text.c_str()));  // the reply ends at its first NUL

    auto response = RefPtr<Response>::adopt(new Response(order ? OrderCreated : CommandResult, "R1"));
    response->setResponse(text.c_str());
    std::vector<Fields> lines;
    fuzzsupport::splitPlainly(text.c_str(), lines, 2);  // all the readers look at
    const Outcome want = expected(lines, order);
    if (order) {
        auto reader = RefPtr<IZelOrderResponseReader>::adopt(factory().createOrderResponseReader(response.get()));
        if (!reader || reader->isSuccessful() != want.successful ||
            !same(reader->getErrorDescription(), want.error) ||
            !same(reader->getOrderID(), want.orderID) ||
            static_cast<OrderResponseReader*>(reader.get())->isUnderDealerIntervention() != want.dealer) {
            fail();
        }
    } else {
        auto reader =
            RefPtr<IZelCommandResponseReader>::adopt(factory().createCommandResponseReader(response.get()));
        if (!reader || reader->isSuccessful() != want.successful ||
            !same(reader->getErrorDescription(), want.error)) {
            fail();
        }
    }
    return 0;
}
