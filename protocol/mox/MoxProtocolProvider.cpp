/*
 * Supplies the request and response-reader factories of the protocol, names the commands a session
 * starts with, and fills a trade desk's tables from the replies. initTradeDeskFromMessages pairs
 * commands and replies by position and passes each reply to the read method of its table, which
 * runs a parser over the text. The system properties reply also sets the marker for unchanged
 * values, kept both here and in the response-reader factory. Tables and the manager are held by
 * RefPtr only while they are being filled.
 */
#include "protocol/mox/MoxProtocolProvider.h"

#include <stdexcept>

#include "protocol/mox/AccountPropertiessParser.h"
#include "protocol/mox/InstrumentsParser.h"
#include "protocol/mox/MoxRequestFactory.h"
#include "protocol/mox/MoxResponseReaderFactory.h"
#include "protocol/mox/PropertiesResponseProcessor.h"
#include "protocol/mox/ResultSetTokenizer.h"
#include "protocol/mox/TableParsers.h"
#include "session/rules/SystemProperties.h"
#include "session/rules/TradeDesk.h"
#include "tables/OfferRowFactory.h"
#include "tables/TablesManager.h"
#include "velqor2/Constants.h"

namespace {

// In force until a system properties reply brings a marker that is not empty.
constexpr const char* kDefaultMarker = "!=";

// The reply text of the command at position i; a list too short for it ends the fill.
const char* messageAt(const std::vector<const char*>& messages, std::size_t i) {
    // at() throws std::out_of_range, which leaves initTradeDeskFromMessages through its loop;
    // tables filled by earlier commands keep their rows.
    return messages.at(i);
}

}  // namespace

MoxProtocolProvider::MoxProtocolProvider(IUserSession* session)
    : m_requestFactory(RefPtr<MoxRequestFactory>::adopt(new MoxRequestFactory(session))),
      m_responseReaderFactory(RefPtr<MoxResponseReaderFactory>::adopt(new MoxResponseReaderFactory())),
      m_marker(kDefaultMarker) {}

MoxProtocolProvider::~MoxProtocolProvider() = default;

// Returns share() and not get(), so the caller receives a reference of its own to release.
RequestFactoryBase* MoxProtocolProvider::getRequestFactory() { return m_requestFactory.share(); }

ResponseReaderFactory* MoxProtocolProvider::getResponseReaderFactory() {
    return m_responseReaderFactory.share();
}

// Either list may be null and is then left out. A command is listed even when the factory makes no
// request for it, so requests can come out shorter than commands.
void MoxProtocolProvider::getInitCommands(std::vector<IZelRequest*>* requests,
                                          std::vector<RequestCommand>* commands) {
    static constexpr RequestCommand kInit[] = {CommandSystemProperties, CommandInstruments,
                                               CommandMarginRequirements};
    for (RequestCommand command : kInit) {
        if (commands != nullptr) {
            commands->push_back(command);
        }
        if (requests != nullptr) {
            if (IZelRequest* request = m_requestFactory->createRequestByCommand(command)) {
                requests->push_back(request);
            }
        }
    }
}

