#pragma once

#include <string>
#include <vector>

#include "protocol/IProtocolProvider.h"
#include "session/base/RefPtr.h"
#include "tables/TGenericTables.h"

class AccountsPropertiesTable;
class IUserSession;
class InstrumentsTable;
class MoxRequestFactory;
class MoxResponseReaderFactory;
class SystemProperties;

// The protocol provider of trade sessions that speak MOX. The initial state of a login is the
// replies of commands 3 (system properties), 139 (instruments) and 138 (margin requirements),
// and, when the table manager keeps tables, 5 (accounts) and 9 (offers).
//
// The server's unchanged-field marker ("NON_CHANGED_VALUE") is learned from the system
// properties and handed on to the response-reader factory as well, so that every parser of the
// session reads updates with the server's marker.
//
// Ownership and threads: see IProtocolProvider.
class MoxProtocolProvider final : public IProtocolProvider {
public:
    // Creates the request factory over session and the response-reader factory; marker "!=".
    explicit MoxProtocolProvider(IUserSession* session);
    ~MoxProtocolProvider() override;

    RequestFactoryBase* getRequestFactory() override;
    ResponseReaderFactory* getResponseReaderFactory() override;
    void getInitCommands(std::vector<IZelRequest*>* requests,
                         std::vector<RequestCommand>* commands) override;
    void initTradeDeskFromMessages(TradeDesk* desk, std::vector<RequestCommand>* commands,
                                   std::vector<const char*>* messages) override;
    const char* getNothingFieldValue() override { return m_marker.c_str(); }

    // The marker := the property "NON_CHANGED_VALUE" when present and not empty.
    void initNothingFieldValue(SystemProperties* properties);
    static void readSystemPropertiesFromMessage(SystemProperties* properties, const char* text);
    static void readAccountsFromMessage(AccountsTable* table, const char* text);
    static void readOffersFromMessage(OffersTable* table, InstrumentsTable* instruments,
                                      const char* text);
    static void readAccountsPropertiesFromMessage(AccountsPropertiesTable* table, const char* text);
    static void readInstrumentsFromMessage(InstrumentsTable* table, const char* text);

private:
    RefPtr<MoxRequestFactory> m_requestFactory;
    RefPtr<MoxResponseReaderFactory> m_responseReaderFactory;
    std::string m_marker;
};
