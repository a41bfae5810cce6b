#include "session/requests/OrderRequestFactory.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "session/base/Strings.h"
#include "session/requests/NewRequestID.h"
#include "session/requests/OrderRequestHelper.h"
#include "session/requests/RequestFactoryBase.h"
#include "velqor2/OrderConstants.h"
#include "vexo/TextCase.h"

struct OrderRequestFactory::CommandEntry {
    const char* name;  // as the rules and the custom builders know it
    RequestCommand code;
};

namespace {

constexpr const char* kCreateOCO = "CreateOCO";

bool same(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

std::string decimal(int value) { return std::to_string(value); }

const OrderRequestHelper::ParamList& listOrNone(const OrderRequestHelper::ParamList* list) {
    static const OrderRequestHelper::ParamList kNone;
    return list ? *list : kNone;
}

// Parameter names the request of a last-order update, or its message, carries besides the
// lookup: a lookup under one of them would replace or shadow that parameter.
constexpr const char* kReportID = "ReportID";
constexpr const char* kReservedLookupNames[] = {kReportID, "QID", "QTXT", "Parties"};

}  // namespace

OrderRequestFactory::OrderRequestFactory(IZelValueMap* valueMap, IUserSession* session,
                                         RequestFactoryBase* factory)
    : m_session(session),
      m_factory(factory),
      m_map(RefPtr<ValueMap>::share(dynamic_cast<ValueMap*>(valueMap))),
      m_rules(OrderRequestHelper::getInst()) {}

OrderRequestFactory::~OrderRequestFactory() = default;

bool OrderRequestFactory::isBatch() const { return m_map && m_map->getChildrenCount() > 0; }

bool OrderRequestFactory::refuse(const char* reason) {
    m_lastError = reason ? reason : "";
    return false;
}

bool OrderRequestFactory::has(ZelRequestParamsEnum key) const {
    return m_map && m_map->getParam(key) != nullptr;
}

const char* OrderRequestFactory::text(ZelRequestParamsEnum key) const {
    ValueMapValue* value = m_map ? m_map->getParam(key) : nullptr;
    return value ? value->getString() : nullptr;
}

const char* OrderRequestFactory::userName(ZelRequestParamsEnum key) const {
    return m_rules->getParamUserName(key);
}

bool OrderRequestFactory::contingencyGroupType(int& type) const {
    type = 0;
    ValueMapValue* value = m_map ? m_map->getParam(ContingencyGroupType) : nullptr;
    if (value == nullptr) {
        return true;
    }
    switch (value->getType()) {
        case ValueMapValue::Integer:
            type = value->getInteger();
            return true;
        case ValueMapValue::String: {
            const std::string text = value->getString();
            int number = 0;
            const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
            if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
                return false;
            }
            type = number;
            return true;
        }
        case ValueMapValue::Double: {
            const double number = value->getDouble();
            const bool whole = std::isfinite(number) && std::trunc(number) == number &&
                               number >= std::numeric_limits<int>::min() &&
                               number <= std::numeric_limits<int>::max();
            if (!whole) {
                return false;
            }
            type = static_cast<int>(number);
            return true;
        }
        default:
            return false;
    }
}

bool OrderRequestFactory::checkWritable(ZelRequestParamsEnum key) {
    int type = 0;
    if (key == ContingencyGroupType && !contingencyGroupType(type)) {
        return refuse(Strings::getNotWholeNumber(userName(ContingencyGroupType)));
    }
    return true;
}

// --- entry -----------------------------------------------------------------------------------

CommandRequest* OrderRequestFactory::createRequest() {
    m_lastError.clear();
    const CommandEntry* command = getRequestCommand();
    if (command == nullptr) {
        return nullptr;
    }
    Request request = createCustomRequest(*command);
    // A join that cannot be made is refused with its reason: built as another command it would
    // take the orders out of their groups, or name neither the group nor the order.
    if (!request && !isJoin(*command)) {
        const int type = getContingencyType(*command);
        request = isBatch() ? createBatchByCommand(command->code, type)
                            : createRequestByCommand(command->code, type);
    }
    if (request) {
        m_lastError.clear();  // a custom builder may have refused before the general path built
    }
    return request.detach();
}