void MoxProtocolProvider::initTradeDeskFromMessages(TradeDesk* desk,
                                                    std::vector<RequestCommand>* commands,
                                                    std::vector<const char*>* messages) {
    if (desk == nullptr || commands == nullptr || messages == nullptr) {
        return;
    }
    // The desk's and manager's getters return a counted reference; adopt takes it over without
    // adding another and releases it at the end of the scope.
    const auto manager = RefPtr<TablesManager>::adopt(desk->getTablesManager());
    // Reply i belongs to command i. A command handled by default reads no reply, so a missing text
    // matters only for the commands with a case.
    for (std::size_t i = 0; i < commands->size(); ++i) {
        switch ((*commands)[i]) {
            case CommandSystemProperties: {
                const auto properties = RefPtr<SystemProperties>::adopt(desk->getSystemProperties());
                readSystemPropertiesFromMessage(properties.get(), messageAt(*messages, i));
                // Has to follow the read above, as do the two lookups below: they take their
                // values from the properties just parsed.
                initNothingFieldValue(properties.get());
                manager->setAccountCurrency(properties->findProperty("BASE_CRNCY"));
                manager->setBaseUnitSize(properties->findProperty("BASE_UNIT_SIZE"));
                break;
            }
            case CommandAccounts: {
                const auto table = RefPtr<AccountsTable>::adopt(manager->getAccounts());
                readAccountsFromMessage(table.get(), messageAt(*messages, i));
                break;
            }
            case CommandOffers: {
                const auto table = RefPtr<OffersTable>::adopt(manager->getOffers());
                // Offer rows are built with the help of the instruments table, so the instruments
                // command should stand before the offers command in the list; an offer whose
                // instrument is not yet known gives no row.
                const auto instruments = RefPtr<InstrumentsTable>::adopt(manager->getInstruments());
                readOffersFromMessage(table.get(), instruments.get(), messageAt(*messages, i));
                break;
            }
            case CommandMarginRequirements: {
                const auto table =
                    RefPtr<AccountsPropertiesTable>::adopt(manager->getAccountsProperties());
                readAccountsPropertiesFromMessage(table.get(), messageAt(*messages, i));
                break;
            }
            case CommandInstruments: {
                const auto table = RefPtr<InstrumentsTable>::adopt(manager->getInstruments());
                readInstrumentsFromMessage(table.get(), messageAt(*messages, i));
                break;
            }
            default:
                break;
        }
    }
}

void MoxProtocolProvider::initNothingFieldValue(SystemProperties* properties) {
    if (properties == nullptr) {
        return;
    }
    const char* marker = properties->findProperty(ZelConst::SYS_PROPERTY_NON_CHANGED_VALUE);
    // A missing or empty property keeps the marker already in force, "!=" at first.
    if (marker != nullptr && *marker != '\0') {
        m_marker = marker;
        // Changed together with m_marker, so that readers made by the factory and this provider go
        // by the same marker.
        m_responseReaderFactory->setNothingFieldValue(marker);
    }
}

void MoxProtocolProvider::readSystemPropertiesFromMessage(SystemProperties* properties,
                                                         const char* text) {
    if (properties == nullptr) {
        return;
    }
    // The text is parsed completely before init is called, so an exception while parsing leaves
    // the properties as they were.
    properties->init(PropertiesResponseProcessor(';', '\n').parse(text));
}

void MoxProtocolProvider::readAccountsFromMessage(AccountsTable* table, const char* text) {
    if (table == nullptr) {
        return;
    }
    // There is no response reader in this path: null stands in its place and the rows go to the
    // table.
    AccountsParser parser(nullptr, table, TablesOnly);
    CResultSetTokenizer(text).tokenize(&parser);
}

void MoxProtocolProvider::readOffersFromMessage(OffersTable* table, InstrumentsTable* instruments,
                                                const char* text) {
    if (table == nullptr) {
        return;
    }
    // Declared before the parser, which keeps using it during the walk, and therefore destroyed
    // after it.
    OfferRowFactory factory(instruments);
    OffersParser parser(nullptr, &factory, table, TablesOnly);
    CResultSetTokenizer(text).tokenize(&parser);
}

void MoxProtocolProvider::readAccountsPropertiesFromMessage(AccountsPropertiesTable* table,
                                                            const char* text) {
    // The table comes first and the null second, the reverse of AccountsParser's arguments, and
    // the mode is NoTables although a table is given.
    AccountPropertiessParser parser(table, nullptr, NoTables);
    CResultSetTokenizer(text).tokenize(&parser);
}

void MoxProtocolProvider::readInstrumentsFromMessage(InstrumentsTable* table, const char* text) {
    // Takes its arguments in the same order as the account properties parser. The table filled
    // here is the one readOffersFromMessage later gets as its instruments.
    InstrumentsParser parser(table, nullptr, NoTables);
    CResultSetTokenizer(text).tokenize(&parser);
}
