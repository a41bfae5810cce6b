#pragma once

#include <cstddef>
#include <vector>

#include "vexo/TXVector.h"

namespace vexo {

// An ordered list of pointers that owns nothing: no hook runs when an element enters or leaves,
// and destroying the list frees only its array. A holder that keeps references in it takes and
// gives them back itself. get and remove throw a pointer to a new BoundException for an index
// outside the list and leave it unchanged. Not synchronized.
template <class T>
class TVector {
public:
    TVector() = default;
    TVector(const TVector&) = delete;
    TVector& operator=(const TVector&) = delete;
    virtual ~TVector() = default;

    void add(T element) { m_elements.push_back(element); }

    // The element at index; nothing is added to it.
    T get(int index) const {
        check(index);
        return m_elements[static_cast<size_t>(index)];
    }

    // Takes the element at index out (nothing is freed or released); later ones move up.
    void remove(int index) {
        check(index);
        m_elements.erase(m_elements.begin() + index);
    }

    void clear() { m_elements.clear(); }

    int size() const { return static_cast<int>(m_elements.size()); }

    T const* elements() const { return m_elements.data(); }

private:
    void check(int index) const { checkIndex(index, m_elements.size()); }

    std::vector<T> m_elements;
};

}  // namespace vexo
