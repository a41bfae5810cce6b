#pragma once

#include "tables/Message.h"
#include "tables/RowBase.h"

// Row of the messages table (table 5) over one Message record.
class MessageRow final
    : public velqor2::RowBase<MessageRow, IZelMessageTableRow, Message, Messages> {
    using Col = MessageColumn;

public:
    MessageRow(Message* record, bool plain);
    ~MessageRow() override;

    VELQOR_MESSAGE_SERVER_COLUMNS(VELQOR_ROW_COLUMN_MEMBERS)

    // See RowBase::compareWith.
    bool compareRows(MessageRow* other) noexcept;
};
