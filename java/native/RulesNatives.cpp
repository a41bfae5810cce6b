// Natives of ZelLoginRules, ZelPermissionChecker and ZelTradingSettingsProvider.

#include "Bridge.h"
#include "RulesOperations.h"
#include "com_ostrix2_ZelLoginRules.h"
#include "com_ostrix2_ZelPermissionChecker.h"
#include "com_ostrix2_ZelTradingSettingsProvider.h"

using namespace ostrix2;

namespace {

// Runs body(settings, instrument) with the characters of instrument; the settings operations
// need a text, so a null instrument gives fallback.
template <class R, class F>
R withInstrument(JNIEnv* env, jlong handle, jstring instrument, R fallback, F&& body) noexcept {
    // Owns the characters until this function returns, which covers the whole run of body.
    Chars chars(env, instrument);
    // A null here means either a null instrument or characters that could not be obtained; the
    // provider is asked in neither case.
    if (chars.get() == nullptr) {
        return fallback;
    }
    // The type of fallback also sets the result type R, which is why callers write jint{0} or
    // jdouble{0}. The same value answers for handle 0, so Java cannot tell it from a setting that
    // really has that value.
    return call<IZelTradingSettingsProvider>(handle, fallback, [&](IZelTradingSettingsProvider* s) {
        // The text pointer is good only during this call, so a body must not keep it.
        return body(s, chars.get());
    });
}

}  // namespace

