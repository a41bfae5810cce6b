// Natives of ZelResponseReaderFactory and of the readers that are not table readers:
// ZelTablesUpdatesReader, ZelCommandResponseReader, ZelOrderResponseReader,
// ZelLastOrderUpdateResponseReader, ZelMarketDataSnapshotResponseReader and
// ZelSystemPropertiesReader.

#include "Bridge.h"
#include "ReaderOperations.h"
#include "com_ostrix2_ZelCommandResponseReader.h"
#include "com_ostrix2_ZelLastOrderUpdateResponseReader.h"
#include "com_ostrix2_ZelMarketDataSnapshotResponseReader.h"
#include "com_ostrix2_ZelOrderResponseReader.h"
#include "com_ostrix2_ZelResponseReaderFactory.h"
#include "com_ostrix2_ZelSystemPropertiesReader.h"
#include "com_ostrix2_ZelTablesUpdatesReader.h"

using namespace ostrix2;

namespace {

// Runs body(reader) for a record index the price-history reader holds; fallback otherwise.
template <class R, class F>
R snapshotRecord(jlong handle, jint index, R fallback, F&& body) noexcept {
    // The size is asked for again on each call, inside the lambda, so that an exception from
    // size() is caught by call as well. With 300 records the indexes 0 to 299 reach body; -1 and
    // 300 give fallback.
    return call<IZelMarketDataSnapshotResponseReader>(
        handle, fallback, [&](IZelMarketDataSnapshotResponseReader* reader) {
            return inRange(index, reader->size()) ? body(reader) : fallback;
        });
}

}  // namespace