const OrderRequestFactory::CommandEntry* OrderRequestFactory::getRequestCommand() {
    static const CommandEntry kEntries[] = {
        {"CreateOrder", CommandCreateOrder},
        {kCreateOCO, CommandCreateOrder},
        {"CreateOTO", CommandCreateOrder},
        {"EditOrder", CommandEditOrder},
        {"DeleteOrder", CommandDeleteOrder},
        {"JoinToNewContingencyGroup", CommandContingencyGroup},
        {"JoinToExistingContingencyGroup", CommandContingencyGroup},
        {"RemoveFromContingencyGroup", CommandContingencyGroup},
        {"SetSubscriptionStatus", CommandSetSubscriptionStatus},
        {"UpdateMarginRequirements", CommandMarginRequirements},
        {"GetLastOrderUpdate", CommandLastOrderUpdate},
    };
    const char* name = text(Command);
    if (name == nullptr || *name == '\0') {
        refuse(Strings::getMissedRequiredParam("Command"));
        return nullptr;
    }
    m_commandText = name;
    for (const CommandEntry& entry : kEntries) {
        if (vexo::equalsIgnoringCase(entry.name, name)) {
            return &entry;
        }
    }
    refuse(Strings::getUnknownCommand(name));
    return nullptr;
}

OrderRequestFactory::Request OrderRequestFactory::createCustomRequest(const CommandEntry& command) {
    if (same(command.name, ZEL2::Commands::UpdateMarginRequirements)) {
        return createUpdateMarginRequirementsRequest();
    }
    if (same(command.name, ZEL2::Commands::CreateOTO)) {
        return createOTO();
    }
    if (same(command.name, ZEL2::Commands::JoinToNewContingencyGroup)) {
        return joinToGroup(true, command.name);
    }
    if (same(command.name, ZEL2::Commands::JoinToExistingContingencyGroup)) {
        return joinToGroup(false, command.name);
    }
    return {};
}

bool OrderRequestFactory::isJoin(const CommandEntry& command) {
    return same(command.name, ZEL2::Commands::JoinToNewContingencyGroup) ||
           same(command.name, ZEL2::Commands::JoinToExistingContingencyGroup);
}

int OrderRequestFactory::getContingencyType(const CommandEntry& command) {
    if (isJoin(command)) {
        int type = 0;
        contingencyGroupType(type);
        return type;
    }
    if (same(command.name, ZEL2::Commands::CreateOTO)) {
        return 2;
    }
    if (same(command.name, kCreateOCO)) {
        return 1;
    }
    return 0;
}

OrderRequestFactory::Request OrderRequestFactory::createRequestByCommand(RequestCommand code,
                                                                         int type) {
    switch (code) {
        case CommandDeleteOrder: return deleteOrderRequest();
        case CommandEditOrder: return editOrderRequest();
        case CommandSetSubscriptionStatus: return setSubscriptionStatusRequest();
        case CommandCreateOrder: return createOrderRequest();
        case CommandLastOrderUpdate: return getLastOrderUpdateRequest();
        case CommandContingencyGroup: return manageCGroupRequest(type);
        default: return {};
    }
}

OrderRequestFactory::Request OrderRequestFactory::createDummyRequest(RequestCommand code) {
    NewRequestID id(m_session);
    if (!id) {
        return {};
    }
    return Request::adopt(new CommandRequest(id.get(), code));
}

// --- single requests -------------------------------------------------------------------------

// How an order of one type is built.
struct OrderRequestFactory::OrderSteps {
    const char* type;   // the OrderType value (matched without case) and the name of its rule
    const char* stage;  // "Stage"; null: "O" for a net-quantity close ("Y"), else "C"
    bool range;         // writes RateMin and RateMax first
    bool side;          // writes "Side" after the required keys
    bool stop;          // the side (and trailing step) of a stop
    bool ownLeg;        // a stop or limit on a trade: its own rate or peg, required; otherwise
                        // the optional stop and limit legs
};

