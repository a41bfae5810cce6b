#pragma once

#include <cstddef>
#include <vector>

#include "vexo/BoundException.h"

namespace vexo {

// The index test of every container: throws a pointer to a new BoundException (the catcher owns
// and deletes it) for an index below 0 or not below size.
inline void checkIndex(int index, size_t size) {
    if (index < 0 || static_cast<size_t>(index) >= size) {
        throw new BoundException();
    }
}

// Vectors of pointers that fix by their type whether they own their elements.
//
// TXVectorBase keeps the elements in insertion order in one contiguous array and calls two hooks:
// postAdd for every element that enters (add, and a non-null element put in place by set), and
// preRemove for every non-null element that leaves (remove, and the element set replaces). The
// owning vectors free an element in preRemove: TPtrVector with delete, TPtrArrVector with
// delete[].
//
// Every index is tested: get, set and remove throw a pointer to a new BoundException (the catcher
// owns and deletes it) for an index below 0 or not below the size, and leave the vector unchanged.
// Null elements are stored and counted; no hook runs for them on leaving and nothing frees them.
//
// Destruction: a class that frees its elements in preRemove frees them in its own destructor,
// first to last (clearElements), because a base-class destructor can no longer reach the hook of
// the derived class. The base destructor frees only the array.
//
// Not synchronized: a vector belongs to the one object that holds it and is used by one thread at
// a time.
template <class T>
class TXVectorBase {
public:
    TXVectorBase() = default;
    TXVectorBase(const TXVectorBase&) = delete;
    TXVectorBase& operator=(const TXVectorBase&) = delete;
    virtual ~TXVectorBase() = default;

    // postAdd(element), then appends it: an owning vector takes ownership here.
    void add(T element) {
        reserveOneMore();
        postAdd(element);
        m_elements.push_back(element);
    }

    // Takes the element at index out (preRemove runs for a non-null one); later ones move up.
    void remove(int index) {
        check(index);
        T element = m_elements[static_cast<size_t>(index)];
        if (element != nullptr) {
            preRemove(element);
        }
        m_elements.erase(m_elements.begin() + index);
    }

    // Puts element in place of the one at index: postAdd(element) for a non-null element, then
    // preRemove(old) for a non-null old one. Setting the element already stored there changes
    // nothing (an owning vector would otherwise free what it keeps).
    void set(int index, T element) {
        check(index);
        T& slot = m_elements[static_cast<size_t>(index)];
        if (slot == element) {
            return;
        }
        if (element != nullptr) {
            postAdd(element);
        }
        T old = slot;
        slot = element;
        if (old != nullptr) {
            preRemove(old);
        }
    }

    // The element at index; the vector keeps it.
    T get(int index) const {
        check(index);
        return m_elements[static_cast<size_t>(index)];
    }

    int size() const { return static_cast<int>(m_elements.size()); }

    // The element array (size() entries), for holders that walk it within the size.
    T const* elements() const { return m_elements.data(); }

protected:
    virtual void postAdd(T element) = 0;
    virtual void preRemove(T element) = 0;

    // Removes every element from the first to the last through preRemove. For the destructor of
    // the class that implements preRemove.
    void clearElements() {
        for (T element : m_elements) {
            if (element != nullptr) {
                preRemove(element);
            }
        }
        m_elements.clear();
    }

private:
    void check(int index) const { checkIndex(index, m_elements.size()); }

    // Grows the array ahead of postAdd, so that an element an owning vector has taken over is
    // never lost to a failed allocation.
    void reserveOneMore() {
        if (m_elements.size() == m_elements.capacity()) {
            m_elements.reserve(m_elements.empty() ? 8 : 2 * m_elements.size());
        }
    }

    std::vector<T> m_elements;
};

// The base of vectors that choose their own hooks.
template <class T>
class TXVector : public TXVectorBase<T> {};

// Owns its elements and deletes each one (through its virtual destructor when it has one) when it
// leaves through remove or set, and when the vector is destroyed.
template <class T>
class TPtrVector : public TXVector<T> {
public:
    ~TPtrVector() override { this->clearElements(); }

protected:
    void postAdd(T) override {}
    void preRemove(T element) override { delete element; }
};

// Owns arrays (made with new[]) and frees each one with delete[].
template <class T>
class TPtrArrVector : public TPtrVector<T> {
public:
    ~TPtrArrVector() override { this->clearElements(); }

protected:
    void preRemove(T element) override { delete[] element; }
};

}  // namespace vexo
