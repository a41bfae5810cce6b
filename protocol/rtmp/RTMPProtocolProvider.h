#pragma once

#include <string>
#include <vector>

#include "protocol/IProtocolProvider.h"
#include "session/base/RefPtr.h"

class IUserSession;
class InstrumentsTable;
class PropertiesResponseReader;
class RTMPRequestFactory;
class RTMPResponseReaderFactory;
class SystemProperties;

// The protocol provider of trade sessions that speak RTMP. A login is initialised from two
// replies: the system configuration (command 3, an XML message of "Prop" elements, which the
// server pushes in answer to the session-initialisation request), whose properties become the
// system properties completed by the RTMP permission defaults, and the instrument list (command
// 139, "Pair" elements), which fills the instruments table. Accounts, offers and the other tables
// are not filled at login. The unchanged-field marker is always "!=".
//
// Ownership and threads: see IProtocolProvider.
class RTMPProtocolProvider final : public IProtocolProvider {
public:
    // Creates the request factory over session and the response-reader factory.
    explicit RTMPProtocolProvider(IUserSession* session);
    ~RTMPProtocolProvider() override;

    RequestFactoryBase* getRequestFactory() override;
    ResponseReaderFactory* getResponseReaderFactory() override;
    // Commands 3 and 139; requests the session initialisation and "SubscrList" (the system
    // configuration answers the former, so position i of requests does not answer command i).
    void getInitCommands(std::vector<IZelRequest*>* requests,
                         std::vector<RequestCommand>* commands) override;
    // Command 3: the properties (bare ampersands in values accepted), then the offer-subscription
    // permission on exactly when "RTMP_SYMBOL_SUBSCR_ENABLED" is "Y" in any case. Command 139:
    // the instruments. Other commands are skipped.
    void initTradeDeskFromMessages(TradeDesk* desk, std::vector<RequestCommand>* commands,
                                   std::vector<const char*>* messages) override;
    const char* getNothingFieldValue() override { return m_marker.c_str(); }

    // The properties of the XML text, completed by adjustPermissions, replace those of
    // properties. Malformed XML gives the properties read before the point of failure.
    static void readSystemPropertiesFromMessage(SystemProperties* properties, const char* text);
    // Adds every instrument of the XML text to table.
    static void readInstrumentsFromMessage(InstrumentsTable* table, const char* text);
    // Appends the RTMP permission defaults the reader does not hold: "DP_<code>" with the
    // default of each code, then "TP_<code>" and "CP_<code>" = "N" for the first twenty entries.
    // A property present is never replaced.
    static void adjustPermissions(PropertiesResponseReader* reader);
    // Appends prefix + code = "N" when absent.
    static void disableProperty(PropertiesResponseReader* reader, const char* prefix, int code);

private:
    RefPtr<RTMPRequestFactory> m_requestFactory;
    RefPtr<RTMPResponseReaderFactory> m_responseReaderFactory;
    const std::string m_marker;
};
