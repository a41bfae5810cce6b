#pragma once

#include "velqor2/AddRef.h"

// The side of an updates reader that hands its rows back as the classes they were appended as,
// so that the tables store a pushed row without a type check at run time. The reader the session
// builds for each update (TablesUpdatesReader) offers it; an updates reader of another kind does
// not, and its rows are checked as they are taken (TablesUpdatesApplier).
class RowsOfClass {
public:
    // A mark per row class: the address of a constant of its own. Appending and taking a row
    // both happen inside the main library, so the two see the same mark.
    template <class Row>
    static const void* classOf() noexcept {
        static constexpr char mark = 0;
        return &mark;
    }

    // Row index as its class Row, with one reference for the caller: null unless it was
    // appended as a Row.
    template <class Row>
    Row* rowOf(int index) {
        return static_cast<Row*>(rowOfClass(index, classOf<Row>()));
    }

protected:
    ~RowsOfClass() = default;

    // Row index with one reference added when it was appended with the mark rowClass, else null.
    virtual IAddRef* rowOfClass(int index, const void* rowClass) = 0;
};
