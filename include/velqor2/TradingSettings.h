#pragma once

#include "velqor2/AddRef.h"
#include "velqor2/Enums.h"
#include "velqor2/Export.h"

class IZelAccountRow;

// The order limits an application must respect, per instrument and account
// (IZelLoginRules::getTradingSettingsProvider). instrument is a symbol; account (lent, may be
// null) is a row of the accounts table or of an accounts reader. A symbol the session does not
// know answers 0 (getMarketStatus: MarketClosed). Every answer is computed from the session's
// current data at the time of the call; may be called from any thread.
class VELQOR2_API IZelTradingSettingsProvider : public IAddRef {
public:
    IZelTradingSettingsProvider();
    ~IZelTradingSettingsProvider() override;

    // Conditional distances in points.
    virtual int getCondDistStopForTrade(const char* instrument) = 0;
    virtual int getCondDistLimitForTrade(const char* instrument) = 0;
    virtual int getCondDistStopForEntryOrder(const char* instrument) = 0;
    virtual int getCondDistLimitForEntryOrder(const char* instrument) = 0;
    virtual int getCondDistEntryStop(const char* instrument) = 0;
    virtual int getCondDistEntryLimit(const char* instrument) = 0;
    // Order quantity limits and the base unit size for account; 0 where they cannot be known
    // (for some instruments without an account).
    virtual int getMinQuantity(const char* instrument, IZelAccountRow* account) = 0;
    virtual int getMaxQuantity(const char* instrument, IZelAccountRow* account) = 0;
    virtual int getBaseUnitSize(const char* instrument, IZelAccountRow* account) = 0;
    virtual ZelMarketStatus getMarketStatus(const char* instrument) = 0;
    // Trailing-step range in points.
    virtual int getMinTrailingStepForStop() = 0;
    virtual int getMinTrailingStepForLimit() = 0;
    virtual int getMinTrailingStepForEntryStop() = 0;
    virtual int getMinTrailingStepForEntryLimit() = 0;
    virtual int getMaxTrailingStepForStop() = 0;
    virtual int getMaxTrailingStepForLimit() = 0;
    virtual int getMaxTrailingStepForEntryStop() = 0;
    virtual int getMaxTrailingStepForEntryLimit() = 0;
    // The margin requirement of account for one base unit size of instrument; 0 for a null
    // account or when the session knows no margins for them.
    virtual double getMMR(const char* instrument, IZelAccountRow* account) = 0;
    // Sets the three margin levels of account for instrument. All three are always written
    // (0 first); true only when the session uses three margin levels and knows them, otherwise
    // false, with zeros or with the one known level in all three.
    virtual bool getMargins(const char* instrument, IZelAccountRow* account, double& mmr,
                            double& emr, double& lmr) = 0;
};
