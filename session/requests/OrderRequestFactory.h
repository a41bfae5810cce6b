#pragma once

#include <string>

#include "session/base/RefPtr.h"
#include "session/requests/CommandRequest.h"
#include "session/requests/RequestCommand.h"
#include "session/requests/RequestParams.h"
#include "session/requests/ValueMap.h"

class IUserSession;
class OrderRequestHelper;
class RequestFactoryBase;

// Turns one parameter map into the request tree of one order command: a single CommandRequest
// with named text parameters, or a parent request (no parameters of its own) whose children are
// such requests: a batch of like commands, an OCO or OTO group, or a change of contingency-group
// membership. The map is checked against the order-command rules (OrderRequestHelper); each value
// is written, as its text, under the wire name the request factory gives its key; every refusal
// is explained by a text of the message catalog (Strings), copied into getLastError.
//
// Accepted commands (the Command value, compared without case): "CreateOrder", "CreateOCO",
// "CreateOTO" (34), "EditOrder" (20), "DeleteOrder" (19), "JoinToNewContingencyGroup",
// "JoinToExistingContingencyGroup", "RemoveFromContingencyGroup" (131), "SetSubscriptionStatus"
// (24), "UpdateMarginRequirements" (138), "GetLastOrderUpdate" (117). Order types of CreateOrder
// (the OrderType value, compared without case): "OM", "O", "OR", "CM", "C", "CR", "SE", "LE", "S",
// "L".
//
// Every request it makes takes a fresh id from the user session, which is given back as soon as
// the request has copied it, on every path. Requests it made and does not return are released
// before it returns.
//
// Life and threads: one object per call of the MOX request factory's createOrderRequest, on the
// caller's thread, with the user session that call holds; group requests run a nested object per
// child map. It reads the shared rules and the factory's wire names, which do not change.
class OrderRequestFactory {
public:
    // Keeps the map with a reference of its own (a map of another implementation than ValueMap,
    // or null, is refused by createRequest), the session (a source of request ids, held by the
    // caller for the object's life) and the factory (a source of wire names).
    OrderRequestFactory(IZelValueMap* valueMap, IUserSession* session, RequestFactoryBase* factory);
    ~OrderRequestFactory();
    OrderRequestFactory(const OrderRequestFactory&) = delete;
    OrderRequestFactory& operator=(const OrderRequestFactory&) = delete;

    // The request tree with one reference, owned by the caller; or null with the reason in
    // getLastError.
    CommandRequest* createRequest();
    // The reason the last createRequest gave null; empty after a success.
    const char* getLastError() const { return m_lastError.c_str(); }
    // Whether the map has child maps.
    bool isBatch() const;

private:
    using Request = RefPtr<CommandRequest>;
    struct CommandEntry;
    struct OrderSteps;

    // The command the map names, or null with the reason set.
    const CommandEntry* getRequestCommand();
    Request createCustomRequest(const CommandEntry& command);
    // JoinToNewContingencyGroup or JoinToExistingContingencyGroup.
    static bool isJoin(const CommandEntry& command);
    int getContingencyType(const CommandEntry& command);
    Request createRequestByCommand(RequestCommand code, int type);
    // An empty request of code with a fresh id; null when the session gives no id.
    Request createDummyRequest(RequestCommand code);

    // Single requests.
    // An order of CreateOrder (code 34), built by the steps of its OrderType.
    Request createOrderRequest();
    Request buildOrder(const OrderSteps& steps);
    Request editOrderRequest();
    Request deleteOrderRequest();
    Request setSubscriptionStatusRequest();
    Request manageCGroupRequest(int type);
    Request getLastOrderUpdateRequest();
    Request createUpdateMarginRequirementsRequest();

    // Group requests.
    Request createBatchByCommand(RequestCommand code, int type);
    bool processChildValueMaps(CommandRequest& parent, RequestCommand code);
    Request createOTO();
    Request joinToGroup(bool newGroup, const char* commandName);
    bool fillChildParams(CommandRequest& parent, const char* commandName, bool skipFirst);

    // Parameter writers; each false result has set the reason (unless said otherwise).
    // With a null request only checks.
    bool fillParams(CommandRequest* request, const char* rule);
    bool checkParams(const char* rule) { return fillParams(nullptr, rule); }
    bool fillOptionalParams(CommandRequest& request, const char* rule);
    bool fillRange(CommandRequest& request);
    void setSide(CommandRequest& request, bool stop);
    bool setTrailing(CommandRequest& request, ZelRequestParamsEnum trail, ZelRequestParamsEnum rate,
                     ZelRequestParamsEnum pegType, ZelRequestParamsEnum pegOffset);
    bool setLegFields(CommandRequest& request, ZelRequestParamsEnum rate,
                      ZelRequestParamsEnum pegType, ZelRequestParamsEnum pegOffset, bool required);
    bool setStopLimit(CommandRequest& request);
    static const char* pegTypeToString(const char* pegType);
    void setContingencyTypeToRequest(CommandRequest& request, int type);
    void addRequestParam(CommandRequest& request, ZelRequestParamsEnum key, const char* value);
    void addRequestParam(CommandRequest& request, RequestParamsEnum key, const char* value);
    // Writes key of the map when present.
    void copyParam(CommandRequest& request, ZelRequestParamsEnum key);

    // Child index of request as a CommandRequest (a reference of the holder's own), or empty.
    static Request getChildren(CommandRequest& request, int index);
    // Whether the map holds key; the text of its value (null when absent).
    bool has(ZelRequestParamsEnum key) const;
    const char* text(ZelRequestParamsEnum key) const;
    const char* userName(ZelRequestParamsEnum key) const;
    // The integer of ContingencyGroupType in type: an integer value, or a text or double that
    // holds a whole number in the int range; 0 when absent. False (type 0) for any other value.
    bool contingencyGroupType(int& type) const;
    // False, with the reason set, when key is ContingencyGroupType and its value is no whole
    // number: it is written as the group type the server reads as a number.
    bool checkWritable(ZelRequestParamsEnum key);
    bool isAllowedLookupName(const char* name) const;
    // Sets the reason (copied at once) and gives false.
    bool refuse(const char* reason);

    IUserSession* m_session;
    RequestFactoryBase* m_factory;
    RefPtr<ValueMap> m_map;
    std::string m_lastError;
    const OrderRequestHelper* m_rules;
    // The Command text of the map as given, for the texts of refused children.
    std::string m_commandText;
};
