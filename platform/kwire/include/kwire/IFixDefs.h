#pragma once

#include "kwire/export.h"

// The field tags, message types and value constants of the messaging library.
//
// Tags, message types and the value constants are texts. Compare them as texts (strcmp), never by
// pointer: every library that includes this header may hold its own copy of a literal. No two of
// the texts are equal, so a tag can also serve as a parameter name (a response's parameter named
// by FLDTAG_LAST_MINUTE), and MDENTRYTYPE_VOLUME, an entry-type text, can also serve as a tag.
// None of the entry types is "H".
// CHANNEL_* are bits for IUserSession::setChannelFilter; VRAXCONTINUOUS_* are integers.
class KWIRE_API IFixDefs {
public:
    // Envelope and ids
    static constexpr const char* FLDTAG_MSGTYPE = "MsgType";
    static constexpr const char* FLDTAG_TESTREQID = "TestReqID";
    static constexpr const char* FLDTAG_MDREQID = "MDReqID";
    static constexpr const char* FLDTAG_TRADSESREQID = "TradSesReqID";
    static constexpr const char* FLDTAG_TRADINGSESSIONID = "TradingSessionID";
    static constexpr const char* FLDTAG_TRADINGSESSIONSUBID = "TradingSessionSubID";
    static constexpr const char* FLDTAG_TEXT = "Text";
    static constexpr const char* FLDTAG_REFMSGTYPE = "RefMsgType";
    // Command requests
    static constexpr const char* FLDTAG_VRAXCOMMANDID = "VraxCommandID";
    static constexpr const char* FLDTAG_VRAXNOPARAM = "VraxNoParam";
    static constexpr const char* FLDTAG_VRAXPARAMNAME = "VraxParamName";
    static constexpr const char* FLDTAG_VRAXPARAMVALUE = "VraxParamValue";
    // Batches
    static constexpr const char* FLDTAG_EMBMSG = "EmbMsg";
    static constexpr const char* FLDTAG_VRAXCONTINUOUSFLAG = "VraxContinuousFlag";
    static constexpr const char* FLDTAG_BATCHREQUEST_BATCHRESPONSE = "BatchRequestBatchResponse";
    static constexpr const char* FLDTAG_CONTINGENCYTYPE = "ContingencyType";
    // Rejects
    static constexpr const char* FLDTAG_VRAXERRORDETAILS = "VraxErrorDetails";
    static constexpr const char* FLDTAG_VRAXREQUESTREJECT = "VraxRequestReject";
    static constexpr const char* FLDTAG_MDREQREJREASON = "MDReqRejReason";
    // Parties
    static constexpr const char* FLDTAG_PARTYID = "PartyID";
    static constexpr const char* FLDTAG_PARTYID_SOURCE = "PartyIDSource";
    static constexpr const char* FLDTAG_PARTY_ROLE = "PartyRole";
    static constexpr const char* FLDTAG_NOPARTYSUBIDS = "NoPartySubIDs";
    static constexpr const char* FLDTAG_PARTYSUBID = "PartySubID";
    static constexpr const char* FLDTAG_PARTYSUBIDTYPE = "PartySubIDType";
    // Market-data requests
    static constexpr const char* FLDTAG_SUBSCRIPTIONREQUESTTYPE = "SubscriptionRequestType";
    static constexpr const char* FLDTAG_MARKETDEPTH = "MarketDepth";
    static constexpr const char* FLDTAG_VRAXINCLUDEWEEKENDS = "VraxIncludeWeekends";
    static constexpr const char* FLDTAG_MDUPDATETYPE = "MDUpdateType";
    static constexpr const char* FLDTAG_NOTRADINGSESSIONS = "NoTradingSessions";
    static constexpr const char* FLDTAG_NOMDENTRYTYPES = "NoMDEntryTypes";
    static constexpr const char* FLDTAG_MDENTRYTYPE = "MDEntryType";
    static constexpr const char* FLDTAG_SETTLTYPE = "SettlType";
    static constexpr const char* FLDTAG_NORELATEDSYM = "NoRelatedSym";
    static constexpr const char* FLDTAG_SYMBOL = "Symbol";
    static constexpr const char* FLDTAG_VRAXTIMINGINTERVAL = "VraxTimingInterval";
    static constexpr const char* FLDTAG_VRAXSTARTDATE = "VraxStartDate";
    static constexpr const char* FLDTAG_VRAXSTARTTIME = "VraxStartTime";
    static constexpr const char* FLDTAG_VRAXENDDATE = "VraxEndDate";
    static constexpr const char* FLDTAG_VRAXENDTIME = "VraxEndTime";
    static constexpr const char* FLDTAG_VRAXNOSNAPSHOT = "VraxNoSnapshot";
    static constexpr const char* FLDTAG_RESPONSE_FORMAT = "ResponseFormat";
    // Responses (these two are also response parameter names)
    static constexpr const char* FLDTAG_LAST_MINUTE = "LastMinute";
    static constexpr const char* FLDTAG_LAST_MINUTE_VOLUME = "LastMinuteVolume";
    // Snapshots
    static constexpr const char* FLDTAG_NOMDENTRIES = "NoMDEntries";
    static constexpr const char* FLDTAG_MDENTRYPX = "MDEntryPx";
    static constexpr const char* FLDTAG_MDENTRYDATE = "MDEntryDate";
    static constexpr const char* FLDTAG_MDENTRYTIME = "MDEntryTime";
    static constexpr const char* FLDTAG_QUOTEENTRYID = "QuoteEntryID";
    static constexpr const char* FLDTAG_QUOTECONDITION = "QuoteCondition";
    static constexpr const char* FLDTAG_QUOTETYPE = "QuoteType";
    static constexpr const char* FLDTAG_EXPIREDATE = "ExpireDate";
    static constexpr const char* FLDTAG_EXPIRETIME = "ExpireTime";
    static constexpr const char* FLDTAG_VRAXSYMID = "VraxSymID";
    // Level-2 market data
    static constexpr const char* FLDTAG_VRAXMDORIGINATOR = "VraxMDOriginator";
    static constexpr const char* FLDTAG_VRAXMDQUOTES = "VraxMDQuotes";
    static constexpr const char* FLDTAG_VRAXMDQUOTEDATETIME = "VraxMDQuoteDateTime";
    static constexpr const char* FLDTAG_VRAXMDQUOTEEXPIREDATETIME = "VraxMDQuoteExpireDateTime";
    static constexpr const char* FLDTAG_VRAXMDPRICELADDERS = "VraxMDPriceLadders";
    static constexpr const char* FLDTAG_VRAXMDLADDERID = "VraxMDLadderID";
    static constexpr const char* FLDTAG_VRAXMDENTRYLIST = "VraxMDEntryList";
    static constexpr const char* FLDTAG_VRAXMDENTRYAMOUNT = "VraxMDEntryAmount";
    // Trading-session status
    static constexpr const char* FLDTAG_TRADSESMODE = "TradSesMode";
    static constexpr const char* FLDTAG_TRADSESSTATUS = "TradSesStatus";
    static constexpr const char* FLDTAG_TRADSESSTATUSREJREASON = "TradSesStatusRejReason";
    static constexpr const char* FLDTAG_TRADSESSTARTTIME = "TradSesStartTime";
    static constexpr const char* FLDTAG_TRADSESOPENTIME = "TradSesOpenTime";
    static constexpr const char* FLDTAG_TRADSESCLOSETIME = "TradSesCloseTime";
    static constexpr const char* FLDTAG_TRANSACTTIME = "TransactTime";
    static constexpr const char* FLDTAG_VRAXSERVERTIMEZONE = "VraxServerTimeZone";
    static constexpr const char* FLDTAG_CURRENCY = "Currency";
    static constexpr const char* FLDTAG_VRAXSYMPRECISION = "VraxSymPrecision";
    static constexpr const char* FLDTAG_ROUNDLOT = "RoundLot";