extern "C" {

// ZelLoginRules

JNIEXPORT jboolean JNICALL Java_com_ostrix2_ZelLoginRules_isTableLoadedByDefaultNative(
    JNIEnv*, jclass, jlong handle, jint table) {
    // Without rules the answer is false, meaning the table is not reported as loaded.
    return call<IZelLoginRules>(handle, jboolean{JNI_FALSE}, [table](IZelLoginRules* r) {
        return fromBool(r->isTableLoadedByDefault(static_cast<ZelTable>(table)));
    });
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_ZelLoginRules_getTableRefeshResponseNative(
    JNIEnv*, jclass, jlong handle, jint table) {
    // JNI finds a native by its exact name, so the spelling Refesh has to stay the same in the
    // Java class and here.
    return call<IZelLoginRules>(handle, jlong{0}, [table](IZelLoginRules* r) {
        return toHandle(r->getTableRefeshResponse(static_cast<ZelTable>(table)));
    });
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_ZelLoginRules_getSystemPropertiesResponseNative(
    JNIEnv*, jclass, jlong handle) {
    return call<IZelLoginRules>(handle, jlong{0}, [](IZelLoginRules* r) {
        return toHandle(r->getSystemPropertiesResponse());
    });
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_ZelLoginRules_getPermissionCheckerNative(JNIEnv*, jclass,
                                                                                  jlong handle) {
    // The handle is the one the can... natives of ZelPermissionChecker take; from a 0 they answer
    // with their fallback.
    return call<IZelLoginRules>(handle, jlong{0},
                                [](IZelLoginRules* r) { return toHandle(r->getPermissionChecker()); });
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_ZelLoginRules_getTradingSettingsProviderNative(
    JNIEnv*, jclass, jlong handle) {
    // This handle feeds the ZelTradingSettingsProvider natives, which look up the provider again
    // from it on each call.
    return call<IZelLoginRules>(handle, jlong{0}, [](IZelLoginRules* r) {
        return toHandle(r->getTradingSettingsProvider());
    });
}

// ZelPermissionChecker: a null instrument reaches the checker as a null text (no instrument).

#define OSTRIX2_PERMISSION(Name)                                                           \
    JNIEXPORT jint JNICALL Java_com_ostrix2_ZelPermissionChecker_can##Name##Native(         \
        JNIEnv* env, jclass, jlong handle, jstring instrument) {                            \
        Chars chars(env, instrument);                                                       \
        if (chars.failed()) {                                                               \
            return PermissionDisabled;                                                      \
        }                                                                                   \
        return call<IZelPermissionChecker>(handle, jint{PermissionDisabled},                \
                                           [&](IZelPermissionChecker* c) {                  \
                                               return c->can##Name(chars.get());            \
                                           });                                              \
    }
// Each listed name yields one native, so a new permission needs an entry in the list, a can...
// method on IZelPermissionChecker and a matching Java native. With handle 0 or a failed conversion
// the answer is PermissionDisabled, so an action is not offered by mistake.
OSTRIX2_PERMISSIONS_BY_INSTRUMENT(OSTRIX2_PERMISSION)
#undef OSTRIX2_PERMISSION

#define OSTRIX2_TRAILING_PERMISSION(Name)                                                 \
    JNIEXPORT jint JNICALL Java_com_ostrix2_ZelPermissionChecker_canUse##Name##Native(     \
        JNIEnv*, jclass, jlong handle) {                                                   \
        return call<IZelPermissionChecker>(handle, jint{0}, [](IZelPermissionChecker* c) { \
            return c->canUse##Name();                                                      \
        });                                                                                \
    }
OSTRIX2_TRAILING_PERMISSIONS(OSTRIX2_TRAILING_PERMISSION)
#undef OSTRIX2_TRAILING_PERMISSION

// ZelTradingSettingsProvider

#define OSTRIX2_CONDITIONAL_DISTANCE(Name)                                                    \
    JNIEXPORT jint JNICALL Java_com_ostrix2_ZelTradingSettingsProvider_getCondDist##Name##Native( \
        JNIEnv* env, jclass, jlong handle, jstring instrument) {                               \
        return withInstrument(env, handle, instrument, jint{0},                                \
                              [](IZelTradingSettingsProvider* s, const char* symbol) {         \
                                  return s->getCondDist##Name(symbol);                         \
                              });                                                              \
    }
OSTRIX2_CONDITIONAL_DISTANCES(OSTRIX2_CONDITIONAL_DISTANCE)
#undef OSTRIX2_CONDITIONAL_DISTANCE

#define OSTRIX2_QUANTITY_SETTING(Name)                                                        \
    JNIEXPORT jint JNICALL Java_com_ostrix2_ZelTradingSettingsProvider_get##Name##Native(      \
        JNIEnv* env, jclass, jlong handle, jstring instrument, jlong account) {                \
        return withInstrument(env, handle, instrument, jint{0},                                \
                              [account](IZelTradingSettingsProvider* s, const char* symbol) {  \
                                  return s->get##Name(symbol, accountRowOf(account));          \
                              });                                                              \
    }
OSTRIX2_QUANTITY_SETTINGS(OSTRIX2_QUANTITY_SETTING)
#undef OSTRIX2_QUANTITY_SETTING

JNIEXPORT jint JNICALL Java_com_ostrix2_ZelTradingSettingsProvider_getMarketStatusNative(
    JNIEnv* env, jclass, jlong handle, jstring instrument) {
    // An unknown state reads as closed: a null instrument or handle 0 gives MarketClosed and not
    // an open market.
    return withInstrument(env, handle, instrument, jint{MarketClosed},
                          [](IZelTradingSettingsProvider* s, const char* symbol) {
                              return static_cast<jint>(s->getMarketStatus(symbol));
                          });
}

// These settings depend on no instrument, so the native goes straight to call without
// withInstrument.
#define OSTRIX2_TRAILING_STEP(Name)                                                          \
    JNIEXPORT jint JNICALL Java_com_ostrix2_ZelTradingSettingsProvider_get##Name##Native(     \
        JNIEnv*, jclass, jlong handle) {                                                      \
        return call<IZelTradingSettingsProvider>(                                             \
            handle, jint{0}, [](IZelTradingSettingsProvider* s) { return s->get##Name(); });  \
    }
OSTRIX2_TRAILING_STEP_SETTINGS(OSTRIX2_TRAILING_STEP)
#undef OSTRIX2_TRAILING_STEP

JNIEXPORT jdouble JNICALL Java_com_ostrix2_ZelTradingSettingsProvider_getMMRNative(
    JNIEnv* env, jclass, jlong handle, jstring instrument, jlong account) {
    return withInstrument(env, handle, instrument, jdouble{0},
                          [account](IZelTradingSettingsProvider* s, const char* symbol) {
                              // The account handle is turned into a row only here, after the
                              // instrument and the provider have been found.
                              return s->getMMR(symbol, accountRowOf(account));
                          });
}

// The three levels go back boxed as Doubles through the three atomic references, whatever the
// result; a null reference is skipped, and so are the rest once boxing fails.
JNIEXPORT jboolean JNICALL Java_com_ostrix2_ZelTradingSettingsProvider_getMargins(
    JNIEnv* env, jclass, jlong handle, jstring instrument, jlong account, jobject first,
    jobject second, jobject third) {
    // The zeros matter when the provider is not reached: the references then receive 0.0 and not
    // leftover stack contents.
    double values[3] = {0, 0, 0};
    const bool complete = withInstrument(
        env, handle, instrument, false, [&](IZelTradingSettingsProvider* s, const char* symbol) {
            // The last three arguments are filled in place, and the bool returned becomes the
            // result of the native.
            return s->getMargins(symbol, accountRowOf(account), values[0], values[1], values[2]);
        });
    // Keeps the order of the parameters, so values[0] goes to first, values[1] to second and
    // values[2] to third.
    jobject outs[3] = {first, second, third};
    for (int i = 0; i < 3; ++i) {
        jobject box = env->CallStaticObjectMethod(sDoubleClass, sMIDDoubleValueOf, values[i]);
        // JNI allows no further Java calls while an exception is pending, so the loop stops and
        // the exception surfaces in Java on return. If boxing fails at i = 1, first is already set
        // while second and third keep their old contents.
        if (env->ExceptionCheck()) {
            break;
        }
        if (outs[i] != nullptr) {
            env->CallVoidMethod(outs[i], sMIDAtomicReferenceSet, box);
        }
        // Deleting a local reference is allowed with an exception pending, so the box is released
        // before the check on set.
        env->DeleteLocalRef(box);
        if (env->ExceptionCheck()) {
            break;
        }
    }
    // When the loop ended on an exception, Java sees that exception and not this value.
    return fromBool(complete);
}

}  // extern "C"
