#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "session/base/RefPtr.h"
#include "session/rules/InstrumentPermissions.h"
#include "session/rules/UserKind.h"
#include "velqor2/PermissionChecker.h"

class IZelAccountsTableResponseReader;
class SystemProperties;
class TablesManager;

// The permission checker of one login: which trading operations the user may perform, per
// instrument, and which trailing-stop kinds the account may use.
//
// The answers combine the user kind, the server's permission properties (a property named by the
// user kind's prefix and a permission code, "TP_88", with "Y" or "N", completed by built-in
// defaults when init runs) and, for traders (kind 20), each instrument's own permission set. They
// are advisory, for what an application offers its user; the server decides what it accepts.
//
// Answers of allowed and getBoolPropertyVal are remembered for the checker's lifetime: later
// changes of the properties do not change a remembered answer (an absent code other than 171 and
// 172 is not remembered, so a property added later is still found).
//
// Ownership: counted, starting at 1 (the trade desk's). Holds one reference to the table manager,
// the system properties and its instrument permissions.
//
// Threads: any thread. init runs once on the thread that completes the login; the remembered
// answers are guarded by a lock.
class PermissionChecker : public TThreadSafeAddRefImpl<IZelPermissionChecker> {
public:
    // The operation kind each can... operation asks getPermission about.
    enum EZelPermissionType : int {
        CreateMarketOpenOrder = 0,
        CreateMarketCloseOrder = 1,
        CreateEntryOrder = 2,
        CreateStopLimitOrder = 3,
        ChangeMarketOpenOrder = 4,
        ChangeMarketCloseOrder = 5,
        ChangeEntryOrder = 6,
        ChangeStopLimitOrder = 7,
        DeleteMarketOpenOrder = 8,
        DeleteMarketCloseOrder = 9,
        DeleteEntryOrder = 10,
        DeleteStopLimitOrder = 11,
        Reserved12 = 12,
        Reserved13 = 13,
        RequestQuote = 14,
        AcceptQuote = 15,
        DeleteQuote = 16,
        Reserved17 = 17,
        CreateOCO = 18,
        CreateOTO = 19,
        JoinToContingencyGroup = 20,
        RemoveFromContingencyGroup = 21,
        ChangeOfferSubscription = 22,
        CreateNetCloseOrder = 23,
        ChangeNetCloseOrder = 24,
        DeleteNetCloseOrder = 25,
        CreateNetStopLimitOrder = 26,
        ChangeNetStopLimitOrder = 27,
        DeleteNetStopLimitOrder = 28
    };

    // Trailing-stop kinds the server allows (initTrailingStopType).
    enum TrailingStopType : int {
        TrailingNone = 0,
        TrailingDynamic = 1,
        TrailingFluctuate = 2,
        TrailingDynamicAndFluctuate = 3,
        TrailingStopWithDynamic = 4,
        TrailingStop = 5
    };

    // No instrument (offer number).
    static constexpr int kNoOffer = -1;

    // Keeps one reference each to manager and properties (either may be null: no instruments,
    // no properties) and builds the instrument permissions over the manager's instruments table.
    // Trailing type none, day netting off, offer subscription enabled.
    PermissionChecker(TablesManager* manager, SystemProperties* properties, UserKind kind);
    ~PermissionChecker() override;

    // Completes the checker once the system properties are filled: reads the trailing-stop
    // kind; when accounts (lent, may be null) is given, day netting is on for dealers (kind 24)
    // and otherwise when an account of accounts is day-netting; then appends the default
    // permission properties.
    void init(IZelAccountsTableResponseReader* accounts);
    // Appends, for each built-in permission code the properties do not hold, its default for
    // this user kind. Never overwrites a property the server sent. Called by init; to be called
    // again after the properties were refilled (a reconnection), since that drops the defaults.
    void setDefPropertiesValues();
    // Switches the offer-subscription permission on or off.
    void setSymbolSubscrEnabledFlag(bool enabled) noexcept { m_symbolSubscrEnabled.store(enabled); }

