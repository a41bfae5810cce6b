#pragma once

#include "protocol/fix/TextMessage.h"

// An XML message pushed by the RTMP server (MSGTYPE_VRAXXMLMESSAGE): one element as text in
// FLDTAG_TEXT. Received only.
class CRTMPXmlMessage : public CTextMessage {
public:
    CRTMPXmlMessage();
    ~CRTMPXmlMessage() override;

    int getKind() override;  // 12
    // Whether the message is an element named name: the text from its second character on (after
    // the "<") begins with name and a blank follows it. False for a null name.
    bool compareName(const char* name) const;
};
