#pragma once

// Base64 of the MOX message texts (the RFC 4648 alphabet: A-Z, a-z, 0-9, '+', '/', padding '=').

// Decodes length bytes of input. Bytes outside the alphabet that are not '=' are skipped (line
// breaks, blanks); '=' counts as a character of value 0. The counted characters must come in
// groups of four, each giving three bytes; when the third character of the last group is '=' its
// last two bytes are dropped, else when its fourth is, its last byte. Returns the decoded bytes
// in a buffer from the C allocator that the caller frees with free, with their number in
// *outLength when outLength is given: an input without counted characters gives an empty,
// non-null result of length 0. Null when the count is not a multiple of four, when input is null
// with a non-zero length, or without memory.
unsigned char* base64_decode(const unsigned char* input, unsigned long length,
                             unsigned long* outLength);

// Encodes length bytes of input: four characters for every three bytes; a final group of one or
// two bytes is padded with '=' and followed by one line feed. The text ends with a NUL that
// *outLength (when given) does not count. A buffer from the C allocator that the caller frees
// with free; null without memory or for a null input with a non-zero length.
unsigned char* base64_encode(const unsigned char* input, unsigned long length,
                             unsigned long* outLength);
