#include <gtest/gtest.h>

#include <dlfcn.h>

// What another shared library needs from libvelqor2 to derive its own listeners, and what a
// language bridge links by name: constructors, destructors, dispatch tables and type
// information of the interfaces, and the exported data.
TEST(Velqor2Exports, InterfaceAnchorsAndDataAreExported) {
    void* lib = dlopen(VELQOR2_LIB_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    const char* exported[] = {
        "_ZN7IAddRefC2Ev",                    // IAddRef::IAddRef()
        "_ZN7IAddRefD2Ev",                    // IAddRef::~IAddRef()
        "_ZN7IAddRefD0Ev",
        "_ZTI7IAddRef",                       // typeinfo
        "_ZN17IZelSessionStatusC2Ev",         // IZelSessionStatus::IZelSessionStatus()
        "_ZN17IZelSessionStatusD2Ev",
        "_ZTI17IZelSessionStatus",
        "_ZTV17IZelSessionStatus",            // vtable
        "_ZN20IZelResponseListenerC2Ev",      // IZelResponseListener::IZelResponseListener()
        "_ZN20IZelResponseListenerD2Ev",
        "_ZTI20IZelResponseListener",
        "_ZN17IZelTableListenerC2Ev",
        "_ZTI17IZelTableListener",
        "_ZN21CThreadSafeAddRefImplC2Ev",
        "_ZN21CThreadSafeAddRefImplD2Ev",
        "_ZN8ZelConst7RespFmtE",              // ZelConst::RespFmt
        "_ZN8ZelConst10LOGOUT_CMDE",
        "_ZN4ZEL28Commands11CreateOrderE",    // ZEL2::Commands::CreateOrder
        "_ZN13CZelTransport13createSessionEv",              // CZelTransport::createSession()
        "_ZN13CZelTransport24setNumberOfReconnectionsEj",   // ::setNumberOfReconnections(unsigned)
        "_ZN13CZelTransport9setCAInfoEPKc",                 // ::setCAInfo(const char*)
        "_ZN13CZelTransport8setProxyEPKciS1_S1_",           // ::setProxy(host, port, user, pw)
        "_ZTI11CZelSession",                                // typeinfo, for casts in a host
        "_Z31subscribeMessageListenerAsFirstP11IZelSessionP20IZelResponseListener",
        "ZxAtLoad",
        "ZxAtUnLoad",
        "sz_trenlink_api_version",
        "sz_trenlink_api_build",
        "zel2_locale",
    };
    for (const char* name : exported) {
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    }
    dlclose(lib);
}
