// Natives of ZelRequestFactory, ZelValueMap, ZelRequest, ZelResponse, ZelTimeframe and
// ZelTimeframeCollection.

#include "Bridge.h"
#include "com_ostrix2_ZelRequest.h"
#include "com_ostrix2_ZelRequestFactory.h"
#include "com_ostrix2_ZelResponse.h"
#include "com_ostrix2_ZelTimeframe.h"
#include "com_ostrix2_ZelTimeframeCollection.h"
#include "com_ostrix2_ZelValueMap.h"

using namespace ostrix2;

extern "C" {

// ZelRequestFactory

JNIEXPORT jlong JNICALL Java_com_ostrix2_ZelRequestFactory_getTimeFrameCollectionNative(
    JNIEnv*, jclass, jlong handle) {
    // The lambda runs only when the handle leads to a factory; for handle 0 the second argument,
    // jlong{0}, is the answer, which Java holds as a handle to nothing.
    return call<IZelRequestFactory>(handle, jlong{0}, [](IZelRequestFactory* f) {
        return toHandle(f->getTimeFrameCollection());
    });
}

// Resolves the instrument text and the timeframe handle first, so the factory is asked only when
// both are there.
JNIEXPORT jlong JNICALL
Java_com_ostrix2_ZelRequestFactory_createMarketDataSnapshotRequestInstrumentNative(
    JNIEnv* env, jclass, jlong handle, jstring instrument, jlong timeframe, jint count) {
    // The characters belong to this local object, which has to outlive the call below because the
    // lambda reads them through a reference.
    Chars chars(env, instrument);
    IZelTimeframe* frame = fromHandle<IZelTimeframe>(timeframe);
    // The factory uses both without a test.
    if (chars.get() == nullptr || frame == nullptr) {
        // A null instrument, characters that could not be obtained and a timeframe handle of 0 all
        // end here with the same 0.
        return 0;
    }
    return call<IZelRequestFactory>(handle, jlong{0}, [&](IZelRequestFactory* f) {
        return toHandle(f->createMarketDataSnapshotRequestInstrument(chars.get(), frame, count));
    });
}

JNIEXPORT void JNICALL Java_com_ostrix2_ZelRequestFactory_fillMarketDataSnapshotRequestTimeNative(
    JNIEnv*, jclass, jlong handle, jlong request, jdouble from, jdouble to,
    jboolean includeWeekends) {
    // The request is the object being filled, so it is resolved before the factory. With handle 0
    // the native returns quietly, as a void result leaves no way to report it.
    IZelRequest* target = fromHandle<IZelRequest>(request);
    if (target == nullptr) {
        return;
    }
    callVoid<IZelRequestFactory>(handle, [&](IZelRequestFactory* f) {
        // The two doubles pass through unchanged; only the jboolean needs converting to a C++
        // bool.
        f->fillMarketDataSnapshotRequestTime(target, from, to, toBool(includeWeekends));
    });
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_ZelRequestFactory_createRefreshTableRequestNative(
    JNIEnv*, jclass, jlong handle, jint table) {
    // The int must already be a ZelTable value, since the cast changes the type and checks
    // nothing.
    return call<IZelRequestFactory>(handle, jlong{0}, [table](IZelRequestFactory* f) {
        return toHandle(f->createRefreshTableRequest(static_cast<ZelTable>(table)));
    });
}

JNIEXPORT jlong JNICALL
Java_com_ostrix2_ZelRequestFactory_createRefreshTableRequestByAccountNative(JNIEnv* env, jclass,
                                                                            jlong handle,
                                                                            jint table,
                                                                            jstring account) {
    Chars chars(env, account);
    // Only a failed conversion stops the request. A null account goes on and reaches the factory
    // as a null pointer, unlike the null instrument of the snapshot request, which is refused.
    if (chars.failed()) {
        return 0;
    }
    return call<IZelRequestFactory>(handle, jlong{0}, [&](IZelRequestFactory* f) {
        return toHandle(
            f->createRefreshTableRequestByAccount(static_cast<ZelTable>(table), chars.get()));
    });
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_ZelRequestFactory_createOrderRequestNative(
    JNIEnv*, jclass, jlong handle, jlong valueMap) {
    IZelValueMap* map = fromHandle<IZelValueMap>(valueMap);
    // The order request is built from the map, so a map handle of 0 is turned away before the
    // factory is called.
    if (map == nullptr) {
        return 0;
    }
    return call<IZelRequestFactory>(handle, jlong{0}, [map](IZelRequestFactory* f) {
        return toHandle(f->createOrderRequest(map));
    });
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_ZelRequestFactory_createValueMapNative(JNIEnv*, jclass,
                                                                                 jlong handle) {
    // The handle returned here is what the ZelValueMap natives take, and what
    // createOrderRequestNative expects as its valueMap once the parameters are set.
    return call<IZelRequestFactory>(handle, jlong{0},
                                    [](IZelRequestFactory* f) { return toHandle(f->createValueMap()); });
}

JNIEXPORT jstring JNICALL Java_com_ostrix2_ZelRequestFactory_getLastErrorNative(JNIEnv* env,
                                                                                jclass,
                                                                                jlong handle) {
    // A request refused above for its own arguments, such as a null instrument, never reaches the
    // factory, so this text cannot describe that refusal. The lambda captures env because making a
    // Java string needs it.
    return call<IZelRequestFactory>(handle, jstring{nullptr}, [env](IZelRequestFactory* f) {
        return newString(env, f->getLastError());
    });
}

// ZelValueMap

JNIEXPORT void JNICALL Java_com_ostrix2_ZelValueMap_setStringNative(JNIEnv* env, jclass,
                                                                    jlong handle, jint key,
                                                                    jstring value) {
    Chars chars(env, value);
    // A null value is not a failure: it is passed to setString as a null pointer. When the
    // conversion fails, the map keeps what it had.
    if (chars.failed()) {
        return;
    }
    callVoid<IZelValueMap>(handle, [&](IZelValueMap* m) {
        // The key must be the number of a ZelRequestParamsEnum member; the four setters share this
        // numbering and differ only in the type of the value.
        m->setString(static_cast<ZelRequestParamsEnum>(key), chars.get());
    });
}

JNIEXPORT void JNICALL Java_com_ostrix2_ZelValueMap_setDoubleNative(JNIEnv*, jclass, jlong handle,
                                                                    jint key, jdouble value) {
    // For handle 0 the setters do nothing, so a lost map shows up only later, when
    // createOrderRequestNative gives 0 for it.
    callVoid<IZelValueMap>(handle, [&](IZelValueMap* m) {
        m->setDouble(static_cast<ZelRequestParamsEnum>(key), value);
    });
}

JNIEXPORT void JNICALL Java_com_ostrix2_ZelValueMap_setIntNative(JNIEnv*, jclass, jlong handle,
                                                                 jint key, jint value) {
    callVoid<IZelValueMap>(handle, [&](IZelValueMap* m) {
        m->setInt(static_cast<ZelRequestParamsEnum>(key), value);
    });
}

JNIEXPORT void JNICALL Java_com_ostrix2_ZelValueMap_setBooleanNative(JNIEnv*, jclass,
                                                                     jlong handle, jint key,
                                                                     jboolean value) {
    callVoid<IZelValueMap>(handle, [&](IZelValueMap* m) {
        // The value arrives as a jboolean, an 8-bit integer type in JNI, and is turned into a bool
        // before the map sees it.
        m->setBoolean(static_cast<ZelRequestParamsEnum>(key), toBool(value));
    });
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_ZelValueMap_cloneNative(JNIEnv*, jclass, jlong handle) {
    // The clone gets a handle of its own, separate from the one passed in.
    return call<IZelValueMap>(handle, jlong{0}, [](IZelValueMap* m) { return toHandle(m->clone()); });
}

JNIEXPORT void JNICALL Java_com_ostrix2_ZelValueMap_clearNative(JNIEnv*, jclass, jlong handle) {
    callVoid<IZelValueMap>(handle, [](IZelValueMap* m) { m->clear(); });
}

JNIEXPORT jint JNICALL Java_com_ostrix2_ZelValueMap_getChildrenCountNative(JNIEnv*, jclass,
                                                                            jlong handle) {
    // Handle 0 counts as no children, so a Java loop over the children simply does not run.
    return call<IZelValueMap>(handle, jint{0}, [](IZelValueMap* m) { return m->getChildrenCount(); });
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_ZelValueMap_getChildNative(JNIEnv*, jclass, jlong handle,
                                                                    jint index) {
    return call<IZelValueMap>(handle, jlong{0}, [index](IZelValueMap* m) {
        // The count is read anew on every call, so a child appended since the last call can be
        // reached. With two children, indexes 0 and 1 reach getChild, while 2 and -1 give 0.
        return inRange(index, m->getChildrenCount()) ? toHandle(m->getChild(index)) : jlong{0};
    });
}

JNIEXPORT void JNICALL Java_com_ostrix2_ZelValueMap_appendChildNative(JNIEnv*, jclass,
                                                                      jlong handle, jlong child) {
    IZelValueMap* appended = fromHandle<IZelValueMap>(child);
    // A map appended to itself would make a cycle that copying and freeing never leave.
    if (appended == nullptr || child == handle) {
        // Both refusals are silent: the parent stays as it was and Java gets no sign of it.
        return;
    }
    callVoid<IZelValueMap>(handle, [appended](IZelValueMap* m) { m->appendChild(appended); });
}

// ZelRequest

JNIEXPORT jstring JNICALL Java_com_ostrix2_ZelRequest_getRequestIDNative(JNIEnv* env, jclass,
                                                                         jlong handle) {
    // Null in Java stands for handle 0 here; the same fallback serves the other text getters in
    // this file.
    return call<IZelRequest>(handle, jstring{nullptr},
                             [env](IZelRequest* r) { return newString(env, r->getRequestID()); });
}

JNIEXPORT jint JNICALL Java_com_ostrix2_ZelRequest_getChildrenCountNative(JNIEnv*, jclass,
                                                                           jlong handle) {
    return call<IZelRequest>(handle, jint{0}, [](IZelRequest* r) { return r->getChildrenCount(); });
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_ZelRequest_getChildRequestNative(JNIEnv*, jclass,
                                                                           jlong handle,
                                                                           jint index) {
    return call<IZelRequest>(handle, jlong{0}, [index](IZelRequest* r) {
        // The index is tested against the request's own count before getChildRequest sees it, so a
        // request with no children gives 0 for every index.
        return inRange(index, r->getChildrenCount()) ? toHandle(r->getChildRequest(index))
                                                     : jlong{0};
    });
}

// ZelResponse

JNIEXPORT jint JNICALL Java_com_ostrix2_ZelResponse_getTypeNative(JNIEnv*, jclass, jlong handle) {
    // The fallback is -1 here, not the 0 used for counts, so a missing response is not reported as
    // type 0. The cast turns the enum into the jint that the fallback already has.
    return call<IZelResponse>(handle, jint{-1},
                              [](IZelResponse* r) { return static_cast<jint>(r->getType()); });
}

JNIEXPORT jstring JNICALL Java_com_ostrix2_ZelResponse_getRequestIDNative(JNIEnv* env, jclass,
                                                                          jlong handle) {
    return call<IZelResponse>(handle, jstring{nullptr},
                              [env](IZelResponse* r) { return newString(env, r->getRequestID()); });
}

// ZelTimeframe

JNIEXPORT jstring JNICALL Java_com_ostrix2_ZelTimeframe_getIDNative(JNIEnv* env, jclass,
                                                                    jlong handle) {
    return call<IZelTimeframe>(handle, jstring{nullptr},
                               [env](IZelTimeframe* t) { return newString(env, t->getID()); });
}

JNIEXPORT jint JNICALL Java_com_ostrix2_ZelTimeframe_getUnitNative(JNIEnv*, jclass,
                                                                   jlong handle) {
    // As with the response type, -1 marks a missing timeframe, so unit number 0 is left to the
    // timeframe itself.
    return call<IZelTimeframe>(handle, jint{-1},
                               [](IZelTimeframe* t) { return static_cast<jint>(t->getUnit()); });
}

JNIEXPORT jint JNICALL Java_com_ostrix2_ZelTimeframe_getSizeNative(JNIEnv*, jclass,
                                                                   jlong handle) {
    // Size is a quantity and falls back to 0, while the unit of the same missing timeframe is -1.
    return call<IZelTimeframe>(handle, jint{0}, [](IZelTimeframe* t) { return t->getSize(); });
}

// ZelTimeframeCollection

JNIEXPORT jint JNICALL Java_com_ostrix2_ZelTimeframeCollection_sizeNative(JNIEnv*, jclass,
                                                                          jlong handle) {
    // The upper bound for getByIntNative; a collection handle of 0 has size 0.
    return call<IZelTimeframeCollection>(handle, jint{0},
                                         [](IZelTimeframeCollection* c) { return c->size(); });
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_ZelTimeframeCollection_getByIntNative(JNIEnv*, jclass,
                                                                               jlong handle,
                                                                               jint index) {
    return call<IZelTimeframeCollection>(handle, jlong{0}, [index](IZelTimeframeCollection* c) {
        // The bounds test comes first, so get is not called with an index outside the collection.
        // The resulting handle can be passed as the timeframe of a snapshot request, where a 0
        // from here is refused in turn.
        return inRange(index, c->size()) ? toHandle(c->get(index)) : jlong{0};
    });
}

}  // extern "C"
