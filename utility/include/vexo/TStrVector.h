#pragma once

#include <cstddef>
#include <memory>

#include "vexo/TXVector.h"
#include "vexo/TextCase.h"

namespace vexo {

// An ordered list of texts of character type C, each held as the list's own copy (an array made
// with new[] and freed with delete[] when it leaves or the list is destroyed). An entry may be
// null. CaseSensitive decides only how indexOf compares: byte for byte, or with the ASCII letters
// of both cases taken as equal.
//
// Indexes are tested as in TXVectorBase: get, set and remove throw a pointer to a new
// BoundException for an index outside the list. Not synchronized.
template <class C, bool CaseSensitive>
class TStrVector {
public:
    TStrVector() = default;
    TStrVector(const TStrVector&) = delete;
    TStrVector& operator=(const TStrVector&) = delete;
    virtual ~TStrVector() = default;  // the member frees every copy, first to last

    // Appends a copy of text (null is stored as null). When growing the list fails, the copy
    // goes with the exception and the list is as it was.
    void add(const C* text) {
        std::unique_ptr<C[]> held(copy(text));
        m_strings.add(held.get());
        held.release();  // the list owns it now
    }

    // The stored text, owned by the list (null for a null entry).
    const C* get(int index) const { return m_strings.get(index); }

    // Replaces the text at index with a copy of text, freeing the replaced one.
    void set(int index, const C* text) {
        m_strings.get(index);  // tests the index before anything is copied
        m_strings.set(index, copy(text));
    }

    void remove(int index) { m_strings.remove(index); }

    void clear() {
        while (m_strings.size() > 0) {
            m_strings.remove(m_strings.size() - 1);
        }
    }

    int size() const { return m_strings.size(); }

    // The index of the first entry equal to text (compared as CaseSensitive says), or -1. Null
    // finds the first null entry.
    int indexOf(const C* text) const {
        for (int i = 0; i < m_strings.size(); ++i) {
            if (equal(m_strings.elements()[i], text)) {
                return i;
            }
        }
        return -1;
    }

private:
    static C* copy(const C* text) {
        if (text == nullptr) {
            return nullptr;
        }
        size_t length = 0;
        while (text[length] != C(0)) {
            ++length;
        }
        C* result = new C[length + 1];
        for (size_t i = 0; i <= length; ++i) {
            result[i] = text[i];
        }
        return result;
    }

    static bool equal(const C* a, const C* b) {
        if (!CaseSensitive) {
            return equalsIgnoringCase(a, b);
        }
        if (a == nullptr || b == nullptr) {
            return a == b;
        }
        for (; *a == *b; ++a, ++b) {
            if (*a == C(0)) {
                return true;
            }
        }
        return false;
    }

    TPtrArrVector<C*> m_strings;
};

}  // namespace vexo
