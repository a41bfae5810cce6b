/*
 * Implements messages as an owned tree: a Message holds tagged FieldValues, a FieldValue may hold
 * a GroupList, and a GroupList holds Messages. The copyOf functions call one another down this
 * tree, so a list or group that is stored shares nothing with its source. Getters return pointers
 * into the tree, which end with the field or object that owns them. Typed getters convert between
 * texts and numbers where needed. Only the live-object counters are atomic; the code takes no lock
 * around fields or lists.
 */
#include "platform/kwire/Message.h"

#include "kwire/IFixDefs.h"

#include <atomic>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

namespace kwire {
namespace {

// Live objects by kind, raised in constructors and lowered in destructors. Relaxed order is enough
// because no other data depends on these counts.
std::atomic<int64_t> g_messages{0};
std::atomic<int64_t> g_groups{0};
std::atomic<int64_t> g_lists{0};

std::atomic<int64_t>& counterOf(Message::Kind kind) {
    return kind == Message::Kind::Message ? g_messages : g_groups;
}

// Numbers in texts are read in the C locale, whatever locale the process uses. The locale is
// made once and kept for the life of the process.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Reads the leading number and ignores what follows: "12abc" gives 12, "abc" gives 0. Values
// beyond the 64-bit range are clamped by strtoll_l.
int64_t textToLong(const char* text) { return ::strtoll_l(text, nullptr, 10, cLocale()); }

double textToDouble(const char* text) { return ::strtod_l(text, nullptr, cLocale()); }

// Converting a NaN or an out-of-range double to an integer is undefined behaviour, so these cases
// are settled before the cast. Values in range are cut towards zero: -2.7 gives -2.
int64_t doubleToLong(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // 2^63 is exactly representable; everything at or above it (or below -2^63) is clamped.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit) {
        return std::numeric_limits<int64_t>::max();
    }
    // Strictly below, because -2^63 itself fits in int64_t and can be cast.
    if (value < -limit) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(value);
}

template <class Number>
std::string numberText(Number value) {
    char buffer[64];
    // to_chars ignores the locale and gives the shortest text that reads back as the same number,
    // so 0.1 becomes "0.1". It writes no terminator, hence the string is built up to result.ptr.
    // The longest output for either number type is far below 64 characters.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

// --- FieldValue ----------------------------------------------------------------------------

FieldValue::FieldValue(int type) : m_type(type) {}

FieldValue::~FieldValue() = default;

std::unique_ptr<FieldValue> FieldValue::text(const char* value) {
    std::unique_ptr<FieldValue> v(new FieldValue(TYPE_STRING));
    v->m_text = value ? value : "";
    return v;
}

std::unique_ptr<FieldValue> FieldValue::integer(int64_t value) {
    std::unique_ptr<FieldValue> v(new FieldValue(TYPE_INTEGER));
    v->m_integer = value;
    // The text is made up front so that getString can return a pointer that lives as long as the
    // value.
    v->m_text = numberText(value);
    return v;
}

std::unique_ptr<FieldValue> FieldValue::real(double value) {
    std::unique_ptr<FieldValue> v(new FieldValue(TYPE_DOUBLE));
    v->m_real = value;
    v->m_text = numberText(value);
    return v;
}

// m_text isn't set here, so getString on a list value returns an empty string and the numeric
// getters return 0.
std::unique_ptr<FieldValue> FieldValue::list(const IFieldGroupList& value) {
    std::unique_ptr<FieldValue> v(new FieldValue(TYPE_GROUPLIST));
    v->m_list = GroupList::copyOf(value);
    return v;
}

// Works through the interface alone, so values of other implementations can be copied too. Types
// other than integer, double and list are taken over as text.
std::unique_ptr<FieldValue> FieldValue::copyOf(const IFieldValue& value) {
    switch (value.getType()) {
        case TYPE_INTEGER:
            return integer(value.getLong());
        case TYPE_DOUBLE:
            return real(value.getDouble());
        case TYPE_GROUPLIST:
            if (const IFieldGroupList* l = value.getGroupList()) {
                return list(*l);
            }
            // A list value that has no list becomes an empty one, so the copy keeps its type and
            // getGroupList doesn't return null.
            return list(GroupList());
        default:
            return text(value.getString());
    }
}

int FieldValue::getType() const { return m_type; }

const char* FieldValue::getString() const { return m_text.c_str(); }

double FieldValue::getDouble() const {
    switch (m_type) {
        case TYPE_INTEGER:
            return static_cast<double>(m_integer);
        case TYPE_DOUBLE:
            return m_real;
        case TYPE_STRING:
            return textToDouble(m_text.c_str());
        default:
            return 0.0;
    }
}

IFieldGroupList* FieldValue::getGroupList() const { return m_list.get(); }

int64_t FieldValue::getLong() const {
    switch (m_type) {
        case TYPE_INTEGER:
            return m_integer;
        case TYPE_DOUBLE:
            return doubleToLong(m_real);
        case TYPE_STRING:
            return textToLong(m_text.c_str());
        default:
            return 0;
    }
}

int32_t FieldValue::getInt() const { return static_cast<int32_t>(getLong()); }

// --- Message -------------------------------------------------------------------------------

Message::Message(Kind kind, const char* sender) : m_kind(kind), m_sender(sender ? sender : "") {
    counterOf(m_kind).fetch_add(1, std::memory_order_relaxed);
}

Message::~Message() { counterOf(m_kind).fetch_sub(1, std::memory_order_relaxed); }

// Copies the fields and everything below them. The library's own objects keep their kind and
// sender; another implementation becomes a message if it offers IMessage, otherwise a group with
// an empty sender.
std::unique_ptr<Message> Message::copyOf(const IFieldGroup& source) {
    Kind kind = Kind::Group;
    const char* sender = "";
    if (const Message* own = from(&source)) {
        kind = own->m_kind;
        sender = own->m_sender.c_str();
    } else if (const IMessage* message = dynamic_cast<const IMessage*>(&source)) {
        kind = Kind::Message;
        sender = message->getSenderID();
    }
    std::unique_ptr<Message> copy(new Message(kind, sender));
    const size_t count = source.getFieldCount();
    copy->m_fields.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const char* tag = source.getFieldTagAt(i);
        const IFieldValue* value = source.getFieldValueAt(i);
        if (tag && value) {
            // Going through put merges repeated tags: for A=1, B=2, A=3 the copy holds A=3, B=2,
            // with A still in first place. Fields without a tag or value are skipped, so the copy
            // may have fewer fields than the source.
            copy->put(tag, FieldValue::copyOf(*value));
        }
    }
    return copy;
}

Message* Message::from(IFieldGroup* group) { return dynamic_cast<Message*>(group); }

const Message* Message::from(const IFieldGroup* group) {
    return dynamic_cast<const Message*>(group);
}

Message::Kind Message::kind() const { return m_kind; }

const FieldValue* Message::find(const char* tag) const {
    if (!tag) {
        return nullptr;
    }
    // A linear search that compares the tag's characters, not its address. put keeps tags unique,
    // so the first match is the only one.
    for (const auto& field : m_fields) {
        if (field.first == tag) {
            return field.second.get();
        }
    }
    return nullptr;
}

// Replaces the value in place, so a known tag keeps its position, and a new tag goes to the end.
// Replacing destroys the old value along with any text or list pointer handed out for it. A null
// tag is ignored, and the value is freed.
void Message::put(const char* tag, std::unique_ptr<FieldValue> value) {
    if (!tag) {
        return;
    }
    for (auto& field : m_fields) {
        if (field.first == tag) {
            field.second = std::move(value);
            return;
        }
    }
    m_fields.emplace_back(tag, std::move(value));
}

// Later fields move up by one, so indexes used with getFieldTagAt and getFieldValueAt shift.
void Message::remove(const char* tag) {
    if (!tag) {
        return;
    }
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it) {
        if (it->first == tag) {
            m_fields.erase(it);
            return;
        }
    }
}

