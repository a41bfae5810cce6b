#pragma once

// The column conversions of MOX result-set text and the column maps of its parsers: which field
// of a line fills which field of a record, and how its text is read.
//
// Conversions (each total: any text gives a value, never undefined behaviour):
// - text: copied;
// - double: the value strtod_l gives with the process-wide C locale (a decimal point whatever
//   the application's locale); text that is no number gives 0. Plain decimals are read here,
//   exactly as strtod_l would read them; every other form is left to it;
// - integer: the leading decimal number as atoi reads it, clamped to the 32-bit range; text that
//   is no number gives 0 (a plain one read here, any other by strtol_l);
// - flag: true exactly when the text's first character is the capital letter Y;
// - date: the OLE serial of a MOX time stamp (TimeUtils::parseVRAXMoxMessageTimeStamp); 0 for a
//   text that is no time stamp.
//
// A column map is a constant table indexed by column number; columns it does not list, and
// every column beyond the highest listed, fill nothing.
//
//     constexpr auto kMap = velqor2::mox::makeColumnMap<Order, 3>({
//         velqor2::mox::asText<&Order::OrderID>(0),
//         velqor2::mox::asDate<&Order::StatusTime>(2),
//     });

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace velqor2::mox {

// Each conversion of a NUL-terminated text, and of one whose length is known (the bytes before
// its NUL).
double toDouble(const char* text) noexcept;
double toDouble(const char* text, std::size_t length) noexcept;
int32_t toInteger(const char* text) noexcept;
int32_t toInteger(const char* text, std::size_t length) noexcept;
inline bool toFlag(const char* text, std::size_t = 0) noexcept { return text[0] == 'Y'; }
double toDate(const char* text) noexcept;
double toDate(const char* text, std::size_t length) noexcept;

// Stores a field's text (NUL-terminated, length the bytes before the NUL) into one field of a
// record.
template <class Record>
using StoreField = void (*)(Record& record, const char* text, std::size_t length);

// One column of a map: how it is stored (null: the column fills nothing) and the number of the
// field it fills where the record numbers its fields (the instruments' InvalidFields bits), or -1.
template <class Record>
struct ColumnSlot {
    StoreField<Record> store = nullptr;
    int field = -1;
};

template <class Record>
struct ColumnEntry {
    int column;
    StoreField<Record> store;
    int field;
};

template <class Record>
using ColumnMapView = std::span<const ColumnSlot<Record>>;

// Stores text (of length bytes) into the field column fills; false (nothing stored) for a column
// the map does not list.
template <class Record>
inline bool storeColumn(ColumnMapView<Record> map, Record& record, int column, const char* text,
                        std::size_t length) {
    if (static_cast<std::size_t>(static_cast<unsigned>(column)) >= map.size()) {
        return false;
    }
    const StoreField<Record> store = map[static_cast<std::size_t>(column)].store;
    if (store == nullptr) {
        return false;
    }
    store(record, text, length);
    return true;
}
template <class Record>
inline bool storeColumn(ColumnMapView<Record> map, Record& record, int column, const char* text) {
    return storeColumn(map, record, column, text, std::char_traits<char>::length(text));
}

// The map of Columns columns (the highest listed plus one) from its entries; a column outside
// 0 to Columns - 1 or listed twice does not compile.
template <class Record, std::size_t Columns>
consteval std::array<ColumnSlot<Record>, Columns> makeColumnMap(
    std::initializer_list<ColumnEntry<Record>> entries) {
    std::array<ColumnSlot<Record>, Columns> map{};
    for (const ColumnEntry<Record>& entry : entries) {
        if (entry.column < 0 || static_cast<std::size_t>(entry.column) >= Columns ||
            map[static_cast<std::size_t>(entry.column)].store != nullptr) {
            throw "column outside the map or listed twice";
        }
        map[static_cast<std::size_t>(entry.column)] = ColumnSlot<Record>{entry.store, entry.field};
    }
    return map;
}

template <class Member>
struct MemberOf;
template <class R, class F>
struct MemberOf<F R::*> {
    using Record = R;
    using Field = F;
};
template <auto Member>
using RecordOf = typename MemberOf<decltype(Member)>::Record;

template <auto Member>
using FieldTypeOf = typename MemberOf<decltype(Member)>::Field;

// The stores into the record field Member: the text copied, or converted by Convert. Records
// being parsed are not shared yet, so their fields are written plainly. A record text
// (velqor2::RecordText) copies a short text into the field itself, without an allocation.
template <auto Member>
void storeText(RecordOf<Member>& record, const char* text, std::size_t length) {
    (record.*Member).assign(text, length);
}
template <auto Member, auto Convert>
void storeConverted(RecordOf<Member>& record, const char* text, std::size_t length) {
    static_assert(std::is_same_v<FieldTypeOf<Member>, decltype(Convert(text, length))>,
                  "conversion and field disagree");
    record.*Member = Convert(text, length);
}

// Map entries: column is the column number, field the record's number of the field (or -1).
template <auto Member>
constexpr ColumnEntry<RecordOf<Member>> asText(int column, int field = -1) {
    static_assert(requires(FieldTypeOf<Member>& field, const char* text) { field.assign(text); },
                  "a text field");
    return {column, &storeText<Member>, field};
}
template <auto Member, auto Convert>
constexpr ColumnEntry<RecordOf<Member>> asConverted(int column, int field) {
    return {column, &storeConverted<Member, Convert>, field};
}
template <auto Member>
constexpr auto asDouble(int column, int field = -1) {
    return asConverted<Member, static_cast<double (*)(const char*, std::size_t) noexcept>(&toDouble)>(
        column, field);
}
template <auto Member>
constexpr auto asInteger(int column, int field = -1) {
    return asConverted<Member, static_cast<int32_t (*)(const char*, std::size_t) noexcept>(&toInteger)>(
        column, field);
}
template <auto Member>
constexpr auto asFlag(int column, int field = -1) {
    return asConverted<Member, &toFlag>(column, field);
}
template <auto Member>
constexpr auto asDate(int column, int field = -1) {
    return asConverted<Member, static_cast<double (*)(const char*, std::size_t) noexcept>(&toDate)>(
        column, field);
}

}  // namespace velqor2::mox
