/*
 * Answers order limits, market status and margins by combining an instrument's current record with
 * the caller's account row and the system properties. init parses the trailing steps and margin
 * modes into atomics, whose defaults stand until it runs, while the per-instrument methods look
 * their record up at each call. Those lookups go through findInstrument, and an unknown symbol
 * gives 0, zero margins or a closed market. The distance getters share getCondDist, getMinQuantity
 * builds on getBaseUnitSize, and both margin methods scale by marginSize.
 */
#include "session/rules/TradingSettingsProvider.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "session/rules/SystemProperties.h"
#include "tables/AccountsPropertiesTable.h"
#include "tables/PermissionSet.h"
#include "tables/TablesManager.h"
#include "velqor2/Rows.h"
#include "vexo/TextCase.h"

namespace {

// The whole of text as a decimal int (the empty text reads as 0); false for anything else,
// a value outside int range included.
bool readWholeInt(const char* text, int& value) {
    if (text == nullptr) {
        return false;
    }
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a leftover ERANGE would
    // reject a good value.
    errno = 0;
    const long parsed = std::strtol(text, &end, 10);
    // A trailing character rejects the text, as in "30.5". Where long has 64 bits, 3000000000
    // parses without ERANGE and the INT_MAX test is what stops it.
    if (*end != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

int truncated(double value) noexcept {
    // The bounds are exclusive and one past the int range, so 2147483647.9 still truncates to
    // 2147483647. The negated form also catches NaN, which fails every such comparison. Converting
    // these values to int would be undefined behavior.
    if (!(value > static_cast<double>(INT_MIN) - 1.0 && value < static_cast<double>(INT_MAX) + 1.0)) {
        return 0;
    }
    return static_cast<int>(value);
}

}  // namespace

TradingSettingsProvider::TradingSettingsProvider(TablesManager* manager,
                                                 SystemProperties* properties, UserKind kind)
    : m_properties(RefPtr<SystemProperties>::share(properties)),
      m_tablesManager(RefPtr<TablesManager>::share(manager)),
      m_userKind(kind) {}

TradingSettingsProvider::~TradingSettingsProvider() = default;

void TradingSettingsProvider::init() {
    if (!m_properties) {
        return;
    }
    const SystemProperties::ReadScope scope;  // the texts read below, across a refill
    int step = 0;
    // A missing or malformed text leaves the step as it was: 30 for the minimum and 500 for the
    // maximum, unless an earlier run changed them.
    if (readWholeInt(m_properties->findProperty("TRAILING_FLUCTUATE_PTS_MIN"), step)) {
        m_minTrailingStep.store(step);
    }
    if (readWholeInt(m_properties->findProperty("TRAILING_FLUCTUATE_PTS_MAX"), step)) {
        m_maxTrailingStep.store(step);
    }
    const char* show = m_properties->findProperty("SHOW_MR");
    // Unlike the steps, the mode and the level flag are stored on every run, so an unrecognized
    // SHOW_MR or a missing THREE_LEVEL_MARGIN puts them back to ShowNone and false.
    MarginDisplayMode mode = ShowNone;
    if (vexo::equalsIgnoringCase(show, "EMR")) {
        mode = ShowEMR;
    } else if (vexo::equalsIgnoringCase(show, "MMR")) {
        mode = ShowMMR;
    } else if (vexo::equalsIgnoringCase(show, "LMR")) {
        mode = ShowLMR;
    } else if (vexo::equalsIgnoringCase(show, "ALL")) {
        mode = ShowAll;
    }
    m_marginDisplayMode.store(mode);
    const char* threeLevels = m_properties->findProperty("THREE_LEVEL_MARGIN");
    m_threeLevelMargin.store(threeLevels != nullptr && std::strcmp(threeLevels, "Y") == 0);
}

InstrumentsTable::InstrumentPtr TradingSettingsProvider::findInstrument(const char* symbol) const {
    if (!m_tablesManager || symbol == nullptr) {
        return nullptr;
    }
    // adopt takes over the reference getInstruments returned and drops it when this method ends;
    // the record found has shared ownership of its own and outlives it.
    const RefPtr<InstrumentsTable> instruments =
        RefPtr<InstrumentsTable>::adopt(m_tablesManager->getInstruments());
    return instruments ? instruments->findByInstrument(symbol) : nullptr;
}

int TradingSettingsProvider::getCondDist(const char* instrument, bool stop, bool entry) {
    const InstrumentsTable::InstrumentPtr record = findInstrument(instrument);
    if (!record) {
        return 0;
    }
    // Selects one of four distances in the record; the fraction is then dropped, so 2.9 gives 2.
    const double distance = entry ? (stop ? record->CondDistEntryStop : record->CondDistEntryLimit)
                                  : (stop ? record->CondDistStopForTrade
                                          : record->CondDistLimitForTrade);
    return truncated(distance);
}

int TradingSettingsProvider::getCondDistStopForTrade(const char* instrument) {
    return getCondDist(instrument, true, false);
}

int TradingSettingsProvider::getCondDistLimitForTrade(const char* instrument) {
    return getCondDist(instrument, false, false);
}

int TradingSettingsProvider::getCondDistStopForEntryOrder(const char* instrument) {
    return getCondDist(instrument, true, true);
}

int TradingSettingsProvider::getCondDistLimitForEntryOrder(const char* instrument) {
    return getCondDist(instrument, false, true);
}

int TradingSettingsProvider::getCondDistEntryStop(const char* instrument) {
    return getCondDist(instrument, true, true);
}

int TradingSettingsProvider::getCondDistEntryLimit(const char* instrument) {
    return getCondDist(instrument, false, true);
}

int TradingSettingsProvider::getBaseUnitSize(const char* instrument, IZelAccountRow* account) {
    const InstrumentsTable::InstrumentPtr record = findInstrument(instrument);
    if (!record) {
        return 0;
    }
    // An instrument size of 0 counts as 1, which keeps getMinQuantity from dividing by an unset
    // size.
    const int own = record->BaseUnitSize != 0 ? record->BaseUnitSize : 1;
    if (record->InstrumentType != 1) {
        return own;
    }
    if (account == nullptr) {
        return 0;
    }
    int accountSize = account->getBaseUnitSize();
    // The property is used only when the account's own size is 0, and the larger of account and
    // instrument size wins. With an instrument size of 1000, account size 0 and property "10000"
    // give 10000, while account size 500 gives 1000.
    if (accountSize == 0 && m_properties) {
        const SystemProperties::ReadScope scope;  // the text read below, across a refill
        if (const char* size = m_properties->findProperty("BASE_UNIT_SIZE")) {
            accountSize = std::atoi(size);
        }
    }
    return accountSize > own ? accountSize : own;
}

int TradingSettingsProvider::getMinQuantity(const char* instrument, IZelAccountRow* account) {
    const InstrumentsTable::InstrumentPtr record = findInstrument(instrument);
    if (!record) {
        return 0;
    }
    const int base = getBaseUnitSize(instrument, account);
    // Guards the remainder and the division below against a zero divisor.
    if (base == 0) {
        return 0;
    }
    long long quantity = record->MinQuantity != 0 ? record->MinQuantity : base;
    // Adding 0.5 before truncating rounds halves up: with base 1000, 1500 becomes 2000 and 1400
    // becomes 1000. A quantity of 400 becomes 0, which the next test raises to 1000.
    if (quantity % base != 0) {
        quantity = static_cast<long long>(std::trunc(static_cast<double>(quantity) / base + 0.5)) *
                   base;
    }
    if (quantity < base) {
        quantity = base;
    }
    // Rounding up can leave the int range: 2147483647 with base 1000 becomes 2147484000, which is
    // why quantity is a long long and is clamped here.
    return quantity > INT_MAX ? INT_MAX : quantity < INT_MIN ? INT_MIN : static_cast<int>(quantity);
}

int TradingSettingsProvider::getMaxQuantity(const char* instrument, IZelAccountRow* account) {
    const InstrumentsTable::InstrumentPtr record = findInstrument(instrument);
    if (!record) {
        return 0;
    }
    if (record->InstrumentType == 1) {
        if (account == nullptr) {
            return 0;
        }
        // For type 1 the account's limit takes precedence over the instrument's; a limit of 0
        // counts as unset and falls through to MaxQuantity.
        if (const int limit = account->getAmountLimit(); limit != 0) {
            return limit;
        }
    }
    return record->MaxQuantity;
}

ZelMarketStatus TradingSettingsProvider::getMarketStatus(const char* instrument) {
    const InstrumentsTable::InstrumentPtr record = findInstrument(instrument);
    if (!record) {
        return MarketClosed;
    }
    return PermissionSet::marketStatusOf(record->TradingStatus.c_str());
}

// Stops and limits read the same two stored steps, and the entry variants forward to the trade
// ones, so a change there reaches both.
int TradingSettingsProvider::getMinTrailingStepForStop() { return m_minTrailingStep.load(); }
int TradingSettingsProvider::getMinTrailingStepForLimit() { return m_minTrailingStep.load(); }
int TradingSettingsProvider::getMinTrailingStepForEntryStop() { return getMinTrailingStepForStop(); }
int TradingSettingsProvider::getMinTrailingStepForEntryLimit() { return getMinTrailingStepForLimit(); }
int TradingSettingsProvider::getMaxTrailingStepForStop() { return m_maxTrailingStep.load(); }
int TradingSettingsProvider::getMaxTrailingStepForLimit() { return m_maxTrailingStep.load(); }
int TradingSettingsProvider::getMaxTrailingStepForEntryStop() { return getMaxTrailingStepForStop(); }
int TradingSettingsProvider::getMaxTrailingStepForEntryLimit() { return getMaxTrailingStepForLimit(); }

// Requires a non-null account, which both callers check first. For type 1 the larger size wins, so
// account 10000 over instrument 1000 gives 10000. Unlike getBaseUnitSize, it consults neither the
// BASE_UNIT_SIZE property nor the substitute of 1.
double TradingSettingsProvider::marginSize(const Instrument& instrument, IZelAccountRow* account) {
    const int accountSize = account->getBaseUnitSize();
    if (instrument.InstrumentType == 1 && accountSize > instrument.BaseUnitSize) {
        return accountSize;
    }
    return instrument.BaseUnitSize;
}

std::shared_ptr<const AccountProperties> TradingSettingsProvider::findMargins(
    const Instrument& instrument, IZelAccountRow* account) const {
    if (!m_tablesManager) {
        return nullptr;
    }
    const RefPtr<AccountsPropertiesTable> margins =
        RefPtr<AccountsPropertiesTable>::adopt(m_tablesManager->getAccountsProperties());
    if (!margins) {
        return nullptr;
    }
    // The lookup uses the account's leverage profile, not the account itself, so accounts with the
    // same profile share one margin record per offer.
    return margins->find(account->getLevarageProfileID(), instrument.OfferID.c_str());
}

double TradingSettingsProvider::getMMR(const char* instrument, IZelAccountRow* account) {
    if (account == nullptr) {
        return 0.0;
    }
    const InstrumentsTable::InstrumentPtr record = findInstrument(instrument);
    if (!record) {
        return 0.0;
    }
    const std::shared_ptr<const AccountProperties> margins = findMargins(*record, account);
    if (!margins) {
        return 0.0;
    }
    // Either setting alone selects Margin2. With Margin1 2, Margin2 1.5 and size 1000, ShowEMR
    // gives 1500 even with one level, while ShowNone with one level gives 2000.
    const bool secondLevel = m_marginDisplayMode.load() != ShowNone || m_threeLevelMargin.load();
    return (secondLevel ? margins->Margin2 : margins->Margin1) * marginSize(*record, account);
}

bool TradingSettingsProvider::getMargins(const char* instrument, IZelAccountRow* account,
                                         double& mmr, double& emr, double& lmr) {
    // Cleared before the tests, so an early return leaves no stale numbers in the caller's
    // variables.
    mmr = emr = lmr = 0.0;
    if (m_userKind == UserKindDealer || account == nullptr) {
        return false;
    }
    const InstrumentsTable::InstrumentPtr record = findInstrument(instrument);
    if (!record) {
        return false;
    }
    const std::shared_ptr<const AccountProperties> margins = findMargins(*record, account);
    if (!margins) {
        return false;
    }
    const double size = marginSize(*record, account);
    // Only the level flag decides here, whereas getMMR also looks at the display mode. The
    // one-level path returns false with usable values, so false alone does not mean that margins
    // are unknown.
    if (m_threeLevelMargin.load()) {
        mmr = margins->Margin2 * size;
        emr = margins->Margin3 * size;
        lmr = margins->Margin1 * size;
        return true;
    }
    mmr = emr = lmr = margins->Margin1 * size;
    return false;
}
