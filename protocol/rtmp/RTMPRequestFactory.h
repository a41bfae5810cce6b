#pragma once

#include <map>
#include <string>

#include "session/requests/RequestFactoryBase.h"

class CRTMPChartSessionRequest;
class RTMPInitRequest;

// The request factory of RTMP sessions. An RTMP server is asked by named requests: a server
// command becomes an RTMPCommandRequest carrying the command's RTMP name ("GetSystemRules" for
// the system properties, "SubscrList" for the offers and the instruments), the session start is
// an RTMPInitRequest ("SessionInitMsg"), and price history is a chart request
// ("GetPriceHistory") naming the instrument, the period, the date range and the reply format
// "amf3". It builds no order requests, no per-account refreshes and no value maps, and of the
// table refreshes only the offers refresh gives a request. Its parameter-name tables stay empty.
//
// Making one: the RTMP protocol provider creates it when the user session opens (count 1, the
// provider's) and calls resetSession() before the user session is freed.
//
// Threads: see RequestFactoryBase. The name map is written by the constructor (and
// setRequestName, which only the constructor calls) and only read afterwards. Every building
// operation holds the user session for its length and gives null once the session was reset;
// none sets the last error, and none lets an exception out.
class RTMPRequestFactory : public RequestFactoryBase {
public:
    explicit RTMPRequestFactory(IUserSession* session);
    ~RTMPRequestFactory() override;

    // A price-history request: a FixRequest (with the chart request's id) holding a chart request
    // with "SessionId", "Instrument", "Period" and "RespFmt" = "amf3". maxBars is not sent. Null
    // once the session was reset, and for a null time frame; null with the reason in
    // getLastError when a value (the instrument, say) holds a character that the XML element
    // cannot carry (CRTMPTradeSessionRequest::canCarry).
    IZelRequest* createMarketDataSnapshotRequestInstrument(const char* instrument,
                                                          IZelTimeframe* timeframe,
                                                          int maxBars) override;
    // Adds "DateFrom" when from is not 0, "DateTo" when to is not 0 and "IncludeWeekends" =
    // "true" when asked, to a request of createMarketDataSnapshotRequestInstrument; any other
    // request, and null, is left alone.
    void fillMarketDataSnapshotRequestTime(IZelRequest* request, double from, double to,
                                           bool includeWeekends) override;
    // createRequestByCommand of the table's refresh command (offers 9, accounts 5, orders 46,
    // trades 10, closed trades 67, messages 7): only offers has an RTMP name. Null otherwise.
    IZelRequest* createRefreshTableRequest(ZelTable table) override;
    // Null, always.
    IZelRequest* createRefreshTableRequestByAccount(ZelTable table, const char* accountID) override;
    IZelRequest* createOrderRequest(IZelValueMap* valueMap) override;
    IZelValueMap* createValueMap() override;
    // An RTMPCommandRequest of command with a fresh request id and the command's RTMP name; null
    // for a command without a name and once the session was reset.
    IZelRequest* createRequestByCommand(RequestCommand command) override;

    // A new chart request (one reference, the caller's) named "GetPriceHistory" with that method
    // name, a fresh request id and "SessionId"; null once the session was reset.
    CRTMPChartSessionRequest* createMarketSnapshotRequest();
    // The session-initialisation request (count 1, the caller's).
    static RTMPInitRequest* createInitRequest();
    // Names command (a null name removes it).
    void setRequestName(RequestCommand command, const char* name);

    // The date as "%4d%2d%2d-%2d:%2d:%2d" (blank-padded fields), which is what RTMP servers
    // read: 5 March 2012 08:04:09 is "2012 3 5- 8: 4: 9".
    static std::string formatDate(double date);
    static std::string formatBool(bool value);

private:
    CRTMPChartSessionRequest* createMarketSnapshotRequest(IUserSession* session);

    std::map<RequestCommand, std::string> m_requestNames;
};
