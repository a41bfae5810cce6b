#pragma once

#include <atomic>
#include <memory>

#include "session/base/RefPtr.h"
#include "session/rules/UserKind.h"
#include "tables/InstrumentsTable.h"
#include "velqor2/TradingSettings.h"

struct AccountProperties;
class SystemProperties;
class TablesManager;

// The trading settings of one login: order limits per instrument and account, computed from the
// instrument record, the account row the caller passes, the account-properties (margin) table
// and a few system properties read by init.
//
// Ownership: counted, starting at 1 (the trade desk's). Holds one reference to the table manager
// and the system properties.
//
// Threads: any thread. init runs once on the thread that completes the login; every other
// answer is computed from the records current at the call (records are shared immutable
// snapshots, see InstrumentsTable and AccountsPropertiesTable).
class TradingSettingsProvider : public TThreadSafeAddRefImpl<IZelTradingSettingsProvider> {
public:
    // How margins are shown ("SHOW_MR").
    enum MarginDisplayMode : int { ShowNone = 0, ShowEMR = 1, ShowMMR = 2, ShowLMR = 3, ShowAll = 4 };

    static constexpr int kDefaultMinTrailingStep = 30;
    static constexpr int kDefaultMaxTrailingStep = 500;

    // Keeps one reference each to manager and properties (either may be null: no instruments,
    // no properties). Trailing steps 30 and 500, no margin display, one margin level.
    TradingSettingsProvider(TablesManager* manager, SystemProperties* properties, UserKind kind);
    ~TradingSettingsProvider() override;

    // Reads "TRAILING_FLUCTUATE_PTS_MIN" and "..._MAX" (each taken only when it is wholly a
    // decimal integer within int range), "SHOW_MR" (EMR, MMR, LMR or ALL, ignoring case) and
    // "THREE_LEVEL_MARGIN" ("Y"). Called once the system properties are filled.
    void init();

    // The conditional distance of stops (stop) or limits, for trades or entry orders (entry).
    int getCondDist(const char* instrument, bool stop, bool entry);

    MarginDisplayMode getMarginDisplayMode() const noexcept { return m_marginDisplayMode.load(); }
    bool isThreeLevelMargin() const noexcept { return m_threeLevelMargin.load(); }

    // --- IZelTradingSettingsProvider
    int getCondDistStopForTrade(const char* instrument) override;
    int getCondDistLimitForTrade(const char* instrument) override;
    int getCondDistStopForEntryOrder(const char* instrument) override;
    int getCondDistLimitForEntryOrder(const char* instrument) override;
    int getCondDistEntryStop(const char* instrument) override;
    int getCondDistEntryLimit(const char* instrument) override;
    // Rounded to the nearest multiple of the base unit size and at least that size; 0 when the
    // base unit size is 0 (a contract instrument without an account).
    int getMinQuantity(const char* instrument, IZelAccountRow* account) override;
    int getMaxQuantity(const char* instrument, IZelAccountRow* account) override;
    int getBaseUnitSize(const char* instrument, IZelAccountRow* account) override;
    ZelMarketStatus getMarketStatus(const char* instrument) override;
    int getMinTrailingStepForStop() override;
    int getMinTrailingStepForLimit() override;
    int getMinTrailingStepForEntryStop() override;
    int getMinTrailingStepForEntryLimit() override;
    int getMaxTrailingStepForStop() override;
    int getMaxTrailingStepForLimit() override;
    int getMaxTrailingStepForEntryStop() override;
    int getMaxTrailingStepForEntryLimit() override;
    // Margin2 (when margins are shown or three levels are used, else Margin1) times the margin
    // size of account and instrument.
    double getMMR(const char* instrument, IZelAccountRow* account) override;
    // Three levels: mmr := Margin2, emr := Margin3, lmr := Margin1, each times the margin size,
    // and true. One level: all three Margin1 times the size, false. Dealers, a null account or
    // no known margins: zeros, false.
    bool getMargins(const char* instrument, IZelAccountRow* account, double& mmr, double& emr,
                    double& lmr) override;

private:
    // The current record of the instrument with symbol; null when unknown.
    InstrumentsTable::InstrumentPtr findInstrument(const char* symbol) const;
    // The margin record of account for instrument; null when there is none.
    std::shared_ptr<const AccountProperties> findMargins(const Instrument& instrument,
                                                         IZelAccountRow* account) const;
    // The unit the margins of instrument are given for, for account.
    static double marginSize(const Instrument& instrument, IZelAccountRow* account);

    std::atomic<int> m_minTrailingStep{kDefaultMinTrailingStep};
    std::atomic<int> m_maxTrailingStep{kDefaultMaxTrailingStep};
    RefPtr<SystemProperties> m_properties;
    RefPtr<TablesManager> m_tablesManager;
    std::atomic<MarginDisplayMode> m_marginDisplayMode{ShowNone};
    std::atomic<bool> m_threeLevelMargin{false};
    const UserKind m_userKind;
};
