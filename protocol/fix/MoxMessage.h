#pragma once

#include <string>

#include "protocol/fix/AFixObject.h"

// The raw message of the dealing server that carries pushed MOX result-set text in its
// FLDTAG_TEXT field. Received only.
class CMoxMessage : public AFixObject {
public:
    CMoxMessage();
    ~CMoxMessage() override;

    int getKind() override;  // 6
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
