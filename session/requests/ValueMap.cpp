/*
 * Stores typed values by key next to a list of child maps, and turns a value into text on demand.
 * The setters go through put, which replaces whatever the key held, type included. A child is
 * shared by reference when appended but duplicated by clone, so a copy can be changed without
 * touching the source tree. appendChild asks isInTree first, because a map that held itself
 * through its children would never be released.
 */
#include "session/requests/ValueMap.h"

#include <charconv>
#include <unordered_set>

#include "session/base/RefPtr.h"

ValueMapValue::ValueMapValue(bool value) : m_type(Boolean), m_boolean(value) {}

ValueMapValue::ValueMapValue(double value) : m_type(Double), m_double(value) {}

ValueMapValue::ValueMapValue(int value) : m_type(Integer), m_integer(value) {}

ValueMapValue::ValueMapValue(const char* text) : m_type(String), m_text(text ? text : "") {}

// Copies just the field that belongs to the type. Text that getString left in m_text of a number
// is not carried over, since it is rendered again on request.
ValueMapValue::ValueMapValue(const ValueMapValue& other) : m_type(other.m_type) {
    switch (m_type) {
        case Boolean:
            m_boolean = other.m_boolean;
            break;
        case String:
            m_text = other.m_text;
            break;
        case Integer:
            m_integer = other.m_integer;
            break;
        case Double:
            m_double = other.m_double;
            break;
        default:
            break;
    }
}

// Numbers are rendered into m_text so that the returned pointer outlives the local buffer; each
// call on a number overwrites the text of the call before.
const char* ValueMapValue::getString() {
    switch (m_type) {
        case Boolean:
            return m_boolean ? "true" : "false";
        case String:
            return m_text.c_str();
        case Integer: {
            // A 32-bit int needs at most 11 characters, as in "-2147483648", so this conversion
            // cannot run out of room.
            char buffer[16];
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, m_integer);
            m_text.assign(buffer, result.ptr);
            return m_text.c_str();
        }
        case Double: {
            // Fixed point with six decimals, as "%f" writes it in the C locale. The largest double
            // needs 309 digits before the point; the buffer holds any.
            char buffer[400];
            // For example, 1.5 becomes "1.500000". If the conversion failed, the end pointer would
            // fall back to the start of the buffer and give the empty text.
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, m_double,
                                              std::chars_format::fixed, 6);
            m_text.assign(buffer, result.ec == std::errc() ? result.ptr : buffer);
            return m_text.c_str();
        }
        default:
            return "";
    }
}

ValueMap::ValueMap() = default;

// The base is default-constructed, so the source's reference count is not copied. Reserving first
// means push_back cannot throw and lose a fresh clone.
ValueMap::ValueMap(const ValueMap& other) : m_params(other.m_params) {
    m_children.reserve(other.m_children.size());
    for (IZelValueMap* child : other.m_children) {
        if (IZelValueMap* copy = child->clone()) {
            m_children.push_back(copy);  // the clone's single reference
        }
    }
}

ValueMap::~ValueMap() {
    m_params.clear();
    releaseChildren();
}

void ValueMap::setString(ZelRequestParamsEnum key, const char* value) {
    // Null removes the key, so getParam then finds nothing, whereas "" is stored as a value.
    if (value == nullptr) {
        removeIfExist(key);
        return;
    }
    put(key, ValueMapValue(value));
}

void ValueMap::setDouble(ZelRequestParamsEnum key, double value) { put(key, ValueMapValue(value)); }

void ValueMap::setInt(ZelRequestParamsEnum key, int value) { put(key, ValueMapValue(value)); }

void ValueMap::setBoolean(ZelRequestParamsEnum key, bool value) { put(key, ValueMapValue(value)); }

IZelValueMap* ValueMap::clone() { return new ValueMap(*this); }

void ValueMap::clear() { releaseChildren(); }

int ValueMap::getChildrenCount() { return static_cast<int>(m_children.size()); }

IZelValueMap* ValueMap::getChild(int index) { return addRefAt(m_children, index); }

void ValueMap::appendChild(IZelValueMap* child) {
    // The walk starts at child itself, so this one test also covers appending a map to itself. If
    // A holds B, then B.appendChild(A) reaches B from A and is ignored.
    if (child == nullptr || isInTree(child, this)) {
        return;
    }
    child->addRef();
    m_children.push_back(child);
}

ValueMapValue* ValueMap::getParam(ZelRequestParamsEnum key) {
    auto found = m_params.find(key);
    return found == m_params.end() ? nullptr : &found->second;
}

void ValueMap::removeIfExist(ZelRequestParamsEnum key) { m_params.erase(key); }

void ValueMap::put(ZelRequestParamsEnum key, const ValueMapValue& value) {
    // emplace leaves an existing entry alone and ValueMapValue has no assignment, so the old entry
    // must go first. The value passed in must not be that entry.
    m_params.erase(key);
    m_params.emplace(key, value);
}

void ValueMap::releaseChildren() {
    std::vector<IZelValueMap*> children;
    // The list is emptied before the first release, so code run by a child's destruction never
    // sees released pointers in m_children.
    children.swap(m_children);
    for (IZelValueMap* child : children) {
        child->release();
    }
}

// Whether wanted is root or lies below it. Walks the tree through the interface, so children of
// any implementation count, and visits each map once, so even a foreign cycle ends the walk.
bool ValueMap::isInTree(IZelValueMap* root, IZelValueMap* wanted) {
    // Each pending entry holds a reference, which keeps a map alive until it is examined. getChild
    // already returns a counted pointer, hence adopt below, while root is only borrowed and needs
    // share.
    std::vector<RefPtr<IZelValueMap>> pending;
    pending.push_back(RefPtr<IZelValueMap>::share(root));
    std::unordered_set<IZelValueMap*> visited;
    while (!pending.empty()) {
        RefPtr<IZelValueMap> map = std::move(pending.back());
        pending.pop_back();
        if (map.get() == wanted) {
            return true;
        }
        if (!visited.insert(map.get()).second) {
            continue;
        }
        const int count = map->getChildrenCount();
        for (int i = 0; i < count; ++i) {
            if (IZelValueMap* child = map->getChild(i)) {
                pending.push_back(RefPtr<IZelValueMap>::adopt(child));
            }
        }
    }
    return false;
}
