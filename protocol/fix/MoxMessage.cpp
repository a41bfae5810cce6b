#include "protocol/fix/MoxMessage.h"

#include "kwire/IFixDefs.h"
#include "kwire/IMessage.h"
#include "protocol/fix/FixObjectFactory.h"

namespace {
const CFixObjectFactory::Registrar<CMoxMessage> kRegistrar(IFixDefs::MSGTYPE_MOXMESSAGE);
}

CMoxMessage::CMoxMessage() = default;

CMoxMessage::~CMoxMessage() = default;

int CMoxMessage::getKind() { return KindMoxMessage; }

IMessage* CMoxMessage::toMessage(IUserSession*) { return nullptr; }

bool CMoxMessage::fill(IMessage* message) {
    if (message == nullptr) {
        return false;
    }
    setMessage(message->getString(IFixDefs::FLDTAG_TEXT));
    return true;
}

const char* CMoxMessage::getMessage() const { return m_message.c_str(); }

void CMoxMessage::setMessage(const char* text) { m_message = text ? text : ""; }

void CMoxMessage::reset() { m_message.clear(); }