    // Message types: sent by the client
    static constexpr const char* MSGTYPE_VRAXREQUEST = "VraxRequest";
    static constexpr const char* MSGTYPE_VRAXREQUESTBATCH = "VraxRequestBatch";
    static constexpr const char* MSGTYPE_VRAXXMLMESSAGE = "VraxXmlMessage";
    static constexpr const char* MSGTYPE_MARKETDATAREQUEST = "MarketDataRequest";
    // Message types: market data and trading-session status
    static constexpr const char* MSGTYPE_MARKETDATAREQUESTREJECT = "MarketDataRequestReject";
    static constexpr const char* MSGTYPE_MARKETDATASNAPSHOTFULLREFRESH = "MarketDataSnapshotFullRefresh";
    static constexpr const char* MSGTYPE_TRADINGSESSIONSTATUS = "TradingSessionStatus";
    static constexpr const char* MSGTYPE_TRADINGSESSIONSTATUSREQUEST = "TradingSessionStatusRequest";
    // Message types: sent by the servers
    static constexpr const char* MSGTYPE_MOXMESSAGE = "MoxMessage";
    static constexpr const char* MSGTYPE_VRAXRTMPMARKETDATASNAPSHOT = "VraxRtmpMarketDataSnapshot";
    static constexpr const char* MSGTYPE_VRAXRESPONSE = "VraxResponse";
    static constexpr const char* MSGTYPE_VRAXRTMPRESPONSE = "VraxRtmpResponse";
    static constexpr const char* MSGTYPE_VRAXREQUESTREJECT = "VraxRequestRejectMsg";
    static constexpr const char* MSGTYPE_VRAXRESPONSEBATCH = "VraxResponseBatch";
    static constexpr const char* MSGTYPE_VRAXRTMPOBJECTRESPONSE = "VraxRtmpObjectResponse";

