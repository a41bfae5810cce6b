#pragma once

// The decoding of the text of mailbox messages, which the server may wrap in up to three
// envelopes, nested in this order:
//
//     <BASE64-DATA>base64 of the bytes below</BASE64-DATA>
//     <DEFLATE-DATA>a zlib stream of the bytes below</DEFLATE-DATA>
//     <HTML-DATA>an HTML fragment</HTML-DATA>
//
// Any envelope may be absent; an envelope whose closing marker is missing counts as absent. Text
// around an envelope (before its opening or after its closing marker) is dropped.
class MessageTableTextFieldDecoder {
public:
    // A deflate envelope is inflated into at most this many times its own length (tried with 10,
    // 20 and then 40 times); a stream that needs more fails the decoding.
    static constexpr unsigned long kInflateFactor = 10;
    static constexpr int kInflateTries = 3;

    virtual ~MessageTableTextFieldDecoder() = default;

    // The plain text of text as a new NUL-terminated array that the caller frees with delete[],
    // cut at its first NUL byte; html := whether an HTML envelope was found. Null (html false)
    // for a null text, base64 that does not decode, a zlib stream that does not inflate within
    // the limit above, or no memory.
    static char* decode(const char* text, bool& html);

    // The content of the envelope name within the first length bytes of text (a pointer into
    // text) with its length in contentLength; null when the envelope is not there: no room for
    // even an empty envelope, no opening marker, or no closing marker at or after the content's
    // start (the closing marker is looked for from the start of the text).
    static const char* getTagContent(const char* text, unsigned long length, const char* name,
                                     unsigned long& contentLength);

    // The first place in the first length bytes of text where pattern starts, or null (an empty
    // pattern is never found). The bytes are searched as they are, NULs included, so a marker
    // is found also right after a partial copy of itself ("<<HTML-DATA>", a zlib stream that
    // ends with '<' before its closing marker).
    static const char* findSubstring(const char* text, unsigned long length, const char* pattern);
};
