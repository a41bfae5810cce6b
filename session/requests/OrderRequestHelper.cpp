/*
 * Holds the parameter rules of the order commands and answers lookups by rule name.
 * initOrderRequest obtains the single helper and has fillRules send each row through addRule,
 * which fills the key lists and the alternatives; the getters then search those same maps.
 * Creation, filling and destruction share one lock, and the user names have another. The rule maps
 * are read without a lock, so filling must be finished before other threads look anything up.
 */
#include "session/requests/OrderRequestHelper.h"

#include <initializer_list>
#include <utility>

// Constant-initialised, so valid in the library's module initializer, which may run before the
// dynamic initialisation of other files.
std::atomic<OrderRequestHelper*> OrderRequestHelper::sOrderRequestHelper{nullptr};
std::mutex OrderRequestHelper::sCreateLock;

OrderRequestHelper::OrderRequestHelper() = default;

OrderRequestHelper::~OrderRequestHelper() = default;

OrderRequestHelper* OrderRequestHelper::getInst() {
    // The acquire pairs with the release store below: a thread that sees the pointer also sees a
    // fully constructed helper, and skips the mutex.
    OrderRequestHelper* helper = sOrderRequestHelper.load(std::memory_order_acquire);
    if (helper) {
        return helper;
    }
    std::lock_guard<std::mutex> lock(sCreateLock);
    // Looks again under the lock, because another thread may have created the helper since the
    // first load. Relaxed order is enough here, as the mutex already orders this read after that
    // store.
    helper = sOrderRequestHelper.load(std::memory_order_relaxed);
    if (!helper) {
        helper = new OrderRequestHelper();
        sOrderRequestHelper.store(helper, std::memory_order_release);
    }
    return helper;
}

void OrderRequestHelper::destroy() noexcept {
    std::lock_guard<std::mutex> lock(sCreateLock);
    // The exchange empties the pointer before the delete runs, and deleting null does nothing when
    // no helper exists.
    delete sOrderRequestHelper.exchange(nullptr, std::memory_order_acq_rel);
}

void OrderRequestHelper::append(std::unordered_map<std::string, ParamList>& lists,
                                const char* name, ZelRequestParamsEnum key) {
    // Null is replaced first because a std::string cannot be built from it. operator[] creates the
    // list on first use, and push_back keeps the order of the calls.
    lists[name ? name : ""].push_back(key);
}

const OrderRequestHelper::ParamList* OrderRequestHelper::find(
    const std::unordered_map<std::string, ParamList>& lists, const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    const auto found = lists.find(name);
    // Points into the map's own node, which a rehash does not move, so adding other names leaves
    // the pointer valid.
    return found == lists.end() ? nullptr : &found->second;
}

void OrderRequestHelper::addParam(const char* name, ZelRequestParamsEnum key) {
    append(m_required, name, key);
}

void OrderRequestHelper::addOptionalParam(const char* name, ZelRequestParamsEnum key) {
    append(m_optional, name, key);
}

void OrderRequestHelper::addChildParam(const char* name, ZelRequestParamsEnum key) {
    append(m_child, name, key);
}

void OrderRequestHelper::setAlternativeParameter(const char* name, ZelRequestParamsEnum key,
                                                 ZelRequestParamsEnum alternative) {
    m_alternatives[name ? name : ""][key] = alternative;
}

void OrderRequestHelper::addUserParam(ZelRequestParamsEnum key, const char* userName) {
    const char* text = userName ? userName : "";
    std::lock_guard<std::mutex> lock(m_userNamesLock);
    // A new key gets an empty entry here. An equal text is not assigned again, since assigning
    // could disturb characters that a reader still holds through getParamUserName.
    std::string& stored = m_userNames[key];
    if (stored != text) {
        stored = text;
    }
}

const OrderRequestHelper::ParamList* OrderRequestHelper::getOrderParams(const char* name) const {
    return find(m_required, name);
}

const OrderRequestHelper::ParamList* OrderRequestHelper::getOptionalOrderParams(
    const char* name) const {
    return find(m_optional, name);
}

const OrderRequestHelper::ParamList* OrderRequestHelper::getChildParam(const char* name) const {
    return find(m_child, name);
}

bool OrderRequestHelper::getAlternativeParameter(const char* name, ZelRequestParamsEnum key,
                                                 ZelRequestParamsEnum& alternative) const {
    if (name == nullptr) {
        return false;
    }
    // Searches the name, then the key within it. When either is missing, the caller's alternative
    // is left untouched.
    const auto rule = m_alternatives.find(name);
    if (rule == m_alternatives.end()) {
        return false;
    }
    const auto found = rule->second.find(key);
    if (found == rule->second.end()) {
        return false;
    }
    alternative = found->second;
    return true;
}

