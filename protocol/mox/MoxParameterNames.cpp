/*
 * Defines the wire names of request parameters as changeable global pointers and looks them up by
 * internal key. The lookup table stores the addresses of the globals and not their texts, so a
 * name a host has replaced is seen by the next call of MoxParameterNames::current. An entry's
 * position in the table is its key, so the table must keep the order of RequestParamsEnum;
 * swapping two entries would send a value under another parameter's name without any compile
 * error.
 */
#include "protocol/mox/MoxParameterNames.h"

#include "velqor2/MoxParameterNames.h"

// In all these globals the characters are const but the pointer is not: a host replaces a name by
// pointing the global at another text, which must stay alive as long as it may be read.
const char* paramAccountID_NAME = "AcctID";
const char* paramLoginID_NAME = "LoginID";
const char* paramTraderID_NAME = "TraderID";
const char* paramStage_NAME = "Stage";
const char* paramOfferID_NAME = "OfferID";
const char* paramTradeID_NAME = "TradeID";
const char* paramBuySell_NAME = "BuySell";
const char* paramQuantity_NAME = "Quantity";
const char* paramRate_NAME = "Rate";
const char* paramSide_NAME = "Side";
const char* paramAtMarket_NAME = "AtMarket";
// The stop and limit names differ only in their last letter, S or L, as do the two suffixed
// TrailUpdatePips names below.
const char* paramStopRate_NAME = "RateS";
const char* paramLimitRate_NAME = "RateL";
const char* paramTrailStep_NAME = "TrailStep";
const char* paramTrailUpdatePips_NAME = "TrailUpdatePips";
const char* paramTrailUpdatePipsS_NAME = "TrailUpdatePipsS";
const char* paramTrailUpdatePipsL_NAME = "TrailUpdatePipsL";
const char* paramGTC_NAME = "GTC";
const char* paramRateID_NAME = "RateID";
const char* paramQTXT_NAME = "QTXT";
const char* paramOrderID_NAME = "OrderID";
// The wire name has a capital T that the global's own name lacks, so the text cannot be derived
// from the identifier.
const char* paramLifetime_NAME = "LifeTime";
const char* paramOfferBid_NAME = "Bid";
const char* paramOfferAsk_NAME = "Ask";
const char* paramPassword_NAME = "Psw";
const char* paramRefOrderID_NAME = "RefOrderID";
const char* paramReportID_NAME = "ReportID";
// Three globals hold "Status": this one, paramMarketStatus_NAME and paramStatus_NAME. Each has its
// own key, so changing one leaves the other two as they were.
const char* paramOfferStatus_NAME = "Status";
const char* paramMsgType_NAME = "Type";
const char* paramMsgFeature_NAME = "Feature";
const char* paramMsgText_NAME = "Text";
const char* paramMsgTo_NAME = "To";
const char* paramMsgSubject_NAME = "Subject";
const char* paramMsgDelete_NAME = "Delete";
const char* paramEE_NAME = "EE";
const char* paramBankID_NAME = "BANK_ID";
const char* paramBankRefID_NAME = "BANK_REF_ID";
const char* paramHistMaxSize_NAME = "size";
const char* paramMarketStatus_NAME = "Status";
const char* paramMarketStatusMessage_NAME = "Msg";
const char* paramMarketStatusInt_NAME = "IntrFlag";
// The same text as paramOfferID_NAME under a separate key: that one is key 4, this one key 41, and
// either can be changed alone.
const char* paramOfferIDInt_NAME = "OfferID";
const char* paramRollSell_NAME = "IntrSel";
const char* paramRollBuy_NAME = "IntrBuy";
const char* paramRollMultiplier_NAME = "IntrMult";
const char* paramPegOffsetS_NAME = "PRICE_OFFSET_PIPS_S";
const char* paramPegOffsetL_NAME = "PRICE_OFFSET_PIPS_L";
const char* paramContingencyID_NAME = "CONTINGENCY_ID";
// The final S is the counterpart of the L in the next name, not a plural; PEG_TYPE without a
// suffix is a third, separate name.
const char* paramPegTypeS_NAME = "PEG_TYPES";
const char* paramPegTypeL_NAME = "PEG_TYPEL";
const char* paramPegOffset_NAME = "PRICE_OFFSET_PIPS";
const char* paramPegType_NAME = "PEG_TYPE";
const char* paramNetQuantity_NAME = "NET_QTY_FLG";
const char* paramDateFrom_NAME = "DtFrom";
const char* paramDateTo_NAME = "DtTo";
const char* paramIncludeWeekends_NAME = "IncWeekends";
const char* paramBatchSize_NAME = "BatchSize";
const char* paramListID_NAME = "LIST_ID";
const char* paramOrderType_NAME = "OrderType";
const char* paramValueDate_NAME = "VALUE_DATE";
const char* paramExpireDate_NAME = "EXPIRE_DATE";
const char* paramRate2_NAME = "Rate2";
// All capitals, unlike "Rate2" just above; the spelling has to be kept as it stands, name by name.
const char* paramRate3_NAME = "RATE3";
const char* paramParties_NAME = "Parties";
const char* paramContingencyType_NAME = "CONTINGENCY_TYPE";
const char* paramPrimaryQID_NAME = "PRIMARY_QID";
const char* paramStatus_NAME = "Status";
const char* paramClientRate_NAME = "CLIENTRATE";
// The last global, key 68. A further one needs its address in kNameGlobals at the position of its
// key: an array of kRequestParamsCount entries with too few initializers still compiles, and its
// last entries would be null addresses that current() dereferences.
const char* paramAccountName_NAME = "AcctReportID";

