#pragma once

#include <string>

#include "protocol/mox/ResultSetTokenizer.h"

class CommandResponseReader;
class OrderResponseReader;

// The readers of a MOX command reply: its line 0 holds the outcome, a result code (0 is success)
// and, for a failure, the error text; an order reply adds line 1 with the new order's id and "Y"
// when a dealer must handle it. Further lines and fields are not read.
//
//     line 0:  <code>;<error text>;
//     line 1:  <order id>;<Y|N>;          (order replies)
//
// The code is read as atoi reads it, clamped to 32 bits: text that is no number reads as 0 and so
// counts as success, and a code other than 0 or -1 without an error text counts as success too.
// Replies that reach these readers have passed the response factory's test (their text begins
// with '0'), so in practice the code is 0.
//
// Entry points: the MOX response-reader factory builds the processor over a new reader, walks
// the reply's text with it and hands the reader out. The reader is not counted (the factory
// keeps it alive). Threads: one walk on one thread.
class ACommandResponseProcessor : public ITokenizerCallback {
public:
    using ITokenizerCallback::onLineBegin;
    using ITokenizerCallback::onLineEnd;

    ~ACommandResponseProcessor() override;

    // Forgets the outcome read so far.
    bool onTokenizeBegin() override;
    void onTokenizeEnd() override {}
    bool onLineBegin(int) override { return true; }
    bool onLineEnd(int) override { return true; }
    // Line 0: field 0 empty stops the walk with the code left at -1, else the code; field 1 with
    // a code other than 0 is the error text and stops the walk.
    bool onNextField(int line, int field, const char* text) override;

    // -1 while no code was read.
    int resultCode() const noexcept { return m_code; }
    const std::string& errorText() const noexcept { return m_error; }

protected:
    ACommandResponseProcessor();

    // The walk stops at an error text: the subclass's reader learns of it here, before the stop.
    virtual void onError() = 0;

    // The outcome into a command or order reader: not successful with the error text while no
    // code was read, successful otherwise.
    template <class Reader>
    void reportOutcome(Reader* reader) const {
        if (reader == nullptr) {
            return;
        }
        reader->setSuccessful(m_code != -1);
        if (m_code == -1) {
            reader->setErrorDescription(m_error.c_str());
        }
    }
    // The error text that stopped the walk into a command or order reader.
    template <class Reader>
    void reportError(Reader* reader) const {
        if (reader != nullptr) {
            reader->setSuccessful(false);
            reader->setErrorDescription(m_error.c_str());
        }
    }

private:
    std::string m_error;
    int m_code = -1;
};

// Fills a command reader: successful at the end of line 0 unless the code is -1 (or an error text
// stopped the walk); a reply without line 0 leaves it not successful with an empty description.
class CommandResponseProcessor final : public ACommandResponseProcessor {
public:
    explicit CommandResponseProcessor(CommandResponseReader* reader) noexcept;
    ~CommandResponseProcessor() override;

    bool onLineEnd(int line) override;

protected:
    void onError() override;

private:
    CommandResponseReader* const m_reader;
};

// Fills an order reader: line 1 gives the order id and the dealer flag ("Y" exactly), and its end
// decides the success; a reply without line 1 leaves the reader not successful.
class OrderResponseProcessor final : public ACommandResponseProcessor {
public:
    explicit OrderResponseProcessor(OrderResponseReader* reader) noexcept;
    ~OrderResponseProcessor() override;

    // The processor serves one reply: nothing is reset.
    bool onTokenizeBegin() override { return true; }
    bool onNextField(int line, int field, const char* text) override;
    bool onLineEnd(int line) override;

protected:
    void onError() override;

private:
    OrderResponseReader* const m_reader;
};