// The text is copied into the new value before put destroys the old one, so passing a pointer
// obtained from the same field works. A null value stores an empty string and doesn't remove the
// field.
void Message::setString(const char* tag, const char* value) { put(tag, FieldValue::text(value)); }

// Null means the tag is absent, whereas a field holding an empty text or a list gives "". The
// numeric getters below can't show that difference, as they return 0 for a missing field; use
// getFieldValue to test for presence.
const char* Message::getString(const char* tag) const {
    const FieldValue* v = find(tag);
    return v ? v->getString() : nullptr;
}

void Message::setGroupList(const char* tag, const IFieldGroupList* list) {
    if (!list) {
        remove(tag);
        return;
    }
    // Copied before the field is replaced, so that a list taken from this very field works.
    put(tag, FieldValue::list(*list));
}

// The list still belongs to the message. Changes made through the pointer change the message
// itself, and the caller must not free it.
IFieldGroupList* Message::getGroupList(const char* tag) const {
    const FieldValue* v = find(tag);
    return v ? v->getGroupList() : nullptr;
}

void Message::setLong(const char* tag, int64_t value) { put(tag, FieldValue::integer(value)); }

int64_t Message::getLong(const char* tag) const {
    const FieldValue* v = find(tag);
    return v ? v->getLong() : 0;
}

