#pragma once

#include <map>
#include <string>

#include "session/requests/RequestFactoryBase.h"

class CommandRequest;

// The request factory of MOX sessions: table refreshes (whole and per account), the bare commands
// of the trade-desk initialisation, price history, and order requests through
// OrderRequestFactory. It owns the MOX vocabulary of parameters: the wire names of the internal
// keys, read from the exported globals (velqor2/MoxParameterNames.h) when it is made, and the
// mapping of the 29 public keys onto internal keys; it registers the public keys' user names with
// the order-command rules.
//
// Making one: the MOX protocol provider creates it when the user session opens,
//     RefPtr<MoxRequestFactory>::adopt(new MoxRequestFactory(userSession))
// (count 1, the provider's), hands it out through getRequestFactory with a reference added, and
// calls resetSession() before the user session is freed. Only the user session is needed.
//
// Threads: see RequestFactoryBase. Every building operation holds the user session for its
// length and gives null once the session was reset (getLastError is not changed by that). No
// operation lets an exception out: running out of memory gives null.
class MoxRequestFactory : public RequestFactoryBase {
public:
    explicit MoxRequestFactory(IUserSession* session);
    ~MoxRequestFactory() override;

    // A price-history request for instrument in timeframe (lent), at most maxBars bars: a
    // FixRequest carrying a market-data snapshot request. Null for a null time frame.
    IZelRequest* createMarketDataSnapshotRequestInstrument(const char* instrument,
                                                          IZelTimeframe* timeframe,
                                                          int maxBars) override;
    // Sets the date range and weekend flag of a price-history request of this protocol; any
    // other request, and null, is left alone.
    void fillMarketDataSnapshotRequestTime(IZelRequest* request, double from, double to,
                                           bool includeWeekends) override;
    // Offers 9, accounts 5, orders 46, trades 10, closed trades 67, messages 7; offers, accounts,
    // trades and closed trades carry the trader id. Null for any other table.
    IZelRequest* createRefreshTableRequest(ZelTable table) override;
    // Offers 3, orders 46, trades 44, closed trades 70, with the account id; null for any other
    // table and for a null account id.
    IZelRequest* createRefreshTableRequestByAccount(ZelTable table, const char* accountID) override;
    // Empties the last error, then builds the order command of valueMap (lent); null with the
    // reason in getLastError when it cannot be built.
    IZelRequest* createOrderRequest(IZelValueMap* valueMap) override;
    // A new, empty ValueMap (also after the session was reset).
    IZelValueMap* createValueMap() override;
    // System properties 3, instruments 139 and margin requirements 138; null for any other.
    IZelRequest* createRequestByCommand(RequestCommand command) override;

    // Fills the wire names of the 69 internal keys from their globals (a null global leaves its
    // key without a name), the 29 public-to-internal pairs, and registers the user names of those
    // public keys with OrderRequestHelper.
    static void initParams(std::map<RequestParamsEnum, std::string>& names,
                           std::map<ZelRequestParamsEnum, RequestParamsEnum>& publicToInternal);

private:
    // A command request of command with a fresh id of session.
    static CommandRequest* getCommandRequest(IUserSession* session, int command);
    // Writes the trader id of session under the TraderID wire name.
    void addTraderIDParameter(CommandRequest* request, IUserSession* session);
};
