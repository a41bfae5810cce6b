/*
 * Builds the message record and its column numbers from one column list, so fields and numbers
 * cannot drift apart.
 */
#pragma once

#include "tables/RecordFields.h"

// Messages (table 5): one mailbox message; key MsgID. Every column comes from the server.
#define VELQOR_MESSAGE_SERVER_COLUMNS(X) \
    X(MsgID, String)                     \
    X(Time, Date)                        \
    X(From, String)                      \
    X(Type, String)                      \
    X(Feature, String)                   \
    X(Text, String)                      \
    X(Subject, String)                   \
    X(HTMLFragmentFlag, Boolean)
#define VELQOR_MESSAGE_CALCULATED_COLUMNS(X)

// The position in the list is the number: MsgID is 0 and HTMLFragmentFlag 7, so reordering the
// list changes what a number refers to.
VELQOR_COLUMN_NUMBERS(MessageColumn, VELQOR_MESSAGE_SERVER_COLUMNS,
                      VELQOR_MESSAGE_CALCULATED_COLUMNS);

struct Message {
    VELQOR_MESSAGE_SERVER_COLUMNS(VELQOR_RECORD_FIELD)
    VELQOR_TABLE_RECORD_MEMBERS(Message, MessageColumn, VELQOR_MESSAGE_SERVER_COLUMNS,
                                VELQOR_MESSAGE_CALCULATED_COLUMNS)
};