void Message::setInt(const char* tag, int32_t value) { put(tag, FieldValue::integer(value)); }

int32_t Message::getInt(const char* tag) const {
    const FieldValue* v = find(tag);
    return v ? v->getInt() : 0;
}

void Message::setDouble(const char* tag, double value) { put(tag, FieldValue::real(value)); }

double Message::getDouble(const char* tag) const {
    const FieldValue* v = find(tag);
    return v ? v->getDouble() : 0.0;
}

const IFieldValue* Message::getFieldValue(const char* tag) const { return find(tag); }

size_t Message::getFieldCount() const { return m_fields.size(); }

const char* Message::getFieldTagAt(size_t index) const {
    return index < m_fields.size() ? m_fields[index].first.c_str() : nullptr;
}

const IFieldValue* Message::getFieldValueAt(size_t index) const {
    return index < m_fields.size() ? m_fields[index].second.get() : nullptr;
}

// Null when the message type field was never set, a case appendHeader in the dump has to handle.
const char* Message::getMessageType() const { return getString(IFixDefs::FLDTAG_MSGTYPE); }

const char* Message::getSenderID() const { return m_sender.c_str(); }

// --- GroupList -----------------------------------------------------------------------------

GroupList::GroupList() { g_lists.fetch_add(1, std::memory_order_relaxed); }

GroupList::~GroupList() { g_lists.fetch_sub(1, std::memory_order_relaxed); }

std::unique_ptr<GroupList> GroupList::copyOf(const IFieldGroupList& source) {
    std::unique_ptr<GroupList> copy(new GroupList());
    const size_t count = source.size();
    copy->m_groups.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        // Null entries are dropped, so the copy can be shorter than its source.
        if (const IFieldGroup* group = source.at(i)) {
            copy->m_groups.push_back(Message::copyOf(*group));
        }
    }
    return copy;
}

GroupList* GroupList::from(IFieldGroupList* list) { return dynamic_cast<GroupList*>(list); }

// Stores a deep copy; the caller keeps its own group and may change or free it afterwards. Groups
// already in the list stay at their addresses when the vector grows, since it holds pointers. Null
// is ignored.
void GroupList::add(const IFieldGroup* group) {
    if (group) {
        m_groups.push_back(Message::copyOf(*group));
    }
}

IFieldGroup* GroupList::first() {
    m_next = 0;
    return next();
}

// The position is kept in the list, so two loops over the same list disturb each other; size and
// at don't touch it. At the end it stays put: after both groups of a two-entry list were read, a
// newly added third one is returned by the next call.
IFieldGroup* GroupList::next() {
    if (m_next >= m_groups.size()) {
        return nullptr;
    }
    return m_groups[m_next++].get();
}

size_t GroupList::size() const { return m_groups.size(); }

IFieldGroup* GroupList::at(size_t index) const {
    return index < m_groups.size() ? m_groups[index].get() : nullptr;
}

// The three loads are separate, so while other threads create or free objects the numbers may not
// belong to one moment.
ObjectCounts currentObjectCounts() {
    ObjectCounts counts;
    counts.messages = g_messages.load(std::memory_order_relaxed);
    counts.groups = g_groups.load(std::memory_order_relaxed);
    counts.groupLists = g_lists.load(std::memory_order_relaxed);
    return counts;
}

}  // namespace kwire
