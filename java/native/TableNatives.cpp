// Natives of ZelGenericTableResponseReader and its six table readers, ZelRow and
// ZelTableColumnCollection: table data cell by cell, each cell boxed by its column's type.

#include "Bridge.h"
#include "com_ostrix2_ZelAccountsTableResponseReader.h"
#include "com_ostrix2_ZelClosedTradesTableResponseReader.h"
#include "com_ostrix2_ZelGenericTableResponseReader.h"
#include "com_ostrix2_ZelMessagesTableResponseReader.h"
#include "com_ostrix2_ZelOffersTableResponseReader.h"
#include "com_ostrix2_ZelOrdersTableResponseReader.h"
#include "com_ostrix2_ZelRow.h"
#include "com_ostrix2_ZelTableColumnCollection.h"
#include "com_ostrix2_ZelTradesTableResponseReader.h"

using namespace ostrix2;

namespace {

// The type of column of columns (a reference the caller gave up), or -1 outside them. The
// column numbers the reader and row operations take are checked here, before any reaches them.
int columnType(IZelTableColumnCollection* columns, int column) {
    // Taking over the reference first means that every return below gives it back, including the
    // early one and a throw from the library.
    Released<IZelTableColumnCollection> held(columns);
    // With five columns, 0 to 4 pass and 5 or -1 ends here. The null test must stay in front,
    // because the range test calls through the pointer.
    if (!held || !inRange(column, held->size())) {
        return -1;
    }
    Released<IZelTableColumn> type(held->get(column));
    // Callers treat anything below 0 as "no such column", so -1 serves both for a bad number and
    // for a column that could not be fetched.
    return type ? static_cast<int>(type->getType()) : -1;
}

}  // namespace

extern "C" {

// ZelGenericTableResponseReader

JNIEXPORT jint JNICALL Java_com_ostrix2_ZelGenericTableResponseReader_sizeNative(JNIEnv*, jclass,
                                                                                 jlong handle) {
    // The default of 0 makes an unreadable table look empty, so a Java loop over its rows simply
    // does not run.
    return call<IZelGenericTableResponseReader>(
        handle, jint{0}, [](IZelGenericTableResponseReader* r) { return r->size(); });
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_ZelGenericTableResponseReader_columnsNative(
    JNIEnv*, jclass, jlong handle) {
    // The reference that columns() gives its caller is not released here: it goes to Java with the
    // handle and has to be returned through releaseReferenceNative.
    return call<IZelGenericTableResponseReader>(
        handle, jlong{0}, [](IZelGenericTableResponseReader* r) { return toHandle(r->columns()); });
}

JNIEXPORT jobject JNICALL Java_com_ostrix2_ZelGenericTableResponseReader_getCellNative(
    JNIEnv* env, jclass, jlong handle, jint row, jint column) {
    // The lambda names its return type because it returns both nullptr and a jobject, from which
    // the compiler could not deduce one type.
    return call<IZelGenericTableResponseReader>(
        handle, jobject{nullptr}, [&](IZelGenericTableResponseReader* r) -> jobject {
            // The row is tested first, so a bad row costs no column lookup and takes no reference.
            if (!inRange(row, r->size())) {
                return nullptr;
            }
            const int type = columnType(r->columns(), column);
            if (type < 0) {
                return nullptr;
            }
            // The type tells boxCell how to read the cell, so it must come from the same column
            // number as the cell. It is looked up for each cell, which makes fetching the column
            // list part of the cost of every call.
            return boxCell(env, r->getCell(row, column), type);
        });
}

JNIEXPORT jboolean JNICALL Java_com_ostrix2_ZelGenericTableResponseReader_isCellValidNative(
    JNIEnv*, jclass, jlong handle, jint row, jint column) {
    return call<IZelGenericTableResponseReader>(
        handle, jboolean{JNI_FALSE}, [&](IZelGenericTableResponseReader* r) {
            // The row test short-circuits the column test. Bad numbers answer false, the same as
            // an invalid cell, so callers need no check of their own before asking.
            if (!inRange(row, r->size()) || columnType(r->columns(), column) < 0) {
                // The braces give this return the type jboolean; a bare JNI_FALSE is an int and
                // would clash with the other return when the lambda's type is deduced.
                return jboolean{JNI_FALSE};
            }
            return fromBool(r->isCellValid(row, column));
        });
}

JNIEXPORT jint JNICALL Java_com_ostrix2_ZelGenericTableResponseReader_tableTypeNative(
    JNIEnv*, jclass, jlong handle) {
    // The default of -1 marks a table type that could not be read.
    return call<IZelGenericTableResponseReader>(
        handle, jint{-1},
        [](IZelGenericTableResponseReader* r) { return static_cast<jint>(r->tableType()); });
}

// The six table readers. The Java class of a reader is chosen by the factory operation that made
// it, so the handle is that reader's interface.

#define OSTRIX2_TABLE_READER_ROW(Reader)                                                   \
    JNIEXPORT jlong JNICALL Java_com_ostrix2_Zel##Reader##TableResponseReader_getRowNative( \
        JNIEnv*, jclass, jlong handle, jint index) {                                        \
        return call<IZel##Reader##TableResponseReader>(                                     \
            handle, jlong{0}, [index](IZel##Reader##TableResponseReader* r) {               \
                return inRange(index, r->size()) ? toHandle(r->getRow(index)) : jlong{0};   \
            });                                                                             \
    }