    // Whether permission code is granted by the properties (see the class comment).
    bool allowed(int code);
    // Whether property name starts with 'Y'; defaultValue when it is absent or empty.
    bool getBoolPropertyVal(const char* name, bool defaultValue);
    // A user who may not create or change stop and limit orders on an instrument and is the only
    // one offered net stop and limit orders.
    bool isLLC();
    // Whether account reports may be shown (codes 108, 109 or 118).
    bool isReportUrlAllowed();
    // The answer for an operation of type on instrument (a symbol; null or empty: none). When
    // error is given it receives the text of a disabled command, whatever the answer.
    int getPermission(EZelPermissionType type, const char* instrument, std::string* error);
    // The answer for an operation of type on offer (kNoOffer: none), for traders and customers;
    // flag is always true.
    int _getPermission(EZelPermissionType type, int offer, bool flag);

    TrailingStopType getTrailingStopType() const noexcept { return m_trailingStopType.load(); }
    bool isDayNetting() const noexcept { return m_dayNetting.load(); }

    // --- IZelPermissionChecker
    int canCreateMarketOpenOrder(const char* instrument) override;
    int canChangeMarketOpenOrder(const char* instrument) override;
    int canDeleteMarketOpenOrder(const char* instrument) override;
    int canCreateMarketCloseOrder(const char* instrument) override;
    int canChangeMarketCloseOrder(const char* instrument) override;
    int canDeleteMarketCloseOrder(const char* instrument) override;
    int canCreateEntryOrder(const char* instrument) override;
    int canChangeEntryOrder(const char* instrument) override;
    int canDeleteEntryOrder(const char* instrument) override;
    int canCreateStopLimitOrder(const char* instrument) override;
    int canChangeStopLimitOrder(const char* instrument) override;
    int canDeleteStopLimitOrder(const char* instrument) override;
    int canRequestQuote(const char* instrument) override;
    int canAcceptQuote(const char* instrument) override;
    int canDeleteQuote(const char* instrument) override;
    int canCreateOCO(const char* instrument) override;
    int canCreateOTO(const char* instrument) override;
    int canJoinToNewContingencyGroup(const char* instrument) override;
    int canJoinToExistingContingencyGroup(const char* instrument) override;
    int canRemoveFromContingencyGroup(const char* instrument) override;
    int canChangeOfferSubscription(const char* instrument) override;
    int canCreateNetCloseOrder(const char* instrument) override;
    int canChangeNetCloseOrder(const char* instrument) override;
    int canDeleteNetCloseOrder(const char* instrument) override;
    int canCreateNetStopLimitOrder(const char* instrument) override;
    int canChangeNetStopLimitOrder(const char* instrument) override;
    int canDeleteNetStopLimitOrder(const char* instrument) override;
    // 1 or 0. The entry variants answer through the limit operations.
    int canUseDynamicTrailingForStop() override;
    int canUseDynamicTrailingForLimit() override;
    int canUseDynamicTrailingForEntryStop() override;
    int canUseDynamicTrailingForEntryLimit() override;
    int canUseFluctuateTrailingForStop() override;
    int canUseFluctuateTrailingForLimit() override;
    int canUseFluctuateTrailingForEntryStop() override;
    int canUseFluctuateTrailingForEntryLimit() override;

protected:
    // The first test of getPermission: only traders and customers are offered operations.
    bool isEnabledForUserType() const noexcept;
    // The one-code rule: the instrument's own status of code, else the property.
    int checkUserPermissionEnabled(int offer, int code);
    // The two-code rule: codeA must be granted, then codeB decides; a refusal is -2 when hide
    // is set, else 0.
    int checkUserPermissionEnabled2(int offer, int codeA, int codeB, bool hide);

private:
    void initTrailingStopType();
    bool dayNettingAccountExist(IZelAccountsTableResponseReader* accounts);
    // The instrument's own status of code; NotSet without an instrument.
    IPermissionSet::FXPermissionStatus instrumentStatus(int offer, int code);
    // Present and not empty, else null.
    const char* nonEmptyProperty(const char* name);
    // The answer of the net order types (23, and 26 to 28 for LLC users).
    int netOrderPermission();

    RefPtr<InstrumentPermissions> m_instrumentPermissions;
    RefPtr<SystemProperties> m_properties;
    RefPtr<TablesManager> m_tablesManager;
    const UserKind m_userKind;
    std::atomic<TrailingStopType> m_trailingStopType{TrailingNone};
    std::atomic<bool> m_dayNetting{false};
    std::atomic<bool> m_symbolSubscrEnabled{true};
    std::mutex m_cacheLock;  // guards the two caches
    std::map<int, bool> m_codeCache;
    std::map<std::string, bool> m_propertyCache;
};
