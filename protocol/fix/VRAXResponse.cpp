/*
 * Stores the reply to a request in a common base class, while the two subclasses differ in where
 * fill finds the result text: a named parameter for one, a text field for the other. Both store
 * the request id before they look for the result, and return false when it is absent. Neither
 * clears earlier contents, and reset empties only the message, so an object filled a second time
 * can still show an older id or older parameters.
 */
#include "protocol/fix/VRAXResponse.h"

#include <cstring>

#include "kwire/IFieldGroupList.h"
#include "kwire/IFixDefs.h"
#include "kwire/IMessage.h"
#include "protocol/fix/FixObjectFactory.h"
#include "protocol/fix/TradeSessionRequest.h"

namespace {
const CFixObjectFactory::Registrar<CZMOXVRAXResponse> kMoxRegistrar(IFixDefs::MSGTYPE_VRAXRESPONSE);
const CFixObjectFactory::Registrar<CRTMPVRAXResponse> kRtmpRegistrar(IFixDefs::MSGTYPE_VRAXRTMPRESPONSE);

// The parameter whose value is the result set of a MOX response (case matters).
constexpr const char* kMoxParameter = "MOX";

// The message must not be null; one without a type matches nothing.
bool hasType(const IMessage* message, const char* type) {
    const char* own = message->getString(IFixDefs::FLDTAG_MSGTYPE);
    return own != nullptr && std::strcmp(own, type) == 0;
}
}  // namespace

CVRAXResponse::CVRAXResponse() = default;

CVRAXResponse::~CVRAXResponse() = default;

int CVRAXResponse::getKind() { return KindVRAXResponse; }

IMessage* CVRAXResponse::toMessage(IUserSession*) { return nullptr; }

const char* CVRAXResponse::getReqID() const { return m_reqID.c_str(); }

void CVRAXResponse::setReqID(const char* requestID) {
    if (requestID != nullptr) {
        m_reqID = requestID;
    }
}

const char* CVRAXResponse::getMessage() const { return m_message.c_str(); }

void CVRAXResponse::setMessage(const char* text) { m_message = text ? text : ""; }

void CVRAXResponse::reset() { m_message.clear(); }

const char* CVRAXResponse::getParameter(const char* name) const {
    if (name == nullptr) {
        return "";
    }
    const auto found = m_parameters.find(name);
    return found != m_parameters.end() ? found->second.c_str() : "";
}

void CVRAXResponse::setParameter(const char* name, const char* value) {
    if (name != nullptr) {
        m_parameters[name] = value ? value : "";
    }
}

CZMOXVRAXResponse::CZMOXVRAXResponse() = default;

CZMOXVRAXResponse::~CZMOXVRAXResponse() = default;

bool CZMOXVRAXResponse::fill(IMessage* message) {
    if (message == nullptr || !hasType(message, IFixDefs::MSGTYPE_VRAXRESPONSE)) {
        return false;
    }
    // Done before the list is checked, so after a false return for a missing result set getReqID
    // still tells which request was answered.
    setReqID(message->getString(IFixDefs::FLDTAG_TESTREQID));
    IFieldGroupList* list = message->getGroupList(IFixDefs::FLDTAG_VRAXNOPARAM);
    if (list == nullptr || list->first() == nullptr) {
        return false;
    }
    bool found = false;
    for (IFieldGroup* group = list->first(); group != nullptr; group = list->next()) {
        const char* name = group->getString(IFixDefs::FLDTAG_VRAXPARAMNAME);
        if (name == nullptr) {
            continue;
        }
        const char* value = group->getString(IFixDefs::FLDTAG_VRAXPARAMVALUE);
        if (std::strcmp(name, kMoxParameter) == 0) {
            // A MOX group without a value still counts as found and leaves an empty message. The
            // groups A=1, MOX=x, MOX=y give the message y and the parameter A; MOX itself is not
            // stored as a parameter.
            setMessage(value);
            found = true;
        } else {
            setParameter(name, value);
        }
    }
    return found;
}

int CZMOXVRAXResponse::getMessageProtocol() { return ProtocolMOX; }

CRTMPVRAXResponse::CRTMPVRAXResponse() = default;

CRTMPVRAXResponse::~CRTMPVRAXResponse() = default;

bool CRTMPVRAXResponse::fill(IMessage* message) {
    if (message == nullptr) {
        return false;
    }
    setReqID(message->getString(IFixDefs::FLDTAG_TESTREQID));
    const char* text = message->getString(IFixDefs::FLDTAG_TEXT);
    // Only an absent field fails; an empty text is accepted as the message.
    if (text == nullptr) {
        return false;
    }
    setMessage(text);
    return true;
}

int CRTMPVRAXResponse::getMessageProtocol() { return ProtocolRTMP; }
