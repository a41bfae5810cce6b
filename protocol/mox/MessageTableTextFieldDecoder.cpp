/*
 * Unwraps a message in fixed steps, each optional: Base64, then zlib, then HTML, and returns a
 * copy cut at the first NUL. decode keeps the current bytes as a pointer and a length, because
 * decoded and inflated data carry no terminator, and held owns the buffer of the latest decoding
 * step. getTagContent finds each envelope by its markers and points into the current bytes without
 * copying.
 */
#include "protocol/mox/MessageTableTextFieldDecoder.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "protocol/mox/Base64.h"

namespace {

constexpr const char* kBase64Envelope = "BASE64-DATA";
constexpr const char* kDeflateEnvelope = "DEFLATE-DATA";
constexpr const char* kHtmlEnvelope = "HTML-DATA";

// base64_decode and inflateEnvelope allocate with malloc, so these buffers need free, not delete.
struct FreeBytes {
    void operator()(unsigned char* bytes) const noexcept { std::free(bytes); }
};
using Bytes = std::unique_ptr<unsigned char, FreeBytes>;

// Inflates the zlib stream of length bytes at input into bytes; false when it does not inflate
// within the decoder's limit (or without memory).
bool inflateEnvelope(const char* input, unsigned long length, Bytes& bytes,
                     unsigned long& inflatedLength) {
    constexpr unsigned long kMaxCapacity = ~0ul >> 4;
    // kInflateFactor << 2 is 40, the multiple of the last try, so no capacity below can wrap.
    if (length > kMaxCapacity / (MessageTableTextFieldDecoder::kInflateFactor << 2)) {
        return false;
    }
    unsigned long capacity = MessageTableTextFieldDecoder::kInflateFactor * length;
    int result = Z_BUF_ERROR;
    for (int tries = 0; tries < MessageTableTextFieldDecoder::kInflateTries; ++tries) {
        // uncompress starts from the beginning each time, so every try gets a fresh buffer: 100
        // bytes of input try 1000, 2000, then 4000. malloc(0) may return null, which would look
        // like a lack of memory, hence at least 1.
        Bytes output(static_cast<unsigned char*>(std::malloc(capacity != 0 ? capacity : 1)));
        if (!output) {
            return false;
        }
        // uncompress replaces this with the size produced, so it is set again on each try.
        uLongf available = capacity;
        result = uncompress(output.get(), &available, reinterpret_cast<const Bytef*>(input),
                            length);
        if (result == Z_OK) {
            bytes = std::move(output);
            inflatedLength = available;
            return true;
        }
        // More room can help only with Z_BUF_ERROR; other failures end the loop.
        if (result != Z_BUF_ERROR) {
            return false;
        }
        capacity *= 2;
    }
    return false;
}

}  // namespace

char* MessageTableTextFieldDecoder::decode(const char* text, bool& html) {
    html = false;
    if (text == nullptr) {
        return nullptr;
    }
    // data and length: the bytes of the current stage, owned by held once a stage made them.
    Bytes held;
    const char* data = text;
    unsigned long length = std::strlen(text);
    // getTagContent sets this only when it finds the envelope.
    unsigned long contentLength = 0;

    if (const char* encoded = getTagContent(data, length, kBase64Envelope, contentLength)) {
        unsigned long decodedLength = 0;
        Bytes decoded(base64_decode(reinterpret_cast<const unsigned char*>(encoded), contentLength,
                                    &decodedLength));
        if (!decoded) {
            return nullptr;
        }
        held = std::move(decoded);
        data = reinterpret_cast<const char*>(held.get());
        length = decodedLength;
    }

    if (const char* deflated = getTagContent(data, length, kDeflateEnvelope, contentLength)) {
        Bytes inflated;
        unsigned long inflatedLength = 0;
        if (!inflateEnvelope(deflated, contentLength, inflated, inflatedLength)) {
            return nullptr;
        }
        // The move frees any Base64 buffer that deflated points into, so it must follow the
        // inflation, and data must be set again at once.
        held = std::move(inflated);
        data = reinterpret_cast<const char*>(held.get());
        length = inflatedLength;
    }

    if (const char* fragment = getTagContent(data, length, kHtmlEnvelope, contentLength)) {
        html = true;
        data = fragment;
        length = contentLength;
    }

    if (const void* nul = std::memchr(data, '\0', length)) {
        length = static_cast<unsigned long>(static_cast<const char*>(nul) - data);
    }
    // Allocated with new[], unlike the buffers above, to match the caller's delete[].
    char* result = new (std::nothrow) char[length + 1];
    if (result == nullptr) {
        html = false;
        return nullptr;
    }
    std::memcpy(result, data, length);
    result[length] = '\0';
    return result;
}

const char* MessageTableTextFieldDecoder::getTagContent(const char* text, unsigned long length,
                                                        const char* name,
                                                        unsigned long& contentLength) {
    if (text == nullptr || name == nullptr) {
        return nullptr;
    }
    const std::string open = std::string("<") + name + ">";
    const std::string close = std::string("</") + name + ">";
    // The closing marker is one character longer than the opening one: for HTML-DATA, 11 + 12 = 23
    // = 2 * 11 + 1.
    if (length < 2 * open.size() + 1) {
        return nullptr;
    }
    const char* opening = findSubstring(text, length, open.c_str());
    if (opening == nullptr) {
        return nullptr;
    }
    const char* content = opening + open.size();
    const char* closing = findSubstring(text, length, close.c_str());
    // An empty envelope has closing equal to content and is accepted with length 0.
    if (closing == nullptr || closing < content) {
        return nullptr;
    }
    contentLength = static_cast<unsigned long>(closing - content);
    return content;
}

const char* MessageTableTextFieldDecoder::findSubstring(const char* text, unsigned long length,
                                                        const char* pattern) {
    if (text == nullptr || pattern == nullptr || *pattern == '\0') {
        return nullptr;
    }
    const std::string_view scanned(text, length);
    const std::size_t found = scanned.find(pattern);
    return found == std::string_view::npos ? nullptr : text + found;
}
