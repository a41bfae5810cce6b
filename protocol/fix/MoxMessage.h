#pragma once

#include "protocol/fix/TextMessage.h"

// The raw message of the dealing server that carries pushed MOX result-set text in its
// FLDTAG_TEXT field. Received only.
class CMoxMessage : public CTextMessage {
public:
    CMoxMessage();
    ~CMoxMessage() override;

    int getKind() override;  // 6
};
