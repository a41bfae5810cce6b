#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "velqor2/Enums.h"
#include "velqor2/Export.h"

// Fills the rule table of the order commands into the helper (creating it when needed), once per
// helper: a second call finds the rules and adds nothing. The library's load step; exported.
VELQOR2_API void initOrderRequest();

// The process-wide rules of the order commands: for each rule name (an order type such as "OM",
// or a command such as "EditOrder"; compared with case) which public parameters are required,
// which other parameter may stand in for a required one, which are passed on when present, and
// which every child map must hold; and the user-visible name of each public parameter, which the
// order request factory's refusal texts quote. Lists keep insertion order and accept repeats.
//
// Life: created by the first getInst of any thread (concurrent first calls all receive the one
// helper), filled by initOrderRequest when the library loads, destroyed by destroy() when it
// unloads; a later getInst creates a fresh, empty helper.
//
// Threads: the rules are written only while the library loads, before any session exists, and
// are read without a lock afterwards. The user names are registered again by every MOX request
// factory that is made (on the thread that opens its session) while other threads may read them:
// they are guarded by a lock, and registering a name a key already has writes nothing, so a text
// that getParamUserName returned stays valid while the helper lives.
class OrderRequestHelper {
public:
    using ParamList = std::vector<ZelRequestParamsEnum>;

    OrderRequestHelper(const OrderRequestHelper&) = delete;
    OrderRequestHelper& operator=(const OrderRequestHelper&) = delete;

    // The helper, created empty on the first call. Never null.
    static OrderRequestHelper* getInst();
    // Destroys the helper when one exists and forgets it, so that a second call does nothing. No
    // other thread may use the helper while it runs.
    static void destroy() noexcept;

    // Append key to the required, optional or child list of name, creating the list on first use.
    void addParam(const char* name, ZelRequestParamsEnum key);
    void addOptionalParam(const char* name, ZelRequestParamsEnum key);
    void addChildParam(const char* name, ZelRequestParamsEnum key);
    // Records that alternative may stand in for the required key under name (replacing an
    // earlier alternative of that key).
    void setAlternativeParameter(const char* name, ZelRequestParamsEnum key,
                                 ZelRequestParamsEnum alternative);
    // Sets the user name of key (null as the empty text).
    void addUserParam(ZelRequestParamsEnum key, const char* userName);

    // The list of name, owned by the helper, or null when name has none of that kind.
    const ParamList* getOrderParams(const char* name) const;
    const ParamList* getOptionalOrderParams(const char* name) const;
    const ParamList* getChildParam(const char* name) const;
    // True, with alternative set, when name records an alternative for key.
    bool getAlternativeParameter(const char* name, ZelRequestParamsEnum key,
                                 ZelRequestParamsEnum& alternative) const;
    // The user name of key, or the empty text when none is registered; valid while the helper
    // lives (unless a different name is registered for key).
    const char* getParamUserName(ZelRequestParamsEnum key) const;

private:
    friend void initOrderRequest();

    OrderRequestHelper();
    ~OrderRequestHelper();

    static const ParamList* find(const std::unordered_map<std::string, ParamList>& lists,
                                 const char* name);
    static void append(std::unordered_map<std::string, ParamList>& lists, const char* name,
                       ZelRequestParamsEnum key);

    std::unordered_map<std::string, std::unordered_map<int, ZelRequestParamsEnum>> m_alternatives;
    std::unordered_map<std::string, ParamList> m_required;
    std::unordered_map<std::string, ParamList> m_child;
    std::unordered_map<std::string, ParamList> m_optional;
    std::unordered_map<int, std::string> m_userNames;
    mutable std::mutex m_userNamesLock;
    bool m_rulesFilled = false;

    static std::atomic<OrderRequestHelper*> sOrderRequestHelper;
    static std::mutex sCreateLock;
};