const char* OrderRequestHelper::getParamUserName(ZelRequestParamsEnum key) const {
    std::lock_guard<std::mutex> lock(m_userNamesLock);
    const auto found = m_userNames.find(key);
    // The node, and so the text, stays where it is while other keys are added.
    return found == m_userNames.end() ? "" : found->second.c_str();
}

namespace {

using Keys = std::initializer_list<ZelRequestParamsEnum>;
using Alternatives = std::initializer_list<std::pair<ZelRequestParamsEnum, ZelRequestParamsEnum>>;

// One row of the rule table: each alternative is recorded right after its required key.
void addRule(OrderRequestHelper& helper, const char* name, Keys required,
             Alternatives alternatives, Keys optional, Keys child) {
    // An alternative is recorded only when the key it stands for is among the required ones; a
    // pair for any other key has no effect.
    for (ZelRequestParamsEnum key : required) {
        helper.addParam(name, key);
        for (const auto& [standsFor, alternative] : alternatives) {
            if (standsFor == key) {
                helper.setAlternativeParameter(name, key, alternative);
            }
        }
    }
    for (ZelRequestParamsEnum key : optional) {
        helper.addOptionalParam(name, key);
    }
    for (ZelRequestParamsEnum key : child) {
        helper.addChildParam(name, key);
    }
}

void fillRules(OrderRequestHelper& h) {
    // These lists do not own their keys: the arrays behind them last until fillRules returns,
    // which suffices because addRule copies each key into the helper.
    const Keys open = {TimeInForce, CustomID, ClientRate};
    const Keys entry = {TimeInForce, CustomID, ClientRate, ContingencyGroupType, ContingencyID};
    const Alternatives closeByNet = {{TradeID, NetQuantity}, {Amount, NetQuantity}};
    const Alternatives amountByNet = {{Amount, NetQuantity}};

    addRule(h, "OM", {OfferID, AccountID, BuySell, Amount}, {}, open, {});
    addRule(h, "O", {OfferID, AccountID, BuySell, Amount, Rate}, {}, open, {});
    addRule(h, "OR", {OfferID, AccountID, BuySell, Amount}, {}, open, {});
    addRule(h, "CM", {OfferID, AccountID, TradeID, BuySell, Amount}, closeByNet, open, {});
    addRule(h, "C", {OfferID, AccountID, TradeID, BuySell, Amount, Rate}, closeByNet, open, {});
    // The one row that also lists NetQuantity as optional, so it is found both as an alternative
    // and among the optional keys.
    addRule(h, "CR", {OfferID, AccountID, BuySell, Amount, TradeID}, closeByNet,
            {NetQuantity, TimeInForce, CustomID, ClientRate}, {});
    addRule(h, "LE", {OfferID, AccountID, BuySell, Amount, Rate}, amountByNet, entry, {});
    addRule(h, "SE", {OfferID, AccountID, BuySell, Amount, Rate}, amountByNet,
            {TrailStep, TimeInForce, CustomID, ClientRate, ContingencyGroupType, ContingencyID},
            {});
    // "L" and "S" require TradeID, unlike "LE" and "SE", and give Amount no alternative. Rate is
    // in neither of their lists.
    addRule(h, "L", {OfferID, AccountID, TradeID, BuySell, Amount}, {}, open, {});
    addRule(h, "S", {OfferID, AccountID, TradeID, BuySell, Amount}, {},
            {TrailStep, TimeInForce, CustomID, ClientRate}, {});
    addRule(h, "EditOrder", {OrderID, AccountID}, {},
            {Amount, TimeInForce, CustomID, ClientRate, TrailStep}, {});
    addRule(h, "DeleteOrder", {OrderID}, {}, {}, {});
    // Only the two join commands have a child list: the group keys are required of the parent map,
    // AccountID and OrderID of each child.
    addRule(h, "JoinToNewContingencyGroup", {ContingencyGroupType}, {}, {}, {AccountID, OrderID});
    addRule(h, "JoinToExistingContingencyGroup", {ContingencyID, ContingencyGroupType}, {}, {},
            {AccountID, OrderID});
    addRule(h, "RemoveFromContingencyGroup", {OrderID, AccountID}, {}, {}, {});
    addRule(h, "SetSubscriptionStatus", {OfferID, SubscriptionStatus}, {}, {}, {});
    addRule(h, "GetLastOrderUpdate", {LookupName, LookupValue, AccountName}, {}, {}, {});
}

}  // namespace

void initOrderRequest() {
    // Must come before the lock below: getInst may take sCreateLock itself, and a std::mutex
    // cannot be locked twice by one thread.
    OrderRequestHelper* helper = OrderRequestHelper::getInst();
    std::lock_guard<std::mutex> lock(OrderRequestHelper::sCreateLock);
    // Lists accept repeats, so a second filling would double every key. The flag belongs to the
    // helper, so one created after destroy is filled anew.
    if (!helper->m_rulesFilled) {
        fillRules(*helper);
        helper->m_rulesFilled = true;
    }
}
