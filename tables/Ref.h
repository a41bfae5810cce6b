#pragma once

#include <utility>

namespace velqor2 {

// Holds one reference on an object counted with addRef and release and gives it back when it
// goes, so that every early return is leak-free.
//
//     Ref<OffersTable> offers = Ref<OffersTable>::adopt(manager->getOffers());
//     Ref<IZelResponse> held = Ref<IZelResponse>::share(response);
//
// adopt takes over a reference the caller already holds (a new object, a getter's added
// reference); share adds one (a lent pointer to keep). Not synchronized: one holder is used by
// one thread at a time; the count itself is atomic.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(const Ref& other) : m_object(other.m_object) {
        if (m_object) {
            m_object->addRef();
        }
    }
    Ref(Ref&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    Ref& operator=(Ref other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~Ref() { reset(); }

    static Ref adopt(T* object) noexcept {
        Ref result;
        result.m_object = object;
        return result;
    }
    static Ref share(T* object) {
        Ref result;
        result.m_object = object;
        if (object) {
            object->addRef();
        }
        return result;
    }

    T* get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    T& operator*() const noexcept { return *m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }

    // Hands the reference over to the caller.
    T* detach() noexcept { return std::exchange(m_object, nullptr); }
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

}  // namespace velqor2
