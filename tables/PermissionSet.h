#pragma once

#include <atomic>
#include <map>

#include "velqor2/Enums.h"

// One instrument's own permissions: permission codes, each enabled or disabled, and the
// instrument's market status, which disables two codes while the market is closed.
class IPermissionSet {
public:
    enum FXPermissionStatus : int {
        NotSet = 0,
        Enabled = 1,
        Disabled = 2
    };

    // The status of code: Disabled for codes 88 and 107 while the market is closed, else the
    // status filed for it, NotSet when none is.
    virtual FXPermissionStatus getPermissionStatus(int code) const = 0;
    virtual ~IPermissionSet() = default;
};

// The parsed Permissions text of one instrument. Built once by its instruments-table entry and
// owned by it. Its codes are read-only from then on; its market status follows the instrument:
// the entry sets it again whenever the instrument's record is replaced, so the answers that
// depend on the market follow the instrument's current status. Any number of threads may read
// it while the entry sets the status.
class PermissionSet final : public IPermissionSet {
public:
    // Codes whose status a closed market forces to Disabled.
    static constexpr int kClosedMarketCodes[] = {88, 107};

    PermissionSet() = default;

    // Files the pairs of text, "code,Y|N,code,Y|N,...": Y enables, N disables, a later pair of a
    // code replaces an earlier one. True when every piece was read; false at the first code
    // without a value, code that is 0 or not a number, or value that starts with neither Y nor N,
    // with the pairs before it filed. Null or empty text: true, nothing filed.
    bool readPermissions(const char* text);
    void setTradingStatus(ZelMarketStatus status) noexcept {
        m_tradingStatus.store(status, std::memory_order_relaxed);
    }
    ZelMarketStatus getTradingStatus() const noexcept {
        return m_tradingStatus.load(std::memory_order_relaxed);
    }

    FXPermissionStatus getPermissionStatus(int code) const override;

    // Files or replaces one code; removes every code. Only while the set is not shared yet.
    void setPermissionStatus(int code, FXPermissionStatus status);
    void clear() noexcept { m_codes.clear(); }

    // The market status an instrument's TradingStatus text stands for: MarketClosed for a null
    // or empty text and for one starting with the capital letter C, MarketOpen otherwise. The
    // one reading of that text: the trading settings use it, and BizUtils::getMarketStatus
    // gives it to the parsers.
    static ZelMarketStatus marketStatusOf(const char* tradingStatus) noexcept;

private:
    std::map<int, FXPermissionStatus> m_codes;
    std::atomic<ZelMarketStatus> m_tradingStatus{MarketOpen};
};
