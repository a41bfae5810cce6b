/*
 * Unpacks a reject message into strings, a code and a map of named values, and answers the getters
 * from these copies, so they do not need the message any more. Calls to fill add to the map
 * without emptying it, so an object that is used again needs reset first, or names from the
 * earlier reject remain. The number getters go through the text getter and share its handling of
 * unknown names.
 */
#include "protocol/fix/VRAXRequestReject.h"

#include <cstdint>
#include <cstring>
#include <iterator>

#include "kwire/IFieldGroupList.h"
#include "kwire/IFixDefs.h"
#include "kwire/IMessage.h"
#include "protocol/fix/FixObjectFactory.h"
#include "protocol/fix/WireNumbers.h"

namespace {
const CFixObjectFactory::Registrar<CVRAXRequestReject> kRegistrar(IFixDefs::MSGTYPE_VRAXREQUESTREJECT);

const char* orEmpty(const char* text) { return text ? text : ""; }
}  // namespace

CVRAXRequestReject::CVRAXRequestReject() = default;

CVRAXRequestReject::~CVRAXRequestReject() = default;

int CVRAXRequestReject::getKind() { return KindVRAXRequestReject; }

IMessage* CVRAXRequestReject::toMessage(IUserSession*) { return nullptr; }

bool CVRAXRequestReject::fill(IMessage* message) {
    const char* type = message ? message->getString(IFixDefs::FLDTAG_MSGTYPE) : nullptr;
    if (type == nullptr || std::strcmp(type, IFixDefs::MSGTYPE_VRAXREQUESTREJECT) != 0) {
        return false;
    }
    m_reqID = orEmpty(message->getString(IFixDefs::FLDTAG_TESTREQID));
    m_message = orEmpty(message->getString(IFixDefs::FLDTAG_VRAXERRORDETAILS));
    const char* text = message->getString(IFixDefs::FLDTAG_TEXT);
    // Falls back on the error details, so m_message has to be read before this.
    m_text = text ? text : m_message;
    m_rejectCode = static_cast<int32_t>(message->getLong(IFixDefs::FLDTAG_VRAXREQUESTREJECT));
    m_refMsgType = orEmpty(message->getString(IFixDefs::FLDTAG_REFMSGTYPE));
    if (IFieldGroupList* list = message->getGroupList(IFixDefs::FLDTAG_VRAXNOPARAM)) {
        for (IFieldGroup* group = list->first(); group != nullptr; group = list->next()) {
            const char* name = group->getString(IFixDefs::FLDTAG_VRAXPARAMNAME);
            if (name != nullptr) {
                // A repeated name keeps its last value: A=1 followed by A=2 gives one parameter
                // with the value 2. A group without a value still counts, with an empty text.
                m_parameters[name] = orEmpty(group->getString(IFixDefs::FLDTAG_VRAXPARAMVALUE));
            }
        }
    }
    return true;
}

const char* CVRAXRequestReject::getReqID() const { return m_reqID.c_str(); }

const char* CVRAXRequestReject::getMessage() const { return m_message.c_str(); }

// Leaves m_text alone, even when fill copied it from the error details.
void CVRAXRequestReject::setMessage(const char* text) { m_message = orEmpty(text); }

const char* CVRAXRequestReject::getText() const { return m_text.c_str(); }

int CVRAXRequestReject::getRequestReject() const { return m_rejectCode; }

const char* CVRAXRequestReject::getRefMsgType() const { return m_refMsgType.c_str(); }

int CVRAXRequestReject::getParamCount() const { return static_cast<int>(m_parameters.size()); }

const char* CVRAXRequestReject::getParamName(int i) const {
    if (i < 0 || i >= getParamCount()) {
        return nullptr;
    }
    // Map iterators move one step at a time, so the cost grows with i.
    return std::next(m_parameters.begin(), i)->first.c_str();
}

const char* CVRAXRequestReject::getValueString(const char* name) const {
    if (name == nullptr) {
        return nullptr;
    }
    const auto found = m_parameters.find(name);
    return found != m_parameters.end() ? found->second.c_str() : nullptr;
}

int CVRAXRequestReject::getValueInt(const char* name) const {
    // An unknown name reaches parseInt as null and gives 0, the same as a stored "0";
    // getValueString tells the two apart.
    return wire::parseInt(getValueString(name));
}

double CVRAXRequestReject::getValueDouble(const char* name) const {
    return wire::parseDouble(getValueString(name));
}

void CVRAXRequestReject::reset() {
    m_message.clear();
    m_text.clear();
    m_refMsgType.clear();
    m_rejectCode = 0;
    m_parameters.clear();
}
