#pragma once

#include <memory>

#include "protocol/mox/RecordLineParser.h"
#include "session/responses/ParserSinks.h"
#include "tables/Order.h"

// Reads a last-order-update reply: a header line, then a line of: any first field, the update
// type ("I", "U" or "D", ignoring case; anything else is -1), then the order's columns as the
// orders parser maps them (line field c is order column c - 2). The type goes to the reader as
// soon as it is read; at the end of the line the order goes to it as a reader row.
//
// Entry point: the response-reader factory's createLastOrderUpdateResponseReader builds
// LastOrderUpdatesParser(the new reader) and tokenizes the reply with it.
//
// Ownership: no reference on the reader (its owner keeps it alive during the walk).
// Threads: one walk on one thread.
class LastOrderUpdatesParser : public velqor2::mox::TRecordLineParser<Order> {
public:
    explicit LastOrderUpdatesParser(velqor2::mox::ILastOrderUpdateSink* reader) noexcept;
    ~LastOrderUpdatesParser() override;

    bool onNextField(int line, int field, const char* text) override;

    // The update type a field text stands for: Insert, Update or Delete for "I", "U" or "D"
    // (either case), -1 for anything else.
    static ZelTableUpdateType updateTypeOf(const char* text) noexcept;

protected:
    void finishLine(int line, std::unique_ptr<Order> record) override;

private:
    velqor2::mox::ILastOrderUpdateSink* const m_reader;
};
