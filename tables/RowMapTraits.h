#pragma once

#include "map/hash_map.h"
#include "velqor2/Rows.h"

namespace velqor2 {

// Traits of a table's row map: the value is the table's concrete row class, every stored row
// carries one reference owned by the map, and the events carry the common row interface.
// A read adds a reference for the reader; a replaced or removed row loses the map's reference
// once no reader can still see it; destroying the map releases each row once.
template <class Row>
struct Item_traits : rl::counted_traits<Row*> {
    using event_type = IZelRow*;
    static IZelRow* event_value(Row* row) noexcept { return row; }
};

// Traits of the request ids a refresh waits for: each mapped to the constant empty text.
struct Request_traits : rl::plain_traits<const char*> {};

}  // namespace velqor2