    // Market-data entry types (FLDTAG_MDENTRYTYPE values)
    static constexpr const char* MDENTRYTYPE_BID = "Bid";
    static constexpr const char* MDENTRYTYPE_ASK = "Ask";
    static constexpr const char* MDENTRYTYPE_BIDOPEN = "BidOpen";
    static constexpr const char* MDENTRYTYPE_BIDCLOSE = "BidClose";
    static constexpr const char* MDENTRYTYPE_BIDHIGH = "BidHigh";
    static constexpr const char* MDENTRYTYPE_BIDLOW = "BidLow";
    static constexpr const char* MDENTRYTYPE_ASKOPEN = "AskOpen";
    static constexpr const char* MDENTRYTYPE_ASKCLOSE = "AskClose";
    static constexpr const char* MDENTRYTYPE_ASKHIGH = "AskHigh";
    static constexpr const char* MDENTRYTYPE_ASKLOW = "AskLow";
    static constexpr const char* MDENTRYTYPE_HIGH = "High";
    static constexpr const char* MDENTRYTYPE_LOW = "Low";
    static constexpr const char* MDENTRYTYPE_VOLUME = "Volume";

    // Subscription request types (FLDTAG_SUBSCRIPTIONREQUESTTYPE values)
    static constexpr const char* SUBSCRIPTIONREQUESTTYPE_SNAPSHOT = "Snapshot";
    static constexpr const char* SUBSCRIPTIONREQUESTTYPE_SUBSCRIBE = "Subscribe";
    static constexpr const char* SUBSCRIPTIONREQUESTTYPE_UNSUBSCRIBE = "Unsubscribe";

    // Market-data reject reasons (FLDTAG_MDREQREJREASON values)
    static constexpr const char* MDREQREJREASON_UNKNOWNSYMBOL = "UnknownSymbol";
    static constexpr const char* MDREQREJREASON_DUPLICATEDMDREQID = "DuplicatedMDReqID";
    static constexpr const char* MDREQREJREASON_PERMISSIONS = "Permissions";
    static constexpr const char* MDREQREJREASON_SUBSCRIPTIONREQUESTTYPE = "UnsupportedSubscriptionRequestType";
    static constexpr const char* MDREQREJREASON_MDENTRYTYPE = "UnsupportedMDEntryType";
    static constexpr const char* MDREQREJREASON_TRADINGSESSIONID = "UnknownTradingSessionID";
    static constexpr const char* MDREQREJREASON_UNSUPPORTEDSCOPE = "UnsupportedScope";

    // Message channels (bits of IUserSession::setChannelFilter)
    static constexpr int CHANNEL_MARKET_DATA = 1;
    static constexpr int CHANNEL_TRADING_DATA = 2;

    // FLDTAG_VRAXCONTINUOUSFLAG values of the members of a batch
    static constexpr int VRAXCONTINUOUS_PACKET = 1;
    static constexpr int VRAXCONTINUOUS_END = 2;
};
