// The decoding of message texts and base64 on arbitrary bytes. The first byte picks what runs:
//   0: MessageTableTextFieldDecoder::decode of the rest as text;
//   1: base64_decode of the rest, checked against re-encoding it;
//   2: base64_encode then base64_decode of the rest, which must give the rest back;
//   3: getTagContent of the rest with an envelope name taken from its first bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "protocol/mox/Base64.h"
#include "protocol/mox/MessageTableTextFieldDecoder.h"

namespace {

[[noreturn]] void fail() { std::abort(); }

struct Freed {
    void operator()(unsigned char* bytes) const { std::free(bytes); }
};
using Bytes = std::unique_ptr<unsigned char, Freed>;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const uint8_t* rest = data + 1;
    const unsigned long length = static_cast<unsigned long>(size - 1);
    switch (data[0] % 4) {
        case 0: {
            const std::string text(reinterpret_cast<const char*>(rest), length);
            bool html = false;
            std::unique_ptr<char[]> decoded(
                MessageTableTextFieldDecoder::decode(text.c_str(), html));
            if (decoded && std::strlen(decoded.get()) > 40 * text.size() + text.size()) {
                fail();  // more than the inflate limit allows
            }
            break;
        }
        case 1: {
            unsigned long decodedLength = 0;
            Bytes decoded(base64_decode(rest, length, &decodedLength));
            if (decoded) {
                unsigned long encodedLength = 0;
                Bytes encoded(base64_encode(decoded.get(), decodedLength, &encodedLength));
                if (!encoded || encoded.get()[encodedLength] != '\0') {
                    fail();
                }
            }
            break;
        }
        case 2: {
            unsigned long encodedLength = 0;
            Bytes encoded(base64_encode(rest, length, &encodedLength));
            if (!encoded) {
                fail();
            }
            unsigned long decodedLength = 0;
            Bytes decoded(base64_decode(encoded.get(), encodedLength, &decodedLength));
            if (!decoded || decodedLength != length ||
                std::memcmp(decoded.get(), rest, length) != 0) {
                fail();
            }
            break;
        }
        default: {
            const size_t nameLength = length == 0 ? 0 : rest[0] % 16;
            if (nameLength + 1 > length) {
                break;
            }
            const std::string name(reinterpret_cast<const char*>(rest + 1), nameLength);
            const char* text = reinterpret_cast<const char*>(rest + 1 + nameLength);
            const unsigned long textLength = length - 1 - static_cast<unsigned long>(nameLength);
            unsigned long contentLength = 0;
            const char* content = MessageTableTextFieldDecoder::getTagContent(
                text, textLength, name.c_str(), contentLength);
            if (content != nullptr &&
                (content < text || content + contentLength > text + textLength)) {
                fail();
            }
            break;
        }
    }
    return 0;
}