OrderRequestFactory::Request OrderRequestFactory::createOrderRequest() {
    const char* type = text(OrderType);
    if (type == nullptr || *type == '\0') {
        refuse(Strings::getMissedRequiredParam(userName(OrderType)));
        return {};
    }
    // In the order in which the types are matched.
    static const OrderSteps kOrderTypes[] = {
        {"OM", "O", false, false, false, false},    // open at market
        {"O", "O", false, false, false, false},     // open at a rate
        {"OR", "O", true, false, false, false},     // open within a rate range
        {"CM", nullptr, false, false, false, false},  // close at market
        {"C", nullptr, false, false, false, false},   // close at a rate
        {"CR", nullptr, true, false, false, false},   // close within a rate range
        {"SE", "O", false, true, true, false},      // stop entry
        {"LE", "O", false, true, false, false},     // limit entry
        {"S", "C", false, true, true, true},        // stop on a trade
        {"L", "C", false, true, false, true},       // limit on a trade
    };
    for (const OrderSteps& steps : kOrderTypes) {
        if (vexo::equalsIgnoringCase(type, steps.type)) {
            return buildOrder(steps);
        }
    }
    refuse(Strings::getUnknownOrderType(type));
    return {};
}

OrderRequestFactory::Request OrderRequestFactory::buildOrder(const OrderSteps& steps) {
    const char* rule = steps.type;
    Request request = createDummyRequest(CommandCreateOrder);
    if (!request) {
        return {};
    }
    const char* stage = steps.stage;
    if (stage == nullptr) {
        // A net-quantity close opens the opposite position.
        const char* net = text(NetQuantity);
        stage = net && same(net, "Y") ? "O" : "C";
    }
    addRequestParam(*request, RequestParamsEnum::Stage, stage);
    if ((steps.range && !fillRange(*request)) || !fillParams(request.get(), rule)) {
        return {};
    }
    if (steps.side) {
        setSide(*request, steps.stop);
    }
    if (steps.ownLeg && steps.stop && !setTrailing(*request, TrailStep, Rate, PegType, PegOffset)) {
        return {};
    }
    if (!fillOptionalParams(*request, rule)) {
        return {};
    }
    const bool legs = steps.ownLeg ? setLegFields(*request, Rate, PegType, PegOffset, true)
                                   : setStopLimit(*request);
    return legs ? request : Request();
}

OrderRequestFactory::Request OrderRequestFactory::editOrderRequest() {
    Request request = createDummyRequest(CommandEditOrder);
    if (!request || !fillParams(request.get(), ZEL2::Commands::EditOrder)) {
        return {};
    }
    if (!fillOptionalParams(*request, ZEL2::Commands::EditOrder)) {
        return {};
    }
    return setLegFields(*request, Rate, PegType, PegOffset, false) ? request : Request();
}

OrderRequestFactory::Request OrderRequestFactory::deleteOrderRequest() {
    Request request = createDummyRequest(CommandDeleteOrder);
    if (!request || !fillParams(request.get(), ZEL2::Commands::DeleteOrder)) {
        return {};
    }
    return request;
}

OrderRequestFactory::Request OrderRequestFactory::setSubscriptionStatusRequest() {
    Request request = createDummyRequest(CommandSetSubscriptionStatus);
    if (!request || !fillParams(request.get(), ZEL2::Commands::SetSubscriptionStatus)) {
        return {};
    }
    return request;
}

// A contingency-group change without child maps: with type 0 (RemoveFromContingencyGroup) takes
// the order out of its group; a non-zero type joins it to a new group of that type. The join
// commands themselves never come here: joinToGroup builds or refuses them.
OrderRequestFactory::Request OrderRequestFactory::manageCGroupRequest(int type) {
    Request request = createDummyRequest(CommandContingencyGroup);
    const char* rule = type != 0 ? ZEL2::Commands::JoinToNewContingencyGroup
                                 : ZEL2::Commands::RemoveFromContingencyGroup;
    if (!request || !fillParams(request.get(), rule)) {
        return {};
    }
    if (type != 0) {
        setContingencyTypeToRequest(*request, type);
    }
    return request;
}

OrderRequestFactory::Request OrderRequestFactory::getLastOrderUpdateRequest() {
    if (!checkParams(ZEL2::Commands::GetLastOrderUpdate)) {
        return {};
    }
    const std::string lookupName = text(LookupName);
    if (!isAllowedLookupName(lookupName.c_str())) {
        refuse(Strings::getInvalidLookupName(lookupName.c_str()));
        return {};
    }
    Request request = createDummyRequest(CommandLastOrderUpdate);
    if (!request) {
        return {};
    }
    const std::string account = text(AccountName);
    addRequestParam(*request, AccountName, account.c_str());
    request->addParam(kReportID, account.c_str());
    request->addParam(lookupName.c_str(), text(LookupValue));
    return request;
}

