/*
 * Supplies what a login over RTMP needs: the two factories, the commands to wait for with the
 * requests to send, and the code that loads the replies into the trade desk. getInitCommands lists
 * the commands; initTradeDeskFromMessages later receives commands and messages as parallel lists
 * and passes each text to a SAX parser. System properties go through a temporary reader that
 * adjustPermissions completes before the properties take it over, while instruments are parsed
 * straight into their table.
 */
#include "protocol/rtmp/RTMPProtocolProvider.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <strings.h>

#include "protocol/rtmp/CommandSAXParser.h"
#include "protocol/rtmp/InstrumentsSAXParser.h"
#include "protocol/rtmp/RTMPRequestFactory.h"
#include "protocol/rtmp/RTMPResponseReaderFactory.h"
#include "protocol/rtmp/RTMPXml.h"
#include "session/requests/RTMPInitRequest.h"
#include "session/rules/PermissionChecker.h"
#include "session/rules/SystemProperties.h"
#include "session/rules/TradeDesk.h"
#include "tables/InstrumentsTable.h"
#include "tables/TablesManager.h"

namespace {

constexpr const char* kDefaultMarker = "!=";
constexpr const char* kSymbolSubscrEnabled = "RTMP_SYMBOL_SUBSCR_ENABLED";

// One RTMP permission default: the code and its "DP_" value. The first twenty entries also get
// "TP_" and "CP_" = "N". Repeated codes change nothing (a present property stays).
struct PermissionDefault {
    int code;
    const char* dealerValue;
};

// The order matters: the first twenty entries, from 81 to 96, also get the "TP_" and "CP_"
// defaults, while those from 99 on get "DP_" alone. An entry inserted among the first twenty
// pushes 96 out of that group unless kEntriesWithTraderDefaults grows with it. Repeats count as
// entries, so the twenty hold 18 different codes, 87 and 88 standing there twice.
constexpr PermissionDefault kPermissionDefaults[] = {
    {81, "Y"},  {77, "Y"},  {79, "Y"},  {80, "Y"},  {78, "Y"},  {85, "Y"},  {137, "Y"},
    {88, "Y"},  {86, "Y"},  {89, "N"},  {87, "Y"},  {87, "Y"},  {94, "Y"},  {88, "Y"},
    {108, "N"}, {107, "N"}, {82, "Y"},  {83, "Y"},  {138, "Y"}, {96, "Y"},  {99, "Y"},
    {103, "Y"}, {150, "N"}, {151, "N"}, {156, "N"}, {157, "N"}, {90, "N"},  {159, "N"},
    {90, "N"},  {159, "N"}, {102, "Y"}, {93, "Y"},  {92, "Y"},  {92, "Y"},
};
static_assert(std::size(kPermissionDefaults) == 34);
constexpr std::size_t kEntriesWithTraderDefaults = 20;

// Joins prefix and decimal code, so "DP_" and 81 give "DP_81". An int takes at most 11 characters,
// so a prefix of up to 20 fits the buffer; snprintf cuts a longer name short.
std::string propertyName(const char* prefix, int code) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%i", prefix, code);
    return name;
}

// The lookup before the add is what lets a value sent by the server win over the default, and what
// makes repeated codes harmless.
void addWhenAbsent(PropertiesResponseReader* reader, const char* prefix, int code,
                   const char* value) {
    const std::string name = propertyName(prefix, code);
    if (reader->findProperty(name.c_str()) == nullptr) {
        reader->add(name.c_str(), value);
    }
}

}  // namespace

RTMPProtocolProvider::RTMPProtocolProvider(IUserSession* session)
    : m_requestFactory(RefPtr<RTMPRequestFactory>::adopt(new RTMPRequestFactory(session))),
      m_responseReaderFactory(
          RefPtr<RTMPResponseReaderFactory>::adopt(new RTMPResponseReaderFactory())),
      m_marker(kDefaultMarker) {}

RTMPProtocolProvider::~RTMPProtocolProvider() = default;

RequestFactoryBase* RTMPProtocolProvider::getRequestFactory() { return m_requestFactory.share(); }

ResponseReaderFactory* RTMPProtocolProvider::getResponseReaderFactory() {
    return m_responseReaderFactory.share();
}

