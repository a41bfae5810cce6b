/*
 * Loads the built library at run time and looks its symbols up by name, as a foreign loader would.
 * This reaches what a normal link could hide: a symbol that exists in the sources but is not
 * visible in the dynamic symbol table. The first test only asks whether a name resolves, and the
 * second also follows the exported pointers to their texts. Each test opens the library, does its
 * lookups and closes it again, and results of dlsym are used only in between.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <iterator>

// What another shared library needs from libvelqor2 to derive its own listeners, and what a
// language bridge links by name: constructors, destructors, dispatch tables and type
// information of the interfaces, and the exported data.
TEST(Velqor2Exports, InterfaceAnchorsAndDataAreExported) {
    // RTLD_NOW resolves the library's undefined functions at once, so a missing dependency fails
    // here with a message from dlerror rather than at a later call. RTLD_LOCAL keeps its symbols
    // out of the lookup scope of libraries loaded afterwards. The path is a macro that has to come
    // from the build.
    void* lib = dlopen(VELQOR2_LIB_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    // Names are spelled as the Itanium C++ ABI mangles them, because dlsym knows nothing of C++.
    // In _ZN7IAddRefC2Ev, 7 is the length of IAddRef, C2 is the constructor that a derived class
    // calls for its base part, and v means no parameters. D2 is the matching destructor, D0 the
    // one that also frees the memory, _ZTI the type information and _ZTV the vtable. Since
    // parameter types are part of a function's name, changing a signature breaks the lookup as
    // surely as renaming the function. Entries without _Z are looked up as plain names.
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
        "_Z16initOrderRequestv",              // initOrderRequest(), the order rules' load step
    };
    // A missing name does not stop the loop, so one run lists the whole set of symbols that are no
    // longer exported.
    for (const char* name : exported) {
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    }
    dlclose(lib);
}

// The wire names of MOX request parameters: exported, writable globals, linked by name.
TEST(Velqor2Exports, TheMoxParameterNamesAreExportedWithTheirWireNames) {
    void* lib = dlopen(VELQOR2_LIB_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    // The pair keeps the linker's name apart from the text that is sent, as the two often differ:
    // paramStopRate_NAME holds "RateS" and paramPassword_NAME holds "Psw". Wire names are not
    // unique either. "Status" stands behind three symbols and "OfferID" behind two, so the table
    // cannot be turned round into a lookup by text.
    const struct {
        const char* symbol;
        const char* wireName;
    } names[] = {
        {"paramAccountID_NAME", "AcctID"},
        {"paramLoginID_NAME", "LoginID"},
        {"paramTraderID_NAME", "TraderID"},
        {"paramStage_NAME", "Stage"},
        {"paramOfferID_NAME", "OfferID"},
        {"paramTradeID_NAME", "TradeID"},
        {"paramBuySell_NAME", "BuySell"},
        {"paramQuantity_NAME", "Quantity"},
        {"paramRate_NAME", "Rate"},
        {"paramSide_NAME", "Side"},
        {"paramAtMarket_NAME", "AtMarket"},
        {"paramStopRate_NAME", "RateS"},
        {"paramLimitRate_NAME", "RateL"},
        {"paramTrailStep_NAME", "TrailStep"},
        {"paramTrailUpdatePips_NAME", "TrailUpdatePips"},
        {"paramTrailUpdatePipsS_NAME", "TrailUpdatePipsS"},
        {"paramTrailUpdatePipsL_NAME", "TrailUpdatePipsL"},
        {"paramGTC_NAME", "GTC"},
        {"paramRateID_NAME", "RateID"},
        {"paramQTXT_NAME", "QTXT"},
        {"paramOrderID_NAME", "OrderID"},
        {"paramLifetime_NAME", "LifeTime"},
        {"paramOfferBid_NAME", "Bid"},
        {"paramOfferAsk_NAME", "Ask"},
        {"paramPassword_NAME", "Psw"},
        {"paramRefOrderID_NAME", "RefOrderID"},
        {"paramReportID_NAME", "ReportID"},
        {"paramOfferStatus_NAME", "Status"},
        {"paramMsgType_NAME", "Type"},
        {"paramMsgFeature_NAME", "Feature"},
        {"paramMsgText_NAME", "Text"},
        {"paramMsgTo_NAME", "To"},
        {"paramMsgSubject_NAME", "Subject"},
        {"paramMsgDelete_NAME", "Delete"},
        {"paramEE_NAME", "EE"},
        {"paramBankID_NAME", "BANK_ID"},
        {"paramBankRefID_NAME", "BANK_REF_ID"},
        {"paramHistMaxSize_NAME", "size"},
        {"paramMarketStatus_NAME", "Status"},
        {"paramMarketStatusMessage_NAME", "Msg"},
        {"paramMarketStatusInt_NAME", "IntrFlag"},
        {"paramOfferIDInt_NAME", "OfferID"},
        {"paramRollSell_NAME", "IntrSel"},
        {"paramRollBuy_NAME", "IntrBuy"},
        {"paramRollMultiplier_NAME", "IntrMult"},
        {"paramPegOffsetS_NAME", "PRICE_OFFSET_PIPS_S"},
        {"paramPegOffsetL_NAME", "PRICE_OFFSET_PIPS_L"},
        {"paramContingencyID_NAME", "CONTINGENCY_ID"},
        {"paramPegTypeS_NAME", "PEG_TYPES"},
        {"paramPegTypeL_NAME", "PEG_TYPEL"},
        {"paramPegOffset_NAME", "PRICE_OFFSET_PIPS"},
        {"paramPegType_NAME", "PEG_TYPE"},
        {"paramNetQuantity_NAME", "NET_QTY_FLG"},
        {"paramDateFrom_NAME", "DtFrom"},
        {"paramDateTo_NAME", "DtTo"},
        {"paramIncludeWeekends_NAME", "IncWeekends"},
        {"paramBatchSize_NAME", "BatchSize"},
        {"paramListID_NAME", "LIST_ID"},
        {"paramOrderType_NAME", "OrderType"},
        {"paramValueDate_NAME", "VALUE_DATE"},
        {"paramExpireDate_NAME", "EXPIRE_DATE"},
        {"paramRate2_NAME", "Rate2"},
        {"paramRate3_NAME", "RATE3"},
        {"paramParties_NAME", "Parties"},
        {"paramContingencyType_NAME", "CONTINGENCY_TYPE"},
        {"paramPrimaryQID_NAME", "PRIMARY_QID"},
        {"paramStatus_NAME", "Status"},
        {"paramClientRate_NAME", "CLIENTRATE"},
        {"paramAccountName_NAME", "AcctReportID"},
    };
    // The build stops when a row is added or dropped without changing this number, which guards
    // against losing an entry by accident while editing the list.
    static_assert(std::size(names) == 69);
    for (const auto& name : names) {
        // For a variable, dlsym returns the address of the variable, not its value. The symbol is
        // itself a const char*, so the result is a pointer to that pointer and needs one more
        // dereference to reach the text.
        auto* global = static_cast<const char**>(dlsym(lib, name.symbol));
        // This has to be an ASSERT, because the next line dereferences the address and would crash
        // on a name that was not found.
        ASSERT_NE(global, nullptr) << name.symbol;
        EXPECT_STREQ(*global, name.wireName) << name.symbol;
    }
    dlclose(lib);
}
