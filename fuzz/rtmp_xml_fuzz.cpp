// The RTMP XML readers on arbitrary text. The first byte chooses the reader (system
// configuration, instrument list, offers refresh, root element); the rest is the server's text.
// Checks that every property read is found by its name with the permission defaults added, that
// no more instruments or offer rows come out than the text has "Pair" elements, and that every
// offer row belongs to a known instrument; the root-element test must merely not fail.
#include <strings.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "protocol/rtmp/RTMPProtocolProvider.h"
#include "protocol/rtmp/RTMPResponseReaderFactory.h"
#include "protocol/rtmp/RTMPXml.h"
#include "session/responses/Response.h"
#include "session/rules/SystemProperties.h"
#include "tables/InstrumentsTable.h"
#include "tables/TablesManager.h"
#include "velqor2/Rows.h"

namespace {

[[noreturn]] void fail() { std::abort(); }

// Occurrences of "<pair" in any case: an upper bound of the Pair elements.
std::size_t pairTags(const std::string& text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i + 5 <= text.size(); ++i) {
        if (strncasecmp(text.c_str() + i, "<pair", 5) == 0) {
            ++count;
        }
    }
    return count;
}

void properties(const std::string& text) {
    auto held = RefPtr<SystemProperties>::adopt(new SystemProperties());
    RTMPProtocolProvider::readSystemPropertiesFromMessage(held.get(),
                                                          RTMPXml::escapeAmpersands(text.c_str()).c_str());
    for (int i = 0; i < held->size(); ++i) {
        const char* value = nullptr;
        const char* name = held->getProperty(i, value);
        if (name == nullptr || value == nullptr || held->findProperty(name) == nullptr) {
            fail();
        }
    }
    for (const char* name : {"DP_81", "TP_81", "CP_81", "DP_92"}) {
        if (held->findProperty(name) == nullptr) {
            fail();
        }
    }
}

void instruments(const std::string& text) {
    auto table = RefPtr<InstrumentsTable>::adopt(new InstrumentsTable());
    RTMPProtocolProvider::readInstrumentsFromMessage(table.get(), text.c_str());
    if (table->size() > pairTags(text)) {
        fail();
    }
}

void offers(const std::string& text) {
    auto manager = RefPtr<TablesManager>::adopt(new TablesManager());
    {
        const auto known = RefPtr<InstrumentsTable>::adopt(manager->getInstruments());
        RTMPProtocolProvider::readInstrumentsFromMessage(
            known.get(), "<L><Pair VRAXSymId=\"1\" Symbol=\"EUR/USD\"/><Pair VRAXSymId=\"2\" "
                         "Symbol=\"USD/JPY\"/></L>");
    }
    auto factory = RefPtr<RTMPResponseReaderFactory>::adopt(new RTMPResponseReaderFactory());
    factory->setTableManager(manager.get());
    auto response = RefPtr<Response>::adopt(new Response(OffersRefresh, "R1"));
    response->setResponse(text.c_str());
    auto reader = RefPtr<IZelOffersTableResponseReader>::adopt(factory->createOffersTableReader(response.get()));
    if (!reader || static_cast<std::size_t>(reader->size()) > pairTags(text)) {
        fail();
    }
    for (int i = 0; i < reader->size(); ++i) {
        auto row = RefPtr<IZelOfferRow>::adopt(reader->getRow(i));
        const std::string id = row ? row->getOfferID() : "";
        if (id != "1" && id != "2") {
            fail();
        }
    }
    factory->setTableManager(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text.resize(std::strlen(text.c_str()));  // a server text ends at its first NUL
    switch (data[0] % 4) {
        case 0: properties(text); break;
        case 1: instruments(text); break;
        case 2: offers(text); break;
        default:
            RTMPXml::hasRootElement(text.c_str(), "SysConfigMsg");
            break;
    }
    return 0;
}