namespace {

// The globals in the order of their internal keys.
const char* const* const kNameGlobals[kRequestParamsCount] = {
    &paramAccountID_NAME,
    &paramLoginID_NAME,
    &paramTraderID_NAME,
    &paramStage_NAME,
    &paramOfferID_NAME,
    &paramTradeID_NAME,
    &paramBuySell_NAME,
    &paramQuantity_NAME,
    &paramRate_NAME,
    &paramSide_NAME,
    &paramAtMarket_NAME,
    &paramStopRate_NAME,
    &paramLimitRate_NAME,
    &paramTrailStep_NAME,
    &paramTrailUpdatePips_NAME,
    &paramTrailUpdatePipsS_NAME,
    &paramTrailUpdatePipsL_NAME,
    &paramGTC_NAME,
    &paramRateID_NAME,
    &paramQTXT_NAME,
    &paramOrderID_NAME,
    &paramLifetime_NAME,
    &paramOfferBid_NAME,
    &paramOfferAsk_NAME,
    &paramPassword_NAME,
    &paramRefOrderID_NAME,
    &paramReportID_NAME,
    &paramOfferStatus_NAME,
    &paramMsgType_NAME,
    &paramMsgFeature_NAME,
    &paramMsgText_NAME,
    &paramMsgTo_NAME,
    &paramMsgSubject_NAME,
    &paramMsgDelete_NAME,
    &paramEE_NAME,
    &paramBankID_NAME,
    &paramBankRefID_NAME,
    &paramHistMaxSize_NAME,
    &paramMarketStatus_NAME,
    &paramMarketStatusMessage_NAME,
    &paramMarketStatusInt_NAME,
    &paramOfferIDInt_NAME,
    &paramRollSell_NAME,
    &paramRollBuy_NAME,
    &paramRollMultiplier_NAME,
    &paramPegOffsetS_NAME,
    &paramPegOffsetL_NAME,
    &paramContingencyID_NAME,
    &paramPegTypeS_NAME,
    &paramPegTypeL_NAME,
    &paramPegOffset_NAME,
    &paramPegType_NAME,
    &paramNetQuantity_NAME,
    &paramDateFrom_NAME,
    &paramDateTo_NAME,
    &paramIncludeWeekends_NAME,
    &paramBatchSize_NAME,
    &paramListID_NAME,
    &paramOrderType_NAME,
    &paramValueDate_NAME,
    &paramExpireDate_NAME,
    &paramRate2_NAME,
    &paramRate3_NAME,
    &paramParties_NAME,
    &paramContingencyType_NAME,
    &paramPrimaryQID_NAME,
    &paramStatus_NAME,
    &paramClientRate_NAME,
    &paramAccountName_NAME,
};

}  // namespace

const char* MoxParameterNames::current(RequestParamsEnum key) {
    const int index = static_cast<int>(key);
    // The key may be any number cast to the enum, so both ends are checked before indexing: 68 is
    // the last that passes, while -1 and 69 give null.
    if (index < 0 || index >= kRequestParamsCount) {
        return nullptr;
    }
    // Reads the global at the time of the call. Key 4 gives "OfferID" until a host changes
    // paramOfferID_NAME; a pointer returned earlier keeps naming the old text.
    return *kNameGlobals[index];
}
