/*
 * Decides whether the logged-in user may perform a trading action, answering enabled, disabled or
 * hidden. Such a question goes to getPermission, which screens the user kind and turns the
 * instrument name into an offer number; _getPermission then picks the permission codes for the
 * action, and the check methods weigh the instrument's own status against the user-wide property
 * of a code. Answers read from properties are kept in caches under one lock. Trailing-stop
 * questions skip this path and read a type that init works out from the properties, so init must
 * run before they are asked.
 */
#include "session/rules/PermissionChecker.h"

#include <cstdlib>
#include <cstring>

#include "session/base/Strings.h"
#include "session/rules/SystemProperties.h"
#include "tables/TablesManager.h"
#include "velqor2/Readers.h"
#include "velqor2/Rows.h"
#include "vexo/TextCase.h"

namespace {

// The prefix of the permission properties of kind; null for a kind that has none.
const char* permissionPrefix(UserKind kind) noexcept {
    switch (kind) {
        case UserKindTrader: return "TP_";
        case UserKindCustomer: return "CP_";
        case UserKindDealer: return "DP_";
        default: return nullptr;
    }
}

std::string propertyName(const char* prefix, int code) {
    return std::string(prefix) + std::to_string(code);
}

bool isYes(const char* value) noexcept { return vexo::equalsIgnoringCase(value, "Y"); }

// The permission codes whose properties init supplies when the server sent none, with the
// default of traders, dealers and customers.
struct DefaultPermission {
    int code;
    const char* trader;
    const char* dealer;
    const char* customer;
};

// Each row reads code, trader, dealer, customer: code 86 gives TP_86 = Y, DP_86 = N or CP_86 = N,
// depending on the user's kind. Keep the columns in step with DefaultPermission, since the rows
// are filled by position.
constexpr DefaultPermission kDefaultPermissions[] = {
    {81, "Y", "N", "Y"},  {77, "Y", "N", "Y"},  {79, "Y", "N", "Y"},  {80, "Y", "N", "Y"},
    {78, "Y", "N", "Y"},  {85, "Y", "N", "Y"},  {137, "Y", "N", "Y"}, {88, "Y", "N", "N"},
    {86, "Y", "N", "N"},  {89, "Y", "N", "N"},  {87, "Y", "N", "N"},  {94, "Y", "N", "N"},
    {108, "Y", "N", "Y"}, {107, "N", "N", "N"}, {82, "Y", "N", "Y"},  {83, "Y", "N", "Y"},
    {138, "Y", "N", "Y"}, {96, "Y", "N", "Y"},  {99, "Y", "N", "Y"},  {103, "Y", "N", "N"},
    {150, "Y", "N", "Y"}, {151, "Y", "N", "Y"}, {156, "Y", "N", "Y"}, {157, "Y", "N", "Y"},
    {90, "Y", "N", "Y"},  {159, "Y", "N", "Y"}, {102, "Y", "Y", "N"},
};

// Codes only dealers may be granted, and codes granted while the server says nothing of them.
constexpr int kDealerOnlyCodes[] = {91, 105};
constexpr int kGrantedWhenAbsentCodes[] = {171, 172};

template <std::size_t N>
bool contains(const int (&codes)[N], int code) noexcept {
    for (const int listed : codes) {
        if (listed == code) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Both arguments are shared, so the caller keeps its own references. The instruments reference
// from the manager passes to the permission cache; without a manager the cache gets null and finds
// no set.
PermissionChecker::PermissionChecker(TablesManager* manager, SystemProperties* properties,
                                     UserKind kind)
    : m_properties(RefPtr<SystemProperties>::share(properties)),
      m_tablesManager(RefPtr<TablesManager>::share(manager)),
      m_userKind(kind) {
    m_instrumentPermissions = RefPtr<InstrumentPermissions>::adopt(
        new InstrumentPermissions(manager ? manager->getInstruments() : nullptr));
}

PermissionChecker::~PermissionChecker() = default;

// Null accounts leave the day-netting flag as it was. Otherwise a dealer gets it set without a
// look at the rows, and other kinds get it when at least one account has maintenance type D.
void PermissionChecker::init(IZelAccountsTableResponseReader* accounts) {
    initTrailingStopType();
    if (accounts != nullptr) {
        m_dayNetting.store(m_userKind == UserKindDealer ? true : dayNettingAccountExist(accounts));
    }
    setDefPropertiesValues();
}

void PermissionChecker::setDefPropertiesValues() {
    if (!m_properties) {
        return;
    }
    const char* prefix = m_userKind == UserKindDealer   ? "DP_"
                         : m_userKind == UserKindTrader ? "TP_"
                                                        : "CP_";
    for (const DefaultPermission& entry : kDefaultPermissions) {
        const std::string name = propertyName(prefix, entry.code);
        // A property that is present but empty also counts as sent: it keeps its value, and
        // allowed then refuses the code because the text is not Y.
        if (m_properties->findProperty(name.c_str()) == nullptr) {
            const char* value = m_userKind == UserKindDealer   ? entry.dealer
                                : m_userKind == UserKindTrader ? entry.trader
                                                               : entry.customer;
            m_properties->add(name.c_str(), value);
        }
    }
}

// Treats an empty value like a missing one. The pointer refers to text held by the properties, so
// callers open a ReadScope before calling and keep it while they read.
const char* PermissionChecker::nonEmptyProperty(const char* name) {
    const char* value = m_properties ? m_properties->findProperty(name) : nullptr;
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// The fluctuate and dynamic properties decide first; TRAILING_STOP_USED and TRAILING_STOP_DYNAMIC
// count only when neither has a value. For example fluctuate Y with dynamic Y gives
// TrailingDynamicAndFluctuate, and fluctuate N with no dynamic value gives TrailingNone even if
// TRAILING_STOP_USED is Y.
void PermissionChecker::initTrailingStopType() {
    const SystemProperties::ReadScope scope;  // the texts read below, across a refill
    TrailingStopType type = TrailingNone;
    bool fluctuateGiven = false;
    if (const char* fluctuate = nonEmptyProperty("TRAILING_FLUCTUATE")) {
        fluctuateGiven = true;
        if (isYes(fluctuate)) {
            type = TrailingFluctuate;
        }
    }
    // Older servers spell the property this way; it wins when it has a value.
    const char* dynamic = nonEmptyProperty("TRAILING_DYMANIC");
    if (dynamic == nullptr) {
        dynamic = nonEmptyProperty("TRAILING_DYNAMIC");
    }
    if (dynamic != nullptr) {
        if (isYes(dynamic)) {
            type = type != TrailingNone ? TrailingDynamicAndFluctuate : TrailingDynamic;
        }
    } else if (type == TrailingNone && !fluctuateGiven) {
        if (isYes(nonEmptyProperty("TRAILING_STOP_USED"))) {
            type = TrailingStop;
            if (isYes(nonEmptyProperty("TRAILING_STOP_DYNAMIC"))) {
                type = TrailingStopWithDynamic;
            }
        }
    }
    m_trailingStopType.store(type);
}

bool PermissionChecker::dayNettingAccountExist(IZelAccountsTableResponseReader* accounts) {
    const int count = accounts->size();
    for (int i = 0; i < count; ++i) {
        const RefPtr<IZelAccountRow> row = RefPtr<IZelAccountRow>::adopt(accounts->getRow(i));
        if (row && vexo::equalsIgnoringCase(row->getMaintenanceType(), "D")) {
            return true;
        }
    }
    return false;
}

// Looks in the cache, then rules out dealer-only codes, then asks the property, and last the codes
// granted when absent. m_cacheLock is held throughout and is not recursive, so neither this method
// nor getBoolPropertyVal may be called with it held.
bool PermissionChecker::allowed(int code) {
    std::lock_guard<std::mutex> lock(m_cacheLock);
    if (const auto known = m_codeCache.find(code); known != m_codeCache.end()) {
        return known->second;
    }
    const char* prefix = permissionPrefix(m_userKind);
    if (prefix == nullptr) {
        return false;
    }
    // Checked before the property, so a trader is refused code 91 even when TP_91 is Y.
    if (m_userKind != UserKindDealer && contains(kDealerOnlyCodes, code)) {
        m_codeCache.emplace(code, false);
        return false;
    }
    const SystemProperties::ReadScope scope;  // the text read below, across a refill
    const char* value =
        m_properties ? m_properties->findProperty(propertyName(prefix, code).c_str()) : nullptr;
    if (value != nullptr) {
        // Only the exact text Y grants: y and Yes refuse here, while isYes would accept y.
        const bool answer = std::strcmp(value, "Y") == 0;
        m_codeCache.emplace(code, answer);
        return answer;
    }
    if (contains(kGrantedWhenAbsentCodes, code)) {
        m_codeCache.emplace(code, true);
        return true;
    }
    // A plain miss is not cached, so a code asked before init supplies the defaults is looked up
    // again later.
    return false;
}

bool PermissionChecker::getBoolPropertyVal(const char* name, bool defaultValue) {
    if (name == nullptr) {
        return defaultValue;
    }
    std::lock_guard<std::mutex> lock(m_cacheLock);
    if (const auto known = m_propertyCache.find(name); known != m_propertyCache.end()) {
        return known->second;
    }
    const SystemProperties::ReadScope scope;  // the text read below, across a refill
    const char* value = nonEmptyProperty(name);
    // Only the first character counts, and its case matters: Yes is true, yes is false, and an
    // empty or missing value gives the default.
    const bool answer = value != nullptr ? value[0] == 'Y' : defaultValue;
    // The key is the name alone, so the answer of the first call, its default included, also
    // serves later calls that pass another default.
    m_propertyCache.emplace(name, answer);
    return answer;
}

bool PermissionChecker::isLLC() {
    if (m_userKind == UserKindDealer) {
        return false;
    }
    // Both codes are granted when absent, so with neither property sent this is false; it takes a
    // refused code 172, for example TP_172 = N for a trader, to make it true.
    return allowed(171) && !allowed(172);
}

bool PermissionChecker::isReportUrlAllowed() {
    // Code 108 gets a default in init (Y for traders and customers, N for dealers); 109 and 118
    // have none, so they count only when their property is there.
    return allowed(108) || allowed(109) || allowed(118);
}

bool PermissionChecker::isEnabledForUserType() const noexcept {
    return m_userKind == UserKindTrader || m_userKind == UserKindCustomer;
}

// The tests run from general to specific: an unsuitable user kind or a reserved type gives
// PermissionHidden, an unknown instrument PermissionDisabled, and a null or empty instrument asks
// with kNoOffer, which leaves the user-wide settings to decide.
int PermissionChecker::getPermission(EZelPermissionType type, const char* instrument,
                                     std::string* error) {
    if (error != nullptr) {
        *error = Strings::getCommandDisabled();
    }
    if (!isEnabledForUserType() || type == Reserved13 || type == Reserved17) {
        return PermissionHidden;
    }
    if (instrument != nullptr && instrument[0] != '\0') {
        std::string offerID;
        if (!m_tablesManager || !m_tablesManager->findOfferID(instrument, offerID)) {
            return PermissionDisabled;
        }
        return _getPermission(type, std::atoi(offerID.c_str()), true);
    }
    return _getPermission(type, kNoOffer, true);
}

IPermissionSet::FXPermissionStatus PermissionChecker::instrumentStatus(int offer, int code) {
    if (offer == kNoOffer) {
        return IPermissionSet::NotSet;
    }
    return m_instrumentPermissions->getPermissionStatus(offer, code);
}

// Instrument status first, property second: a trader with code 86 Enabled on the offer passes even
// if TP_86 is N. Customers are disabled without either being read.
int PermissionChecker::checkUserPermissionEnabled(int offer, int code) {
    if (m_userKind != UserKindTrader) {
        return PermissionDisabled;
    }
    switch (instrumentStatus(offer, code)) {
        case IPermissionSet::Enabled: return PermissionEnabled;
        case IPermissionSet::Disabled: return PermissionDisabled;
        default: return allowed(code) ? PermissionEnabled : PermissionDisabled;
    }
}

// Both codes must pass, and codeB is not looked at once codeA is refused. For a trader each code
// follows the instrument's status, falling back to the property; for example 88 Enabled and 171
// NotSet with no TP_171 sent gives PermissionEnabled. For traders and customers, hide chooses
// whether a refusal reads as PermissionHidden or PermissionDisabled.
int PermissionChecker::checkUserPermissionEnabled2(int offer, int codeA, int codeB, bool hide) {
    const int refused = hide ? PermissionHidden : PermissionDisabled;
    if (m_userKind == UserKindTrader) {
        const IPermissionSet::FXPermissionStatus statusA = instrumentStatus(offer, codeA);
        if (statusA == IPermissionSet::Disabled) {
            return refused;
        }
        if (statusA != IPermissionSet::Enabled && !allowed(codeA)) {
            return refused;
        }
        const IPermissionSet::FXPermissionStatus statusB = instrumentStatus(offer, codeB);
        if (statusB == IPermissionSet::Disabled) {
            return refused;
        }
        if (statusB == IPermissionSet::Enabled) {
            return PermissionEnabled;
        }
        return allowed(codeB) ? PermissionEnabled : refused;
    }
    // Customers are judged by properties alone, the instrument's status playing no part. With the
    // default CP_88 = N a market open order is PermissionDisabled.
    if (m_userKind == UserKindCustomer) {
        if (!allowed(codeA)) {
            return refused;
        }
        return allowed(codeB) ? PermissionEnabled : refused;
    }
    return PermissionDisabled;
}

// A set day-netting flag settles it before the property is read; with neither that flag nor
// NET_QTY_ORDR_DISABLED set, net orders are enabled.
int PermissionChecker::netOrderPermission() {
    if (m_dayNetting.load()) {
        return PermissionDisabled;
    }
    return getBoolPropertyVal("NET_QTY_ORDR_DISABLED", false) ? PermissionDisabled
                                                              : PermissionEnabled;
}

// Calls itself where one action depends on another: DeleteMarketCloseOrder asks
// CreateMarketCloseOrder, which asks CreateStopLimitOrder, which asks none. New dependencies must
// keep this chain free of cycles.
int PermissionChecker::_getPermission(EZelPermissionType type, int offer, bool flag) {
    // Every caller passes flag true, which makes code 171 the second code of market and
    // stop-limit orders.
    constexpr int orderCode = 171;
    switch (type) {
        case CreateMarketOpenOrder:
            return checkUserPermissionEnabled2(offer, 88, orderCode, false);
        case CreateMarketCloseOrder:
            if (_getPermission(CreateStopLimitOrder, offer, flag) == PermissionHidden) {
                return PermissionHidden;
            }
            return checkUserPermissionEnabled2(offer, 88, orderCode, true);
        case CreateEntryOrder:
            return checkUserPermissionEnabled2(offer, 86, 171, false);
        case CreateStopLimitOrder:
            // isLLC matters only with an offer: asked without an instrument, such a user still
            // gets the answer of codes 94 and 171.
            if (offer != kNoOffer && isLLC()) {
                return PermissionHidden;
            }
            return checkUserPermissionEnabled2(offer, 94, orderCode, true);
        case ChangeMarketOpenOrder:
        case ChangeMarketCloseOrder:
            return PermissionHidden;
        case ChangeEntryOrder:
            return checkUserPermissionEnabled(offer, 86);
        case ChangeStopLimitOrder:
        case DeleteStopLimitOrder:
            if (_getPermission(CreateStopLimitOrder, offer, flag) == PermissionHidden) {
                return PermissionHidden;
            }
            return checkUserPermissionEnabled(offer, 94);
        case DeleteMarketOpenOrder:
        case DeleteEntryOrder:
            return checkUserPermissionEnabled(offer, 87);
        case DeleteMarketCloseOrder:
            if (_getPermission(CreateMarketCloseOrder, offer, flag) == PermissionHidden) {
                return PermissionHidden;
            }
            return checkUserPermissionEnabled(offer, 87);
        case Reserved12:
            return PermissionEnabled;
        case RequestQuote:
        case DeleteQuote:
            // The instrument's status is left out by passing kNoOffer, so for a trader only TP_98
            // decides. Code 98 has no default and is not granted when absent, so without that
            // property these two actions are disabled.
            return checkUserPermissionEnabled(kNoOffer, 98);
        case AcceptQuote:
            return checkUserPermissionEnabled(kNoOffer, 107);
        case CreateOCO:
        case CreateOTO:
        case JoinToContingencyGroup:
        case RemoveFromContingencyGroup:
            // The switch comes before the code: OCO_DISABLED starting with Y hides all four
            // contingency actions, and otherwise code 86 decides as it does for changing entry
            // orders.
            if (getBoolPropertyVal("OCO_DISABLED", false)) {
                return PermissionHidden;
            }
            return checkUserPermissionEnabled(offer, 86);
        case ChangeOfferSubscription:
            if (!m_symbolSubscrEnabled.load()) {
                return PermissionDisabled;
            }
            return checkUserPermissionEnabled(kNoOffer, 89);
        case CreateNetCloseOrder:
            return netOrderPermission();
        case ChangeNetCloseOrder:
        case DeleteNetCloseOrder:
            return PermissionHidden;
        case CreateNetStopLimitOrder:
        case ChangeNetStopLimitOrder:
        case DeleteNetStopLimitOrder:
            return isLLC() ? netOrderPermission() : PermissionHidden;
        default:
            return PermissionHidden;
    }
}

// clang-format off
int PermissionChecker::canCreateMarketOpenOrder(const char* i) { return getPermission(CreateMarketOpenOrder, i, nullptr); }
// The lookup in getPermission comes first, so a trader or customer gets PermissionHidden for a
// known or empty instrument but PermissionDisabled for an unknown one.
int PermissionChecker::canChangeMarketOpenOrder(const char* i) { return getPermission(ChangeMarketOpenOrder, i, nullptr); }
int PermissionChecker::canDeleteMarketOpenOrder(const char* i) { return getPermission(DeleteMarketOpenOrder, i, nullptr); }
int PermissionChecker::canCreateMarketCloseOrder(const char* i) { return getPermission(CreateMarketCloseOrder, i, nullptr); }
int PermissionChecker::canChangeMarketCloseOrder(const char* i) { return getPermission(ChangeMarketCloseOrder, i, nullptr); }
int PermissionChecker::canDeleteMarketCloseOrder(const char* i) { return getPermission(DeleteMarketCloseOrder, i, nullptr); }
int PermissionChecker::canCreateEntryOrder(const char* i) { return getPermission(CreateEntryOrder, i, nullptr); }
int PermissionChecker::canChangeEntryOrder(const char* i) { return getPermission(ChangeEntryOrder, i, nullptr); }
int PermissionChecker::canDeleteEntryOrder(const char* i) { return getPermission(DeleteEntryOrder, i, nullptr); }
int PermissionChecker::canCreateStopLimitOrder(const char* i) { return getPermission(CreateStopLimitOrder, i, nullptr); }
int PermissionChecker::canChangeStopLimitOrder(const char* i) { return getPermission(ChangeStopLimitOrder, i, nullptr); }
int PermissionChecker::canDeleteStopLimitOrder(const char* i) { return getPermission(DeleteStopLimitOrder, i, nullptr); }
int PermissionChecker::canRequestQuote(const char* i) { return getPermission(RequestQuote, i, nullptr); }
int PermissionChecker::canAcceptQuote(const char* i) { return getPermission(AcceptQuote, i, nullptr); }
int PermissionChecker::canDeleteQuote(const char* i) { return getPermission(DeleteQuote, i, nullptr); }
int PermissionChecker::canCreateOCO(const char* i) { return getPermission(CreateOCO, i, nullptr); }
int PermissionChecker::canCreateOTO(const char* i) { return getPermission(CreateOTO, i, nullptr); }
int PermissionChecker::canJoinToNewContingencyGroup(const char* i) { return getPermission(JoinToContingencyGroup, i, nullptr); }
int PermissionChecker::canJoinToExistingContingencyGroup(const char* i) { return getPermission(JoinToContingencyGroup, i, nullptr); }
int PermissionChecker::canRemoveFromContingencyGroup(const char* i) { return getPermission(RemoveFromContingencyGroup, i, nullptr); }
int PermissionChecker::canChangeOfferSubscription(const char* i) { return getPermission(ChangeOfferSubscription, i, nullptr); }
int PermissionChecker::canCreateNetCloseOrder(const char* i) { return getPermission(CreateNetCloseOrder, i, nullptr); }
int PermissionChecker::canChangeNetCloseOrder(const char* i) { return getPermission(ChangeNetCloseOrder, i, nullptr); }
int PermissionChecker::canDeleteNetCloseOrder(const char* i) { return getPermission(DeleteNetCloseOrder, i, nullptr); }
int PermissionChecker::canCreateNetStopLimitOrder(const char* i) { return getPermission(CreateNetStopLimitOrder, i, nullptr); }
int PermissionChecker::canChangeNetStopLimitOrder(const char* i) { return getPermission(ChangeNetStopLimitOrder, i, nullptr); }
int PermissionChecker::canDeleteNetStopLimitOrder(const char* i) { return getPermission(DeleteNetStopLimitOrder, i, nullptr); }
// clang-format on

int PermissionChecker::canUseDynamicTrailingForStop() {
    const TrailingStopType type = m_trailingStopType.load();
    return type == TrailingDynamic || type == TrailingDynamicAndFluctuate ||
           type == TrailingStopWithDynamic;
}

// TrailingStopWithDynamic is left out: the fallback properties grant trailing to stops but not to
// limits.
int PermissionChecker::canUseDynamicTrailingForLimit() {
    const TrailingStopType type = m_trailingStopType.load();
    return type == TrailingDynamic || type == TrailingDynamicAndFluctuate;
}

// Entry stops follow the limit rule, not the stop rule, so TrailingStopWithDynamic gives 0 here.
int PermissionChecker::canUseDynamicTrailingForEntryStop() { return canUseDynamicTrailingForLimit(); }

int PermissionChecker::canUseDynamicTrailingForEntryLimit() { return canUseDynamicTrailingForLimit(); }

// TrailingStop counts as fluctuate trailing for stops. TrailingStopWithDynamic does not, so in the
// fallback TRAILING_STOP_DYNAMIC = Y moves a stop from this answer to the dynamic one.
int PermissionChecker::canUseFluctuateTrailingForStop() {
    const TrailingStopType type = m_trailingStopType.load();
    return type == TrailingFluctuate || type == TrailingDynamicAndFluctuate || type == TrailingStop;
}

int PermissionChecker::canUseFluctuateTrailingForLimit() {
    const TrailingStopType type = m_trailingStopType.load();
    return type == TrailingFluctuate || type == TrailingDynamicAndFluctuate;
}

int PermissionChecker::canUseFluctuateTrailingForEntryStop() {
    return canUseFluctuateTrailingForLimit();
}

int PermissionChecker::canUseFluctuateTrailingForEntryLimit() {
    return canUseFluctuateTrailingForLimit();
}