// The lookup is written under a name the caller chooses: it may not be empty nor one of the
// names the request carries besides it (compared without case, as the message writer merges
// names), so it can neither replace the account of the report nor the request's own id.
bool OrderRequestFactory::isAllowedLookupName(const char* name) const {
    if (*name == '\0') {
        return false;
    }
    const char* account = m_factory->getParamName(AccountName);
    if (account && vexo::equalsIgnoringCase(account, name)) {
        return false;
    }
    for (const char* reserved : kReservedLookupNames) {
        if (vexo::equalsIgnoringCase(reserved, name)) {
            return false;
        }
    }
    return true;
}

OrderRequestFactory::Request OrderRequestFactory::createUpdateMarginRequirementsRequest() {
    return createDummyRequest(CommandMarginRequirements);
}

// --- group requests --------------------------------------------------------------------------

OrderRequestFactory::Request OrderRequestFactory::createBatchByCommand(RequestCommand code,
                                                                       int type) {
    Request parent = createDummyRequest(code);
    if (!parent || !processChildValueMaps(*parent, code)) {
        return {};
    }
    const int count = parent->getChildrenCount();
    for (int i = 0; i < count; ++i) {
        if (Request child = getChildren(*parent, i)) {
            setContingencyTypeToRequest(*child, type);
        }
    }
    return parent;
}

bool OrderRequestFactory::processChildValueMaps(CommandRequest& parent, RequestCommand code) {
    const int count = m_map->getChildrenCount();
    for (int i = 0; i < count; ++i) {
        const auto childMap = RefPtr<IZelValueMap>::adopt(m_map->getChild(i));
        OrderRequestFactory nested(childMap.get(), m_session, m_factory);
        const CommandEntry* command = nested.getRequestCommand();
        if (command == nullptr) {
            return refuse(nested.getLastError());
        }
        if (command->code != code) {
            return refuse(Strings::getChildCommandMismatch(nested.m_commandText.c_str(),
                                                           m_commandText.c_str()));
        }
        Request child = Request::adopt(nested.createRequest());
        if (!child) {
            return refuse(nested.getLastError());
        }
        parent.addChild(child.detach());
    }
    return true;
}

// An OTO group: child 0 is the primary order, and every later child (or, for a child that is a
// group itself, its first child) waits for it.
OrderRequestFactory::Request OrderRequestFactory::createOTO() {
    Request parent = createDummyRequest(CommandCreateOrder);
    if (!parent || !processChildValueMaps(*parent, CommandCreateOrder)) {
        return {};
    }
    const int count = parent->getChildrenCount();
    if (count == 0) {
        return parent;
    }
    // The primary id must be one the server receives: a group is sent as its leaf requests, so
    // a primary that is a group is named by its first leaf.
    Request primary = getChildren(*parent, 0);
    while (primary && primary->getChildrenCount() > 0) {
        primary = getChildren(*primary, 0);
    }
    const std::string primaryID = primary ? primary->getRequestID() : "";
    const char* primaryName = m_factory->getParamName(PrimaryQID);
    for (int i = 1; i < count; ++i) {
        Request target = getChildren(*parent, i);
        if (target && target->getChildrenCount() > 0) {
            target = getChildren(*target, 0);
        }
        if (!target) {
            continue;
        }
        setContingencyTypeToRequest(*target, 2);
        target->addParam(primaryName, primaryID.c_str());
    }
    return parent;
}

