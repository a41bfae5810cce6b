// Natives of the typed rows ZelOfferRow, ZelAccountRow, ZelOrderRow, ZelTradeRow,
// ZelClosedTradeRow and ZelMessageRow: one getter call each. A row of another table is not read
// through them (its interface has other getters in those places): they answer null, 0 or false.

#include "Bridge.h"
#include "RowFields.h"
#include "com_ostrix2_ZelAccountRow.h"
#include "com_ostrix2_ZelClosedTradeRow.h"
#include "com_ostrix2_ZelMessageRow.h"
#include "com_ostrix2_ZelOfferRow.h"
#include "com_ostrix2_ZelOrderRow.h"
#include "com_ostrix2_ZelTradeRow.h"

using namespace ostrix2;

namespace {

// The Java value of a getter's result.
inline jstring toJava(JNIEnv* env, const char* text) { return newString(env, text); }
inline jdouble toJava(JNIEnv*, double value) { return value; }
inline jint toJava(JNIEnv*, int value) { return value; }
inline jboolean toJava(JNIEnv*, bool value) { return fromBool(value); }

// Runs getter(row) for a row of table; the neutral value for another table's row or handle 0.
template <class Row, ZelTable Table, class R, class F>
R readRow(jlong handle, F&& getter) noexcept {
    return call<IZelRow>(handle, R{}, [&](IZelRow* row) {
        return row->tableType() == Table ? getter(static_cast<Row*>(row)) : R{};
    });
}

}  // namespace

#define OSTRIX2_JTYPE_Text jstring
#define OSTRIX2_JTYPE_Double jdouble
#define OSTRIX2_JTYPE_Int jint
#define OSTRIX2_JTYPE_Date jdouble
#define OSTRIX2_JTYPE_Bool jboolean

#define OSTRIX2_ROW_GETTER(Class, Row, Table, Name, Kind)                                      \
    JNIEXPORT OSTRIX2_JTYPE_##Kind JNICALL Java_com_ostrix2_##Class##_get##Name##Native(       \
        JNIEnv* env, jclass, jlong handle) {                                                   \
        return readRow<Row, Table, OSTRIX2_JTYPE_##Kind>(                                      \
            handle, [env](Row* row) { return toJava(env, row->get##Name()); });                \
    }

#define OSTRIX2_OFFER_GETTER(Name, Kind) OSTRIX2_ROW_GETTER(ZelOfferRow, IZelOfferRow, Offers, Name, Kind)
#define OSTRIX2_OFFER_VALIDITY(Name, Kind)                                                     \
    JNIEXPORT jboolean JNICALL Java_com_ostrix2_ZelOfferRow_is##Name##ValidNative(             \
        JNIEnv*, jclass, jlong handle) {                                                       \
        return readRow<IZelOfferRow, Offers, jboolean>(                                        \
            handle, [](IZelOfferRow* row) { return fromBool(row->is##Name##Valid()); });       \
    }
#define OSTRIX2_ACCOUNT_GETTER(Name, Kind) OSTRIX2_ROW_GETTER(ZelAccountRow, IZelAccountRow, Accounts, Name, Kind)
#define OSTRIX2_ORDER_GETTER(Name, Kind) OSTRIX2_ROW_GETTER(ZelOrderRow, IZelOrderRow, Orders, Name, Kind)
#define OSTRIX2_TRADE_GETTER(Name, Kind) OSTRIX2_ROW_GETTER(ZelTradeRow, IZelTradeRow, Trades, Name, Kind)
#define OSTRIX2_CLOSED_TRADE_GETTER(Name, Kind) \
    OSTRIX2_ROW_GETTER(ZelClosedTradeRow, IZelClosedTradeRow, ClosedTrades, Name, Kind)
#define OSTRIX2_MESSAGE_GETTER(Name, Kind) OSTRIX2_ROW_GETTER(ZelMessageRow, IZelMessageRow, Messages, Name, Kind)

extern "C" {
OSTRIX2_OFFER_FIELDS(OSTRIX2_OFFER_GETTER)
OSTRIX2_OFFER_FIELDS(OSTRIX2_OFFER_VALIDITY)
OSTRIX2_ACCOUNT_FIELDS(OSTRIX2_ACCOUNT_GETTER)
OSTRIX2_ORDER_FIELDS(OSTRIX2_ORDER_GETTER)
OSTRIX2_TRADE_FIELDS(OSTRIX2_TRADE_GETTER)
OSTRIX2_CLOSED_TRADE_FIELDS(OSTRIX2_CLOSED_TRADE_GETTER)
OSTRIX2_MESSAGE_FIELDS(OSTRIX2_MESSAGE_GETTER)
}  // extern "C"
