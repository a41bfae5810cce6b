#include "simserver/SimulatorSettings.h"

#include <cstddef>

namespace velqor::sim {

bool sameSecret(const std::string& given, const std::string& expected) noexcept {
    // Every byte of the longer text is looked at, so that the time taken tells nothing about
    // where the texts differ.
    const std::size_t length = given.size() > expected.size() ? given.size() : expected.size();
    unsigned difference = given.size() == expected.size() ? 0u : 1u;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char a = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
        const unsigned char b = i < expected.size() ? static_cast<unsigned char>(expected[i]) : 0;
        difference |= static_cast<unsigned>(a ^ b);
    }
    return difference == 0;
}

}  // namespace velqor::sim
