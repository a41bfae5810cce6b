/*
 * Registers CMoxMessage with the object factory under its message type during static
 * initialisation, and reports the class's kind number.
 */
#include "protocol/fix/MoxMessage.h"

#include "kwire/IFixDefs.h"
#include "protocol/fix/FixObjectFactory.h"

namespace {
const CFixObjectFactory::Registrar<CMoxMessage> kRegistrar(IFixDefs::MSGTYPE_MOXMESSAGE);
}

CMoxMessage::CMoxMessage() = default;

CMoxMessage::~CMoxMessage() = default;

int CMoxMessage::getKind() { return KindMoxMessage; }