extern "C" {

// ZelResponseReaderFactory: the readers read the response they are given without a test.

#define OSTRIX2_CREATE_READER(Operation, Reader)                                                \
    JNIEXPORT jlong JNICALL Java_com_ostrix2_ZelResponseReaderFactory_create##Operation##Native( \
        JNIEnv*, jclass, jlong handle, jlong response) {                                         \
        IZelResponse* read = fromHandle<IZelResponse>(response);                                 \
        if (read == nullptr) {                                                                   \
            return 0;                                                                            \
        }                                                                                        \
        return call<IZelResponseReaderFactory>(handle, jlong{0},                                 \
                                               [read](IZelResponseReaderFactory* f) {            \
                                                   return toHandle(f->create##Operation(read));  \
                                               });                                               \
    }
// Makes one native per entry of the list. Operation is pasted into both the Java name and the
// factory method, so the two must agree. call tests the factory's handle but not the response,
// hence the separate null test. The fallback is jlong{0} because call takes its result type from
// it: a plain 0 would make that int and cut a handle such as 0x7F0012345678 down to 0x12345678.
OSTRIX2_READER_FACTORY_OPERATIONS(OSTRIX2_CREATE_READER)
#undef OSTRIX2_CREATE_READER

JNIEXPORT jboolean JNICALL
Java_com_ostrix2_ZelResponseReaderFactory_processMarginRequirementsResponseNative(
    JNIEnv*, jclass, jlong handle, jlong response) {
    // The response is a second handle, which call knows nothing of, so it is tested here before
    // the library sees it.
    IZelResponse* read = fromHandle<IZelResponse>(response);
    if (read == nullptr) {
        return JNI_FALSE;
    }
    // Java gets the same false for a null factory, for an exception of the library and for a false
    // answer of the factory.
    return call<IZelResponseReaderFactory>(handle, jboolean{JNI_FALSE},
                                           [read](IZelResponseReaderFactory* f) {
                                               return fromBool(f->processMarginRequirementsResponse(read));
                                           });
}

// ZelTablesUpdatesReader: the reader answers indexes outside it itself.

JNIEXPORT jdouble JNICALL Java_com_ostrix2_ZelTablesUpdatesReader_getServerTimeNative(
    JNIEnv*, jclass, jlong handle) {
    // The fallback has to be a jdouble: with a plain 0 the result type would be int and a time of
    // 45000.75 would arrive as 45000.
    return call<IZelTablesUpdatesReader>(handle, jdouble{0},
                                         [](IZelTablesUpdatesReader* r) { return r->getServerTime(); });
}

JNIEXPORT jint JNICALL Java_com_ostrix2_ZelTablesUpdatesReader_sizeNative(JNIEnv*, jclass,
                                                                          jlong handle) {
    // With 0 for a missing reader, a Java loop up to the size ends without asking for an update.
    return call<IZelTablesUpdatesReader>(handle, jint{0},
                                         [](IZelTablesUpdatesReader* r) { return r->size(); });
}

JNIEXPORT jint JNICALL Java_com_ostrix2_ZelTablesUpdatesReader_getUpdateTypeNative(
    JNIEnv*, jclass, jlong handle, jint index) {
    // index goes to the reader unchecked by this native. Java receives the enumerator's number, so
    // a change of the enum's values changes what Java sees.
    return call<IZelTablesUpdatesReader>(handle, jint{-1}, [index](IZelTablesUpdatesReader* r) {
        return static_cast<jint>(r->getUpdateType(index));
    });
}

JNIEXPORT jint JNICALL Java_com_ostrix2_ZelTablesUpdatesReader_getUpdateTableNative(
    JNIEnv*, jclass, jlong handle, jint index) {
    return call<IZelTablesUpdatesReader>(handle, jint{-1}, [index](IZelTablesUpdatesReader* r) {
        return static_cast<jint>(r->getUpdateTable(index));
    });
}

// Table is pasted into the Java name and into the getter, so a further table needs a getter of
// that pattern in IZelTablesUpdatesReader and a native of the same pattern in the Java class.
#define OSTRIX2_UPDATED_ROW(Table)                                                          \
    JNIEXPORT jlong JNICALL Java_com_ostrix2_ZelTablesUpdatesReader_get##Table##RowNative(   \
        JNIEnv*, jclass, jlong handle, jint index) {                                         \
        return call<IZelTablesUpdatesReader>(handle, jlong{0},                               \
                                             [index](IZelTablesUpdatesReader* r) {           \
                                                 return toHandle(r->get##Table##Row(index)); \
                                             });                                             \
    }
// A null row from the reader becomes handle 0, the same answer as for a missing reader. The native
// neither adds nor releases a reference on the row it passes on.
OSTRIX2_UPDATED_ROW(Offer)
OSTRIX2_UPDATED_ROW(Account)
OSTRIX2_UPDATED_ROW(Order)
OSTRIX2_UPDATED_ROW(Trade)
OSTRIX2_UPDATED_ROW(ClosedTrade)
OSTRIX2_UPDATED_ROW(Message)
#undef OSTRIX2_UPDATED_ROW

// ZelCommandResponseReader

JNIEXPORT jboolean JNICALL Java_com_ostrix2_ZelCommandResponseReader_isSuccessfulNative(
    JNIEnv*, jclass, jlong handle) {
    // fromBool turns the C++ bool into JNI_TRUE or JNI_FALSE, and the braces on the fallback make
    // the result type jboolean rather than int.
    return call<IZelCommandResponseReader>(handle, jboolean{JNI_FALSE},
                                           [](IZelCommandResponseReader* r) {
                                               return fromBool(r->isSuccessful());
                                           });
}

JNIEXPORT jstring JNICALL Java_com_ostrix2_ZelCommandResponseReader_getErrorDescriptionNative(
    JNIEnv* env, jclass, jlong handle) {
    // The fallback is written jstring{nullptr} because a bare nullptr would give call the result
    // type std::nullptr_t, to which the string of the lambda does not convert.
    return call<IZelCommandResponseReader>(handle, jstring{nullptr},
                                           [env](IZelCommandResponseReader* r) {
                                               return newString(env, r->getErrorDescription());
                                           });
}

// ZelOrderResponseReader

JNIEXPORT jboolean JNICALL Java_com_ostrix2_ZelOrderResponseReader_isSuccessfulNative(
    JNIEnv*, jclass, jlong handle) {
    // The handle is cast without a check of its type, so it must come from an
    // IZelOrderResponseReader; the handle of a command reader does not fit, although both have an
    // isSuccessful.
    return call<IZelOrderResponseReader>(handle, jboolean{JNI_FALSE}, [](IZelOrderResponseReader* r) {
        return fromBool(r->isSuccessful());
    });
}

JNIEXPORT jstring JNICALL Java_com_ostrix2_ZelOrderResponseReader_getOrderIDNative(JNIEnv* env,
                                                                                   jclass,
                                                                                   jlong handle) {
    // newString copies the characters into a Java string, so the library's text has to stay valid
    // just until it returns. A null id arrives in Java as null.
    return call<IZelOrderResponseReader>(handle, jstring{nullptr},
                                         [env](IZelOrderResponseReader* r) {
                                             return newString(env, r->getOrderID());
                                         });
}

JNIEXPORT jstring JNICALL Java_com_ostrix2_ZelOrderResponseReader_getErrorDescriptionNative(
    JNIEnv* env, jclass, jlong handle) {
    return call<IZelOrderResponseReader>(handle, jstring{nullptr},
                                         [env](IZelOrderResponseReader* r) {
                                             return newString(env, r->getErrorDescription());
                                         });
}

// ZelLastOrderUpdateResponseReader

JNIEXPORT jint JNICALL Java_com_ostrix2_ZelLastOrderUpdateResponseReader_getUpdateTypeNative(
    JNIEnv*, jclass, jlong handle) {
    // -1 is the answer for handle 0 or an exception; otherwise Java receives the number of the
    // update type.
    return call<IZelLastOrderUpdateResponseReader>(
        handle, jint{-1},
        [](IZelLastOrderUpdateResponseReader* r) { return static_cast<jint>(r->getUpdateType()); });
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_ZelLastOrderUpdateResponseReader_getOrderNative(
    JNIEnv*, jclass, jlong handle) {
    // The order row travels as the address of the type that getOrder returns. Java classes reading
    // the handle must cast it back to a matching interface, as no pointer adjustment is made on
    // the way.
    return call<IZelLastOrderUpdateResponseReader>(
        handle, jlong{0},
        [](IZelLastOrderUpdateResponseReader* r) { return toHandle(r->getOrder()); });
}

// ZelMarketDataSnapshotResponseReader: the reader does not check its record indexes.

JNIEXPORT jboolean JNICALL Java_com_ostrix2_ZelMarketDataSnapshotResponseReader_isBarNative(
    JNIEnv*, jclass, jlong handle) {
    return call<IZelMarketDataSnapshotResponseReader>(
        handle, jboolean{JNI_FALSE},
        [](IZelMarketDataSnapshotResponseReader* r) { return fromBool(r->isBar()); });
}

JNIEXPORT jint JNICALL Java_com_ostrix2_ZelMarketDataSnapshotResponseReader_sizeNative(
    JNIEnv*, jclass, jlong handle) {
    // This is the same size that snapshotRecord tests against, so a Java loop from 0 to size - 1
    // has its indexes accepted by the record getters below.
    return call<IZelMarketDataSnapshotResponseReader>(
        handle, jint{0}, [](IZelMarketDataSnapshotResponseReader* r) { return r->size(); });
}

// The bounds test of snapshotRecord comes before the getter, which does not check index itself.
// JavaType{0} fixes the result type: with a plain 0 a Bid of 1.2345 would be returned as the int
// 1. A result of 0 can therefore mean a bad index as well as a stored zero.
#define OSTRIX2_SNAPSHOT_VALUE(Name, JavaType)                                                  \
    JNIEXPORT JavaType JNICALL                                                                  \
        Java_com_ostrix2_ZelMarketDataSnapshotResponseReader_get##Name##Native(                 \
            JNIEnv*, jclass, jlong handle, jint index) {                                        \
        return snapshotRecord(handle, index, JavaType{0},                                       \
                              [index](IZelMarketDataSnapshotResponseReader* r) {                \
                                  return static_cast<JavaType>(r->get##Name(index));            \
                              });                                                               \
    }
// Date crosses as the raw double, not as a Calendar as in boxCell. Volume is the one value here
// that is a jint.
OSTRIX2_SNAPSHOT_VALUE(Date, jdouble)
OSTRIX2_SNAPSHOT_VALUE(Bid, jdouble)
OSTRIX2_SNAPSHOT_VALUE(Ask, jdouble)
OSTRIX2_SNAPSHOT_VALUE(BidOpen, jdouble)
OSTRIX2_SNAPSHOT_VALUE(BidHigh, jdouble)
OSTRIX2_SNAPSHOT_VALUE(BidLow, jdouble)
OSTRIX2_SNAPSHOT_VALUE(BidClose, jdouble)
OSTRIX2_SNAPSHOT_VALUE(AskOpen, jdouble)
OSTRIX2_SNAPSHOT_VALUE(AskHigh, jdouble)
OSTRIX2_SNAPSHOT_VALUE(AskLow, jdouble)
OSTRIX2_SNAPSHOT_VALUE(AskClose, jdouble)
OSTRIX2_SNAPSHOT_VALUE(Volume, jint)
#undef OSTRIX2_SNAPSHOT_VALUE

JNIEXPORT jint JNICALL Java_com_ostrix2_ZelMarketDataSnapshotResponseReader_getLastBarVolumeNative(
    JNIEnv*, jclass, jlong handle) {
    // Takes no record index, so it goes through call directly and reaches the reader even when
    // that holds no records.
    return call<IZelMarketDataSnapshotResponseReader>(
        handle, jint{0}, [](IZelMarketDataSnapshotResponseReader* r) { return r->getLastBarVolume(); });
}

JNIEXPORT jdouble JNICALL Java_com_ostrix2_ZelMarketDataSnapshotResponseReader_getLastBarTimeNative(
    JNIEnv*, jclass, jlong handle) {
    return call<IZelMarketDataSnapshotResponseReader>(
        handle, jdouble{0}, [](IZelMarketDataSnapshotResponseReader* r) { return r->getLastBarTime(); });
}

// ZelSystemPropertiesReader

JNIEXPORT jint JNICALL Java_com_ostrix2_ZelSystemPropertiesReader_sizeNative(JNIEnv*, jclass,
                                                                             jlong handle) {
    return call<IZelSystemPropertiesReader>(handle, jint{0},
                                            [](IZelSystemPropertiesReader* r) { return r->size(); });
}

// The name of pair index as the result, its value through valueOut (skipped when null); null
// for an index outside the reader.
JNIEXPORT jstring JNICALL Java_com_ostrix2_ZelSystemPropertiesReader_getPropertyNative(
    JNIEnv* env, jclass, jlong handle, jint index, jobject valueOut) {
    // The lambda names its return type because it returns both nullptr and a jstring, from which
    // the compiler could not deduce a single type.
    return call<IZelSystemPropertiesReader>(
        handle, jstring{nullptr}, [&](IZelSystemPropertiesReader* r) -> jstring {
            // An index outside the reader leaves valueOut as it was: with three pairs, index 3
            // returns null before anything is read or written.
            if (!inRange(index, r->size())) {
                return nullptr;
            }
            // Starts as null so that newString gives a null string, not one made from a stray
            // pointer, should getProperty leave it unset.
            const char* value = nullptr;
            const char* name = r->getProperty(index, value);
            jstring valueString = newString(env, value);
            // With an exception pending, hardly any JNI function may be called, so the native
            // stops here; Java sees the exception once the native returns.
            if (env->ExceptionCheck()) {
                return nullptr;
            }
            jstring nameString = newString(env, name);
            if (env->ExceptionCheck()) {
                return nullptr;
            }
            // Comes after both strings exist, so a failed conversion leaves the caller's
            // AtomicReference unchanged. A null value is stored too, which replaces what the
            // reference held from an earlier call. valueOut must be an AtomicReference, since the
            // cached method id belongs to that class.
            if (valueOut != nullptr) {
                env->CallVoidMethod(valueOut, sMIDAtomicReferenceSet, valueString);
            }
            // Can go now, as the AtomicReference, where one was given, keeps the value alive
            // itself. nameString has to stay, being the result.
            if (valueString != nullptr) {
                env->DeleteLocalRef(valueString);
            }
            return nameString;
        });
}

}  // extern "C"
