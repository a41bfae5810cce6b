#pragma once

#include <string>

#include "protocol/fix/AFixObject.h"

// Base of the received messages that carry one text in their FLDTAG_TEXT field (pushed MOX
// result-set text, an RTMP XML element). Received only: toMessage gives null.
class CTextMessage : public AFixObject {
public:
    CTextMessage();
    ~CTextMessage() override;

    // Null: the object is never sent.
    IMessage* toMessage(IUserSession* session) override;
    // The text of FLDTAG_TEXT, or "" when the message has none (the type is not looked at);
    // false for a null message, which changes nothing.
    bool fill(IMessage* message) override;

    const char* getMessage() const;
    // Null stores the empty text.
    void setMessage(const char* text);
    void reset();

private:
    std::string m_message;
};
