/*
 * Copies the text field of a received message into an owned string for the derived messages, with
 * a missing text kept as the empty one.
 */
#include "protocol/fix/TextMessage.h"

#include "kwire/IFixDefs.h"
#include "kwire/IMessage.h"

CTextMessage::CTextMessage() = default;

CTextMessage::~CTextMessage() = default;

IMessage* CTextMessage::toMessage(IUserSession*) { return nullptr; }

bool CTextMessage::fill(IMessage* message) {
    if (message == nullptr) {
        return false;
    }
    setMessage(message->getString(IFixDefs::FLDTAG_TEXT));
    return true;
}

// The pointer holds only until the text is next changed or the object is destroyed.
const char* CTextMessage::getMessage() const { return m_message.c_str(); }

void CTextMessage::setMessage(const char* text) { m_message = text ? text : ""; }

void CTextMessage::reset() { m_message.clear(); }
