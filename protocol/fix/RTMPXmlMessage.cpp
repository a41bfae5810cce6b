/*
 * Registers the XML message type with the object factory and tests an element's name straight on
 * the inherited raw text, without parsing it.
 */
#include "protocol/fix/RTMPXmlMessage.h"

#include <cstring>
#include <string_view>

#include "kwire/IFixDefs.h"
#include "protocol/fix/FixObjectFactory.h"

namespace {
const CFixObjectFactory::Registrar<CRTMPXmlMessage> kRegistrar(IFixDefs::MSGTYPE_VRAXXMLMESSAGE);
}

CRTMPXmlMessage::CRTMPXmlMessage() = default;

CRTMPXmlMessage::~CRTMPXmlMessage() = default;

int CRTMPXmlMessage::getKind() { return KindRTMPXmlMessage; }

bool CRTMPXmlMessage::compareName(const char* name) const {
    if (name == nullptr) {
        return false;
    }
    const std::string_view text = getMessage();
    const size_t length = std::strlen(name);
    // For "quote" and the text "<quote id>", length is 5 and text[6] is the blank. The size test
    // comes first so that both reads stay inside the text.
    return text.size() > length + 1 && text.substr(1, length) == name && text[length + 1] == ' ';
}
