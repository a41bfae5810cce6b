#pragma once

#include "velqor2/AddRef.h"
#include "velqor2/Enums.h"
#include "velqor2/Export.h"

// Which trading operations the logged-in user may perform, per instrument
// (IZelLoginRules::getPermissionChecker). The answers are advisory, for what an application
// offers its user: the server decides whether a command is accepted.
//
// Every can... operation taking an instrument returns a ZelPermissionStatus as int:
// PermissionEnabled (1), PermissionDisabled (0) or PermissionHidden (-2, the operation is not
// offered to this kind of user at all). instrument is a symbol; null or empty asks without an
// instrument, and a symbol the session does not know answers 0. The canUse... operations answer
// 1 when that kind of trailing may be used, else 0. None of them fails. May be called from any
// thread.
class VELQOR2_API IZelPermissionChecker : public IAddRef {
public:
    IZelPermissionChecker();
    ~IZelPermissionChecker() override;

    virtual int canCreateMarketOpenOrder(const char* instrument) = 0;
    virtual int canChangeMarketOpenOrder(const char* instrument) = 0;
    virtual int canDeleteMarketOpenOrder(const char* instrument) = 0;
    virtual int canCreateMarketCloseOrder(const char* instrument) = 0;
    virtual int canChangeMarketCloseOrder(const char* instrument) = 0;
    virtual int canDeleteMarketCloseOrder(const char* instrument) = 0;
    virtual int canCreateEntryOrder(const char* instrument) = 0;
    virtual int canChangeEntryOrder(const char* instrument) = 0;
    virtual int canDeleteEntryOrder(const char* instrument) = 0;
    virtual int canCreateStopLimitOrder(const char* instrument) = 0;
    virtual int canChangeStopLimitOrder(const char* instrument) = 0;
    virtual int canDeleteStopLimitOrder(const char* instrument) = 0;
    virtual int canRequestQuote(const char* instrument) = 0;
    virtual int canAcceptQuote(const char* instrument) = 0;
    virtual int canDeleteQuote(const char* instrument) = 0;
    virtual int canCreateOCO(const char* instrument) = 0;
    virtual int canCreateOTO(const char* instrument) = 0;
    virtual int canJoinToNewContingencyGroup(const char* instrument) = 0;
    virtual int canJoinToExistingContingencyGroup(const char* instrument) = 0;
    virtual int canRemoveFromContingencyGroup(const char* instrument) = 0;
    virtual int canChangeOfferSubscription(const char* instrument) = 0;
    virtual int canCreateNetCloseOrder(const char* instrument) = 0;
    virtual int canChangeNetCloseOrder(const char* instrument) = 0;
    virtual int canDeleteNetCloseOrder(const char* instrument) = 0;
    virtual int canCreateNetStopLimitOrder(const char* instrument) = 0;
    virtual int canChangeNetStopLimitOrder(const char* instrument) = 0;
    virtual int canDeleteNetStopLimitOrder(const char* instrument) = 0;

    virtual int canUseDynamicTrailingForStop() = 0;
    virtual int canUseDynamicTrailingForLimit() = 0;
    virtual int canUseDynamicTrailingForEntryStop() = 0;
    virtual int canUseDynamicTrailingForEntryLimit() = 0;
    virtual int canUseFluctuateTrailingForStop() = 0;
    virtual int canUseFluctuateTrailingForLimit() = 0;
    virtual int canUseFluctuateTrailingForEntryStop() = 0;
    virtual int canUseFluctuateTrailingForEntryLimit() = 0;
};