// Each line expands to one exported function. Offers, for instance, gives
// Java_com_ostrix2_ZelOffersTableResponseReader_getRowNative, working on
// IZelOffersTableResponseReader. The token must spell both names exactly: a wrong interface fails
// to compile, but a wrong Java name shows only when the method is first called. A row index
// outside the table gives handle 0.
OSTRIX2_TABLE_READER_ROW(Offers)
OSTRIX2_TABLE_READER_ROW(Accounts)
OSTRIX2_TABLE_READER_ROW(Orders)
OSTRIX2_TABLE_READER_ROW(Trades)
OSTRIX2_TABLE_READER_ROW(ClosedTrades)
OSTRIX2_TABLE_READER_ROW(Messages)
#undef OSTRIX2_TABLE_READER_ROW

// ZelRow: a row's cells go through its table's full column list while its columns() may be the
// plain list; the column number is kept within columns(), whose types the boxing needs.

JNIEXPORT jobject JNICALL Java_com_ostrix2_ZelRow_getCellNative(JNIEnv* env, jclass,
                                                               jlong handle, jint column) {
    return call<IZelRow>(handle, jobject{nullptr}, [&](IZelRow* row) -> jobject {
        // Each call to columns() yields a reference, which columnType takes over and releases, so
        // nothing is left to free here.
        const int type = columnType(row->columns(), column);
        if (type < 0) {
            return nullptr;
        }
        return boxCell(env, row->getCell(column), type);
    });
}

JNIEXPORT jboolean JNICALL Java_com_ostrix2_ZelRow_isCellChangedNative(JNIEnv*, jclass,
                                                                       jlong handle,
                                                                       jint column) {
    // A column outside the list counts as unchanged, so code that copies only changed cells passes
    // over it.
    return call<IZelRow>(handle, jboolean{JNI_FALSE}, [column](IZelRow* row) {
        if (columnType(row->columns(), column) < 0) {
            return jboolean{JNI_FALSE};
        }
        return fromBool(row->isCellChanged(column));
    });
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_ZelRow_columnsNative(JNIEnv*, jclass, jlong handle) {
    // As with the reader's column list, the reference moves to Java along with the handle.
    return call<IZelRow>(handle, jlong{0}, [](IZelRow* row) { return toHandle(row->columns()); });
}

JNIEXPORT jint JNICALL Java_com_ostrix2_ZelRow_tableTypeNative(JNIEnv*, jclass, jlong handle) {
    // The same numbers and the same -1 as in the reader's tableTypeNative, so Java can compare a
    // row's table type with a reader's.
    return call<IZelRow>(handle, jint{-1},
                         [](IZelRow* row) { return static_cast<jint>(row->tableType()); });
}

// ZelTableColumnCollection

JNIEXPORT jint JNICALL Java_com_ostrix2_ZelTableColumnCollection_sizeNative(JNIEnv*, jclass,
                                                                            jlong handle) {
    return call<IZelTableColumnCollection>(handle, jint{0},
                                           [](IZelTableColumnCollection* c) { return c->size(); });
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_ZelTableColumnCollection_getNative(JNIEnv*, jclass,
                                                                            jlong handle,
                                                                            jint index) {
    return call<IZelTableColumnCollection>(handle, jlong{0}, [index](IZelTableColumnCollection* c) {
        // The column's reference is passed on to Java, whereas columnType fetches the same object
        // and releases it at once.
        return inRange(index, c->size()) ? toHandle(c->get(index)) : jlong{0};
    });
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_ZelTableColumnCollection_findNative(JNIEnv* env, jclass,
                                                                             jlong handle,
                                                                             jstring id) {
    Chars chars(env, id);
    // The pointer itself is tested here, not failed(), so a null Java string also stops before
    // find and gives 0.
    if (chars.get() == nullptr) {
        return 0;
    }
    return call<IZelTableColumnCollection>(handle, jlong{0}, [&](IZelTableColumnCollection* c) {
        // The characters are borrowed for the length of the call; chars outlives the lambda and
        // frees them on return.
        return toHandle(c->find(chars.get()));
    });
}

JNIEXPORT jstring JNICALL Java_com_ostrix2_ZelTableColumnCollection_getIDNative(JNIEnv* env,
                                                                                jclass,
                                                                                jlong column) {
    // The handle is that of one column, from getNative or findNative, although the method sits in
    // the collection's class.
    return call<IZelTableColumn>(column, jstring{nullptr},
                                 [env](IZelTableColumn* c) { return newString(env, c->getID()); });
}

JNIEXPORT jint JNICALL Java_com_ostrix2_ZelTableColumnCollection_getTypeNative(JNIEnv*, jclass,
                                                                               jlong column) {
    // This is the number that columnType reads for boxing, so Java can learn from it which kind of
    // value getCellNative will give for the column.
    return call<IZelTableColumn>(column, jint{-1},
                                 [](IZelTableColumn* c) { return static_cast<jint>(c->getType()); });
}

}  // extern "C"
