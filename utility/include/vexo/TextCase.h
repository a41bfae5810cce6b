#pragma once

namespace vexo {

// Compares two NUL-terminated texts with the letters A to Z and a to z taken as equal, whatever
// the process locale (names on the wire are ASCII; a locale's case rules must not change which
// parameter a name finds). Null equals only null.
template <class C>
bool equalsIgnoringCase(const C* a, const C* b) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    auto fold = [](C c) { return (c >= C('A') && c <= C('Z')) ? static_cast<C>(c - C('A') + C('a')) : c; };
    for (;; ++a, ++b) {
        if (fold(*a) != fold(*b)) {
            return false;
        }
        if (*a == C(0)) {
            return true;
        }
    }
}

}  // namespace vexo