// A join names its group type (and, for an existing group, the group) in the map and the orders
// to join in its child maps; every way it cannot be made is refused with a reason.
OrderRequestFactory::Request OrderRequestFactory::joinToGroup(bool newGroup,
                                                              const char* commandName) {
    if (!checkParams(commandName) || !checkWritable(ContingencyGroupType)) {
        return {};
    }
    int type = 0;
    contingencyGroupType(type);
    const int children = m_map->getChildrenCount();
    if (children == 0) {
        refuse(Strings::getJoinWithoutOrders(commandName));
        return {};
    }
    bool withID = false;
    bool skipFirst = false;
    std::string contingencyID;
    if (!newGroup) {
        contingencyID = text(ContingencyID);
        withID = true;
    } else if (type == 2 || type == 3) {
        // The group's primary order is child 0: it names the group and is not joined itself.
        if (children == 1) {
            refuse(Strings::getJoinWithoutFollowers(commandName));
            return {};
        }
        const auto first = RefPtr<IZelValueMap>::adopt(m_map->getChild(0));
        auto* firstMap = dynamic_cast<ValueMap*>(first.get());
        ValueMapValue* order = firstMap ? firstMap->getParam(OrderID) : nullptr;
        if (order == nullptr) {
            refuse(Strings::getMissedRequiredParam(userName(OrderID)));
            return {};
        }
        contingencyID = order->getString();
        withID = true;
        skipFirst = true;
    }
    Request parent = createDummyRequest(CommandContingencyGroup);
    if (!parent || !fillChildParams(*parent, commandName, skipFirst)) {
        return {};
    }
    if (withID) {
        const char* idName = m_factory->getParamName(ContingencyID);
        const char* typeName = m_factory->getParamName(RequestParamsEnum::ContingencyType);
        const std::string typeText = decimal(type);
        const int count = parent->getChildrenCount();
        for (int i = 0; i < count; ++i) {
            if (Request child = getChildren(*parent, i)) {
                child->addParam(idName, contingencyID.c_str());
                child->addParam(typeName, typeText.c_str());
            }
        }
    }
    return parent;
}

// One request of the group command per joined child map: the rule's required and optional keys
// from the group's map, then its child keys from the child map. A child key the child map lacks
// (a map of another implementation lacks them all) is refused as a missing parameter; without a
// request id no reason is set.
bool OrderRequestFactory::fillChildParams(CommandRequest& parent, const char* commandName,
                                          bool skipFirst) {
    const OrderRequestHelper::ParamList* required = m_rules->getOrderParams(commandName);
    const OrderRequestHelper::ParamList* optional = m_rules->getOptionalOrderParams(commandName);
    const OrderRequestHelper::ParamList* childKeys = m_rules->getChildParam(commandName);
    const int count = m_map->getChildrenCount();
    for (int i = skipFirst ? 1 : 0; i < count; ++i) {
        const auto childMap = RefPtr<IZelValueMap>::adopt(m_map->getChild(i));
        auto* child = dynamic_cast<ValueMap*>(childMap.get());
        if (child == nullptr) {
            const OrderRequestHelper::ParamList& keys = listOrNone(childKeys);
            return refuse(keys.empty() ? nullptr
                                       : Strings::getMissedRequiredParam(userName(keys.front())));
        }
        Request request = createDummyRequest(CommandContingencyGroup);
        if (!request) {
            return false;
        }
        for (ZelRequestParamsEnum key : listOrNone(required)) {
            if (!has(key)) {
                return refuse(Strings::getMissedRequiredParam(userName(key)));
            }
            copyParam(*request, key);
        }
        for (ZelRequestParamsEnum key : listOrNone(optional)) {
            copyParam(*request, key);
        }
        for (ZelRequestParamsEnum key : listOrNone(childKeys)) {
            ValueMapValue* value = child->getParam(key);
            if (value == nullptr) {
                return refuse(Strings::getMissedRequiredParam(userName(key)));
            }
            addRequestParam(*request, key, value->getString());
        }
        parent.addChild(request.detach());
    }
    return true;
}

// --- parameter writers -----------------------------------------------------------------------

bool OrderRequestFactory::fillParams(CommandRequest* request, const char* rule) {
    const OrderRequestHelper::ParamList* required = m_rules->getOrderParams(rule);
    if (required == nullptr) {
        return true;
    }
    for (ZelRequestParamsEnum key : *required) {
        ZelRequestParamsEnum written = key;
        ZelRequestParamsEnum alternative = key;
        if (!has(key)) {
            if (!m_rules->getAlternativeParameter(rule, key, alternative) || !has(alternative)) {
                return refuse(Strings::getMissedRequiredParam(userName(key)));
            }
            written = alternative;
        }
        if (!checkWritable(written)) {
            return false;
        }
        if (request != nullptr) {
            copyParam(*request, written);
        }
    }
    return true;
}

bool OrderRequestFactory::fillOptionalParams(CommandRequest& request, const char* rule) {
    if (const OrderRequestHelper::ParamList* optional = m_rules->getOptionalOrderParams(rule)) {
        for (ZelRequestParamsEnum key : *optional) {
            if (!checkWritable(key)) {
                return false;
            }
            copyParam(request, key);
        }
    }
    return true;
}

