#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// Holds one reference on an object counted with addRef and release (the public IZel objects,
// whose count starts at 1, and the message objects of vexo::AObject, whose count starts at 0),
// and gives it back when it goes, so that every early return is leak-free.
//
//     RefPtr<CommandRequest> request = RefPtr<CommandRequest>::adopt(new CommandRequest(id, 9));
//     RefPtr<CMoxMessage> message = RefPtr<CMoxMessage>::share(new CMoxMessage());
//
// adopt takes over a reference the caller already holds (a new IZel object, a getter's added
// reference); share adds one (a new message object, a lent pointer to keep). Not synchronized:
// one holder is used by one thread at a time; the count itself is atomic.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(const RefPtr& other) : m_object(other.m_object) {
        if (m_object) {
            m_object->addRef();
        }
    }
    RefPtr(RefPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    RefPtr& operator=(RefPtr other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~RefPtr() { reset(); }

    static RefPtr adopt(T* object) {
        RefPtr result;
        result.m_object = object;
        return result;
    }
    static RefPtr share(T* object) {
        RefPtr result;
        result.m_object = object;
        if (object) {
            object->addRef();
        }
        return result;
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    friend bool operator==(const RefPtr& holder, std::nullptr_t) { return holder.m_object == nullptr; }

    // Hands the reference over to the caller.
    T* detach() { return std::exchange(m_object, nullptr); }
    // A new reference for the caller (null when empty).
    T* share() const {
        if (m_object) {
            m_object->addRef();
        }
        return m_object;
    }

    void reset() {
        if (T* object = std::exchange(m_object, nullptr)) {
            object->release();
        }
    }

private:
    T* m_object = nullptr;
};

// The element at index of a list of counted pointers, with a reference added for the caller; null
// outside 0 to size - 1 and for a null entry. For the indexed getters that hand out children.
template <class T>
T* addRefAt(const std::vector<T*>& elements, int index) {
    if (index < 0 || static_cast<size_t>(index) >= elements.size()) {
        return nullptr;
    }
    T* element = elements[static_cast<size_t>(index)];
    if (element) {
        element->addRef();
    }
    return element;
}
