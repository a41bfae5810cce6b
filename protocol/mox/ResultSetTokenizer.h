#pragma once

#include <cstddef>

// The splitter of MOX result-set text and the interface of everything that reads it.
//
// Result-set text: lines ended by a line feed (byte 10), fields within a line ended by ';'. The
// text ends at its first NUL byte. A line feed that is the last byte ends the last line (no empty
// line follows it); a ';' that is the last byte of a line ends its last field (no empty field
// follows it); ";;" encloses an empty field; a line with no bytes has no fields. There is no
// quoting and no escape: every other byte, a carriage return included, belongs to its field.
// Lines and fields are numbered from 0; field numbers start again at 0 on every line.
//
//     "a;b;\n"   line 0: fields "a", "b"
//     "a;;b"     line 0: fields "a", "", "b"
//     ";"        line 0: one empty field
//     "x\n\ny"   line 0: "x"; line 1: no fields; line 2: "y"

// Receives the structure of one result-set text from CResultSetTokenizer::tokenize, in order:
// onTokenizeBegin, then per line onLineBegin, its fields (onNextField) and onLineEnd, then
// onTokenizeEnd. A false result of onTokenizeBegin, onLineBegin, onLineEnd or onNextField ends
// the walk at once: no further callback runs, neither onLineEnd of the open line nor
// onTokenizeEnd.
//
// The tokenizer calls the two-argument forms of onLineBegin and onLineEnd, which by default
// forward to the one-argument forms; implementers override the one-argument forms (and add
// `using ITokenizerCallback::onLineBegin; using ITokenizerCallback::onLineEnd;` so that the
// overloads stay visible). It hands the fields of a line to onLineFields, all at once, which by
// default calls onNextSizedField for each in order (stopping at the first false), which gives the
// field's length and by default forwards to onNextField: a callback that reads many fields can
// take a line's fields at once, or take their lengths instead of measuring the texts again.
// One field of a line as the tokenizer hands it out: its text, NUL-terminated, and its length
// (the bytes before the NUL).
struct FieldText {
    const char* text;
    std::size_t length;
};

class ITokenizerCallback {
public:
    virtual ~ITokenizerCallback() = default;

    virtual bool onTokenizeBegin() = 0;
    virtual void onTokenizeEnd() = 0;
    virtual bool onLineBegin(int line) = 0;
    virtual bool onLineEnd(int line) = 0;
    // field is the field's text, NUL-terminated, valid only during the call: a callback that
    // keeps it copies it.
    virtual bool onNextField(int line, int field, const char* text) = 0;
    // position: the first byte of the line (begin), or the byte that ends it (end), in the
    // walk's private copy of the line; valid only during the call.
    virtual bool onLineBegin(int line, char* position);
    virtual bool onLineEnd(int line, char* position);
    // text as for onNextField; length is the number of its bytes before its NUL.
    virtual bool onNextSizedField(int line, int field, const char* text, std::size_t length);
    // The count fields of line (at least one), field i at fields[i], between the line's
    // onLineBegin and onLineEnd; the texts are valid only during the call.
    virtual bool onLineFields(int line, const FieldText* fields, std::size_t count);
};

// Walks one result-set text once and reports its structure to a callback.
//
// The text is only read. Each line is copied into a buffer private to the walk, where each field
// is handed out NUL-terminated: the text a response lends to several listeners and readers on
// several threads is never written, so any number of walks over one text may run at the same
// time, on read-only storage too. The buffers are kept per thread (one per nesting level, for a
// callback that tokenizes another text from inside its callback) and reused, so that a walk
// allocates nothing once its thread has seen lines as long; a buffer grown above
// kRetainedBufferBytes is given back when its walk ends.
//
// A plain value, usually on the stack: built over one text, used for one or more walks, dropped.
// The text is not owned and must outlive the walks. Exceptions thrown by a callback pass through
// (the walk ends, its buffer is kept for the next walk).
class CResultSetTokenizer {
public:
    static constexpr std::size_t kRetainedBufferBytes = std::size_t{1} << 20;

    // A null text is walked as the empty text.
    explicit CResultSetTokenizer(const char* text) noexcept;
    virtual ~CResultSetTokenizer();

    // Walks the text, reporting it to callback; a null callback does nothing.
    void tokenize(ITokenizerCallback* callback) const;

private:
    const char* m_text;
};
