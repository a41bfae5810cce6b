// The server time a pushed update carries, read the two ways the library reads it, on arbitrary
// push text: the session's reading (the field after the first ';', at most 32 characters, cut at
// the next ';') and the updates reader's (field 1 of the header line), which the table manager
// hands to its session when it applies the push. Each is checked against an independent
// extraction of its field, and an accepted time stamp must be a field of at least 14 digits.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "protocol/mox/MoxResponseReaderFactory.h"
#include "protocol/mox/TimeUtils.h"
#include "session/ServerTimeText.h"
#include "session/responses/Response.h"
#include "tables/TablesManager.h"

namespace {

using fuzzsupport::fail;

double timeOf(const std::string& field) {
    const double serial = TimeUtils::parseVRAXMoxMessageTimeStamp(field.c_str()).getSerial();
    if (serial != 0 && (field.size() < 14 || field.find_first_not_of("0123456789") != std::string::npos)) {
        fail();
    }
    return serial;
}

// A session that records the server time the manager hands it; updates are read by the factory.
class TimeSession final : public fuzzsupport::ReaderSession {
public:
    using ReaderSession::ReaderSession;
    void setServerTime(double serverTime) override {
        time = serverTime;
        ++calls;
    }

    double time = 0;
    int calls = 0;
};

// A manager without tables (a push changes nothing that lasts) and its session, kept for every
// input.
struct Reading {
    Reading() {
        readers->setTableManager(manager.get());
        manager->setSession(&session);
    }
    RefPtr<MoxResponseReaderFactory> readers = RefPtr<MoxResponseReaderFactory>::adopt(new MoxResponseReaderFactory());
    RefPtr<TablesManager> manager = RefPtr<TablesManager>::adopt(new TablesManager());
    TimeSession session{readers.get()};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(std::strlen(text.c_str()));  // the push ends at its first NUL

    // The session's reading.
    constexpr double kUnset = -12345.0;
    double sessionTime = kUnset;
    const bool found = ServerTimeText::read(text.c_str(), sessionTime);
    const std::size_t first = text.find(';');
    if (found != (first != std::string::npos)) {
        fail();
    }
    if (!found) {
        if (sessionTime != kUnset) {
            fail();
        }
    } else {
        std::string field = text.substr(first + 1, ServerTimeText::kMaxFieldLength);
        field.resize(std::min(field.size(), field.find(';')));
        if (sessionTime != timeOf(field)) {
            fail();
        }
    }

    // The updates reader's, and what the manager passes on.
    const std::string header = text.substr(0, text.find('\n'));
    double headerTime = 0;
    if (const std::size_t start = header.find(';'); start != std::string::npos && start + 1 < header.size()) {
        headerTime = timeOf(header.substr(start + 1, header.find(';', start + 1) - start - 1));
    }
    static Reading* const reading = new Reading();
    auto push = RefPtr<Response>::adopt(new Response(PushedTablesUpdate, nullptr));
    push->setResponse(text.c_str());
    const auto reader = RefPtr<IZelTablesUpdatesReader>::adopt(reading->readers->createTablesUpdatesReader(push.get()));
    if (!reader || reader->getServerTime() != headerTime) {
        fail();
    }
    reading->session.calls = 0;
    reading->manager->ProcessTablesUpdates(push.get());
    if (reading->session.calls != (headerTime != 0 ? 1 : 0) || (headerTime != 0 && reading->session.time != headerTime)) {
        fail();
    }
    return 0;
}