void RTMPProtocolProvider::getInitCommands(std::vector<IZelRequest*>* requests,
                                           std::vector<RequestCommand>* commands) {
    if (commands != nullptr) {
        commands->push_back(CommandSystemProperties);
        commands->push_back(CommandInstruments);
    }
    if (requests != nullptr) {
        // A request that could not be made is left out, so requests may be shorter than commands.
        if (IZelRequest* init = RTMPRequestFactory::createInitRequest()) {
            requests->push_back(init);
        }
        if (IZelRequest* instruments = m_requestFactory->createRequestByCommand(CommandInstruments)) {
            requests->push_back(instruments);
        }
    }
}

void RTMPProtocolProvider::initTradeDeskFromMessages(TradeDesk* desk,
                                                     std::vector<RequestCommand>* commands,
                                                     std::vector<const char*>* messages) {
    if (desk == nullptr || commands == nullptr || messages == nullptr) {
        return;
    }
    // Message i belongs to command i. The at() calls below throw std::out_of_range when a handled
    // command has no message at its position.
    for (std::size_t i = 0; i < commands->size(); ++i) {
        switch ((*commands)[i]) {
            case CommandSystemProperties: {
                const std::string text = RTMPXml::escapeAmpersands(messages->at(i));
                const auto properties = RefPtr<SystemProperties>::adopt(desk->getSystemProperties());
                readSystemPropertiesFromMessage(properties.get(), text.c_str());
                // Read only after the new properties are in place, so the flag follows this
                // message; an absent property turns the permission off.
                const char* enabled = properties->findProperty(kSymbolSubscrEnabled);
                const auto checker = RefPtr<PermissionChecker>::adopt(desk->getPermissionChecker());
                if (checker) {
                    checker->setSymbolSubscrEnabledFlag(enabled != nullptr &&
                                                        strcasecmp(enabled, "Y") == 0);
                }
                break;
            }
            case CommandInstruments: {
                const char* text = messages->at(i);
                const auto manager = RefPtr<TablesManager>::adopt(desk->getTablesManager());
                // Without a tables manager the table stays null and readInstrumentsFromMessage
                // drops the message.
                const auto table = manager ? RefPtr<InstrumentsTable>::adopt(manager->getInstruments())
                                           : RefPtr<InstrumentsTable>();
                readInstrumentsFromMessage(table.get(), text);
                break;
            }
            default:
                break;
        }
    }
}

void RTMPProtocolProvider::readSystemPropertiesFromMessage(SystemProperties* properties,
                                                          const char* text) {
    if (properties == nullptr) {
        return;
    }
    auto reader = std::make_unique<PropertiesResponseReader>();
    {
        // The inner block ends the parser, which works on the raw reader pointer, before the
        // reader is handed on.
        CommandSAXParser parser(reader.get());
        RTMPXml::parse(text, parser);
    }
    adjustPermissions(reader.get());
    // The defaults must be in the reader before this line, because release() gives it up to
    // properties.
    properties->init(reader.release());
}

void RTMPProtocolProvider::readInstrumentsFromMessage(InstrumentsTable* table, const char* text) {
    if (table == nullptr) {
        return;
    }
    InstrumentsSAXParser parser(table, nullptr, NoTables);
    RTMPXml::parse(text, parser);
}

void RTMPProtocolProvider::adjustPermissions(PropertiesResponseReader* reader) {
    if (reader == nullptr) {
        return;
    }
    // This pass must come first. It gives DP_81 its "Y"; were the loop below to run before it,
    // that loop would add DP_81 as "N" and the "Y" would then be refused as already present.
    for (const PermissionDefault& entry : kPermissionDefaults) {
        addWhenAbsent(reader, "DP_", entry.code, entry.dealerValue);
    }
    for (std::size_t i = 0; i < kEntriesWithTraderDefaults; ++i) {
        for (const char* prefix : {"DP_", "TP_", "CP_"}) {
            addWhenAbsent(reader, prefix, kPermissionDefaults[i].code, "N");
        }
    }
}

// A null reader or prefix changes nothing, and neither does a property that is present, whatever
// its value.
void RTMPProtocolProvider::disableProperty(PropertiesResponseReader* reader, const char* prefix,
                                           int code) {
    if (reader != nullptr && prefix != nullptr) {
        addWhenAbsent(reader, prefix, code, "N");
    }
}