bool OrderRequestFactory::fillRange(CommandRequest& request) {
    for (ZelRequestParamsEnum key : {RateMin, RateMax}) {
        if (!has(key)) {
            return refuse(Strings::getMissedRequiredParam(userName(key)));
        }
    }
    copyParam(request, RateMin);
    copyParam(request, RateMax);
    return true;
}

void OrderRequestFactory::setSide(CommandRequest& request, bool stop) {
    const char* side = text(BuySell);
    const bool buy = side != nullptr && same(side, ZEL2::Buy);
    addRequestParam(request, RequestParamsEnum::Side, buy == stop ? "1" : "-1");
}

bool OrderRequestFactory::setTrailing(CommandRequest& request, ZelRequestParamsEnum trail,
                                      ZelRequestParamsEnum rate, ZelRequestParamsEnum pegType,
                                      ZelRequestParamsEnum pegOffset) {
    if (!has(trail)) {
        return true;
    }
    if (!has(rate) && !(has(pegType) && has(pegOffset))) {
        return refuse(Strings::getTrailStopError(userName(rate), userName(pegType),
                                                 userName(pegOffset)));
    }
    copyParam(request, trail);
    return true;
}

bool OrderRequestFactory::setLegFields(CommandRequest& request, ZelRequestParamsEnum rate,
                                       ZelRequestParamsEnum pegType,
                                       ZelRequestParamsEnum pegOffset, bool required) {
    const bool hasRate = has(rate);
    const bool hasType = has(pegType);
    const bool hasOffset = has(pegOffset);
    if (hasRate && (hasType || hasOffset)) {
        return refuse(Strings::getLegFieldError(userName(rate), userName(pegType),
                                                userName(pegOffset)));
    }
    if (required && !hasRate && !hasType && !hasOffset) {
        return refuse(Strings::getMissedRequiredParam(userName(rate)));
    }
    if (hasType != hasOffset) {
        return refuse(Strings::getPegParamError(userName(hasType ? pegOffset : pegType)));
    }
    if (hasRate) {
        copyParam(request, rate);
        return true;
    }
    if (!hasType) {
        return true;
    }
    const char* given = text(pegType);
    const char* code = pegTypeToString(given);
    if (code == nullptr) {
        return refuse(Strings::getPegTypeError(given));
    }
    addRequestParam(request, pegType, code);
    copyParam(request, pegOffset);
    return true;
}

bool OrderRequestFactory::setStopLimit(CommandRequest& request) {
    return setTrailing(request, TrailStepStop, RateStop, PegTypeStop, PegOffsetStop) &&
           setLegFields(request, RateStop, PegTypeStop, PegOffsetStop, false) &&
           setLegFields(request, RateLimit, PegTypeLimit, PegOffsetLimit, false);
}

// The wire code of a peg type: "O" (pegged to the open price) "0", "M" (to the market) "1".
const char* OrderRequestFactory::pegTypeToString(const char* pegType) {
    if (pegType != nullptr && same(pegType, "O")) {
        return "0";
    }
    if (pegType != nullptr && same(pegType, "M")) {
        return "1";
    }
    return nullptr;
}

void OrderRequestFactory::setContingencyTypeToRequest(CommandRequest& request, int type) {
    const char* name = m_factory->getParamName(RequestParamsEnum::ContingencyType);
    if (name != nullptr && !request.isParamExists(name)) {
        request.addParam(name, decimal(type).c_str());
    }
}

void OrderRequestFactory::addRequestParam(CommandRequest& request, ZelRequestParamsEnum key,
                                          const char* value) {
    request.addParam(m_factory->getParamName(key), value);
}

void OrderRequestFactory::addRequestParam(CommandRequest& request, RequestParamsEnum key,
                                          const char* value) {
    request.addParam(m_factory->getParamName(key), value);
}

void OrderRequestFactory::copyParam(CommandRequest& request, ZelRequestParamsEnum key) {
    if (const char* value = text(key)) {
        addRequestParam(request, key, value);
    }
}

OrderRequestFactory::Request OrderRequestFactory::getChildren(CommandRequest& request, int index) {
    auto child = RefPtr<IZelRequest>::adopt(request.getChildRequest(index));
    return Request::share(dynamic_cast<CommandRequest*>(child.get()));
}
