/*
 * Verifies at run time that the virtual operations of the public interfaces sit in the vtable
 * slots that separately built callers expect. SLOT reads an operation's slot out of its member
 * pointer, and expectSlots walks a list of them, requiring consecutive numbers from a given start.
 * It then uses a probe class to make sure the interface ends where the list ends. Derived
 * interfaces are listed from the slot where their base stops, so a change in a base also shows up
 * in the tests of what derives from it. No object of an interface is ever created and no operation
 * is called.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "velqor2.h"

// The dispatch order of the public interfaces is their binary interface: a library built
// against another order calls the wrong operation without any error. Under the Itanium C++ ABI a
// pointer to a virtual member function holds 1 + the byte offset of its vtable entry, so the
// slot of every operation can be read back. The virtual destructor takes slots 0 and 1, addRef
// slot 2 and release slot 3, so an interface's own operations start at slot 4.

namespace {

// Returns the vtable slot of a member function, or -1 for one that is not virtual. The slot is
// computed from the bits of the pointer alone, so no instance is needed and pure virtual
// operations work as well. With 8-byte pointers, slot 4 lies at byte offset 32 and is stored as
// 33, and (33 - 1) / 8 gives 4 again.
template <class F>
std::ptrdiff_t slotOf(F member) {
    // Rejects pointers to data members at compile time, since their bits are a plain offset into
    // the object and would be misread as a slot.
    static_assert(std::is_member_function_pointer_v<F>);
    std::ptrdiff_t raw = 0;
    // A member function pointer is two words under this ABI: the function part and an adjustment
    // of this. Copying sizeof raw bytes takes just the first. memcpy is used because the language
    // offers no cast from a member pointer to an integer.
    std::memcpy(&raw, &member, sizeof raw);
    // For a non-virtual function the first word is the function's address, which is even for
    // aligned code, whereas 1 plus a multiple of the pointer size is odd.
    if ((raw & 1) == 0) {
        return -1;  // not virtual
    }
    return (raw - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

// A class one virtual operation past I: its slot is the number of slots I has.
template <class I>
struct EndProbe : I {
    // A new virtual function that overrides nothing is appended after the slots of the single
    // base. It can stay pure and without a body, because only its address is taken and EndProbe is
    // never instantiated as an object.
    virtual void endProbe() = 0;
};

template <class I>
std::ptrdiff_t slotCount() {
    return slotOf(&EndProbe<I>::endProbe);
}

// Describes one entry of an expected order: the name serves the failure message, and the slot is
// the one actually read back. The expected number is not stored, as it follows from the position
// in the list.
struct Slot {
    const char* name;
    std::ptrdiff_t slot;
};

// Works for a name with a single declaration. An overloaded name gives slotOf nothing to deduce
// its type from and has to go through SLOT_OF. An operation that was removed or renamed fails to
// compile here, so only order and additions are left for the run-time check.
#define SLOT(I, op) Slot{#op, slotOf(&I::op)}
// Turns a plain function type into a member pointer type of I: IZelTimeframe*(int) becomes a
// pointer to a member that takes an int and returns an IZelTimeframe*. This lets the signature be
// passed as one macro argument.
template <class I, class Signature>
using MemberOf = Signature I::*;

// The cast selects the overload with exactly this signature. The signature also becomes part of
// the name, as in "get IZelTimeframe*(int)", so a failure tells which overload moved.
#define SLOT_OF(I, op, type) Slot{#op " " #type, slotOf(static_cast<MemberOf<I, type>>(&I::op))}

// The operations follow one another from slot first, and nothing follows them.
template <class I>
void expectSlots(const char* name, std::ptrdiff_t first, std::initializer_list<Slot> ops) {
    // The expected slot advances with the list and not with what was read, so an operation
    // inserted in the middle makes each later entry fail by the same distance. The first failure
    // marks the place of the change.
    std::ptrdiff_t expected = first;
    for (const Slot& op : ops) {
        EXPECT_EQ(op.slot, expected) << name << "::" << op.name;
        ++expected;
    }
    // The loop alone would miss an operation added at the end, as the listed ones would still
    // match. After the loop, expected is the first free slot, so it must equal the total count.
    // With an empty list the check becomes a statement that the interface adds nothing from slot
    // first onwards.
    EXPECT_EQ(slotCount<I>(), expected) << name << " has operations after the listed ones";
}

// The braces turn the remaining arguments into the initializer list. When there are none, the list
// is empty, which is how interfaces without operations of their own are checked.
#define EXPECT_SLOTS(I, first, ...) expectSlots<I>(#I, first, {__VA_ARGS__})

// Equals the slot count of IAddRef, which the CountingRoot test confirms. If the root ever gained
// an operation, that test and the starting slots used below would both be off.
constexpr std::ptrdiff_t kFirst = 4;

}  // namespace

TEST(DispatchOrder, CountingRoot) {
    // Starts at 2 because the destructor's two entries come first. The end check then requires
    // exactly 4 slots, the value the other tests build on as kFirst.
    EXPECT_SLOTS(IAddRef, 2, SLOT(IAddRef, addRef), SLOT(IAddRef, release));
}

TEST(DispatchOrder, SessionAndTransport) {
    // Seventeen operations fill slots 4 to 20. They are named in declaration order, so a new one
    // belongs at the end if existing callers are to keep working. But even that would move the
    // operations CZelSession adds after them.
    EXPECT_SLOTS(IZelSession, kFirst, SLOT(IZelSession, getLoginRules), SLOT(IZelSession, login),
                 SLOT(IZelSession, logout), SLOT(IZelSession, subscribeSessionStatus),
                 SLOT(IZelSession, unsubscribeSessionStatus),
                 SLOT(IZelSession, getTradingSessionDescriptors),
                 SLOT(IZelSession, setTradingSession), SLOT(IZelSession, subscribeResponse),
                 SLOT(IZelSession, unsubscribeResponse), SLOT(IZelSession, getRequestFactory),
                 SLOT(IZelSession, getResponseReaderFactory), SLOT(IZelSession, sendRequest),
                 SLOT(IZelSession, getTimeConverter), SLOT(IZelSession, setPriceUpdateMode),
                 SLOT(IZelSession, getPriceUpdateMode), SLOT(IZelSession, getServerTime),
                 SLOT(IZelSession, getReportURL));
    // Reads the first and the last inherited operation through the derived class, to show that
    // CZelSession keeps the base's slots 4 and 20 instead of opening new ones.
    EXPECT_EQ(slotOf(&CZelSession::getLoginRules), kFirst);
    EXPECT_EQ(slotOf(&CZelSession::getReportURL), kFirst + 16);
    // The class's own operations follow in slots 21 and 22, directly behind the 17 inherited ones.
    // The start is written out as a sum, so it must be raised by hand when IZelSession grows.
    EXPECT_SLOTS(CZelSession, kFirst + 17, SLOT(CZelSession, getTableManager),
                 SLOT(CZelSession, useTableManager));

    // For listener interfaces the direction is reversed: the library makes the calls and the host
    // supplies the vtable. A wrong order here would have the library call the wrong callback in
    // foreign code.
    EXPECT_SLOTS(IZelSessionStatus, kFirst, SLOT(IZelSessionStatus, onSessionStatusChanged),
                 SLOT(IZelSessionStatus, onLoginFailed));
    EXPECT_SLOTS(IZelResponseListener, kFirst, SLOT(IZelResponseListener, onRequestCompleted),
                 SLOT(IZelResponseListener, onRequestFailed),
                 SLOT(IZelResponseListener, onTablesUpdates));
    EXPECT_SLOTS(IZelSessionDescriptor, kFirst, SLOT(IZelSessionDescriptor, getID),
                 SLOT(IZelSessionDescriptor, getName), SLOT(IZelSessionDescriptor, getDescription),
                 SLOT(IZelSessionDescriptor, requiresPin));
    EXPECT_SLOTS(IZelSessionDescriptorCollection, kFirst,
                 SLOT(IZelSessionDescriptorCollection, size),
                 SLOT(IZelSessionDescriptorCollection, get));
    EXPECT_SLOTS(IZelTimeConverter, kFirst, SLOT(IZelTimeConverter, convert));
}

TEST(DispatchOrder, LoginRulesPermissionsAndTradingSettings) {
    EXPECT_SLOTS(IZelLoginRules, kFirst, SLOT(IZelLoginRules, isTableLoadedByDefault),
                 SLOT(IZelLoginRules, getTableRefeshResponse),
                 SLOT(IZelLoginRules, getSystemPropertiesResponse),
                 SLOT(IZelLoginRules, getPermissionChecker),
                 SLOT(IZelLoginRules, getTradingSettingsProvider));

    using P = IZelPermissionChecker;
    // These 35 operations occupy slots 4 to 38. Many of the names differ in one word only, so a
    // swapped pair would still compile and link in a caller and just answer a different question.
    // This check is what would notice it.
    EXPECT_SLOTS(P, kFirst, SLOT(P, canCreateMarketOpenOrder), SLOT(P, canChangeMarketOpenOrder),
                 SLOT(P, canDeleteMarketOpenOrder), SLOT(P, canCreateMarketCloseOrder),
                 SLOT(P, canChangeMarketCloseOrder), SLOT(P, canDeleteMarketCloseOrder),
                 SLOT(P, canCreateEntryOrder), SLOT(P, canChangeEntryOrder),
                 SLOT(P, canDeleteEntryOrder), SLOT(P, canCreateStopLimitOrder),
                 SLOT(P, canChangeStopLimitOrder), SLOT(P, canDeleteStopLimitOrder),
                 SLOT(P, canRequestQuote), SLOT(P, canAcceptQuote), SLOT(P, canDeleteQuote),
                 SLOT(P, canCreateOCO), SLOT(P, canCreateOTO),
                 SLOT(P, canJoinToNewContingencyGroup), SLOT(P, canJoinToExistingContingencyGroup),
                 SLOT(P, canRemoveFromContingencyGroup), SLOT(P, canChangeOfferSubscription),
                 SLOT(P, canCreateNetCloseOrder), SLOT(P, canChangeNetCloseOrder),
                 SLOT(P, canDeleteNetCloseOrder), SLOT(P, canCreateNetStopLimitOrder),
                 SLOT(P, canChangeNetStopLimitOrder), SLOT(P, canDeleteNetStopLimitOrder),
                 SLOT(P, canUseDynamicTrailingForStop), SLOT(P, canUseDynamicTrailingForLimit),
                 SLOT(P, canUseDynamicTrailingForEntryStop),
                 SLOT(P, canUseDynamicTrailingForEntryLimit),
                 SLOT(P, canUseFluctuateTrailingForStop), SLOT(P, canUseFluctuateTrailingForLimit),
                 SLOT(P, canUseFluctuateTrailingForEntryStop),
                 SLOT(P, canUseFluctuateTrailingForEntryLimit));
    // The trailing answers are int, like every other answer of the checker: a bool result
    // would leave garbage in the upper bytes for a caller built against int.
    static_assert(std::is_same_v<decltype(&P::canUseFluctuateTrailingForEntryLimit), int (P::*)()>);

    using T = IZelTradingSettingsProvider;
    // The trailing step operations come as four minimums followed by four maximums, each in the
    // order stop, limit, entry stop, entry limit. Swapping two of them would hand a caller a
    // plausible number for the wrong case.
    EXPECT_SLOTS(T, kFirst, SLOT(T, getCondDistStopForTrade), SLOT(T, getCondDistLimitForTrade),
                 SLOT(T, getCondDistStopForEntryOrder), SLOT(T, getCondDistLimitForEntryOrder),
                 SLOT(T, getCondDistEntryStop), SLOT(T, getCondDistEntryLimit),
                 SLOT(T, getMinQuantity), SLOT(T, getMaxQuantity), SLOT(T, getBaseUnitSize),
                 SLOT(T, getMarketStatus), SLOT(T, getMinTrailingStepForStop),
                 SLOT(T, getMinTrailingStepForLimit), SLOT(T, getMinTrailingStepForEntryStop),
                 SLOT(T, getMinTrailingStepForEntryLimit), SLOT(T, getMaxTrailingStepForStop),
                 SLOT(T, getMaxTrailingStepForLimit), SLOT(T, getMaxTrailingStepForEntryStop),
                 SLOT(T, getMaxTrailingStepForEntryLimit), SLOT(T, getMMR), SLOT(T, getMargins));
    // Slot numbers say nothing about parameters, so the signature is pinned separately. The bool
    // is the return value, and the three doubles are references through which the function can
    // write its figures back to the caller.
    static_assert(std::is_same_v<decltype(&T::getMargins),
                                 bool (T::*)(const char*, IZelAccountRow*, double&, double&, double&)>);
}

TEST(DispatchOrder, RequestsAndResponses) {
    EXPECT_SLOTS(IZelRequest, kFirst, SLOT(IZelRequest, getRequestID),
                 SLOT(IZelRequest, getChildrenCount), SLOT(IZelRequest, getChildRequest));
    using F = IZelRequestFactory;
    // Here and below, a one-letter alias only shortens the lists. It also becomes the name in
    // failure messages, because the macro turns its argument into text before the alias is
    // resolved.
    EXPECT_SLOTS(F, kFirst, SLOT(F, getTimeFrameCollection),
                 SLOT(F, createMarketDataSnapshotRequestInstrument),
                 SLOT(F, fillMarketDataSnapshotRequestTime), SLOT(F, createRefreshTableRequest),
                 SLOT(F, createRefreshTableRequestByAccount), SLOT(F, createOrderRequest),
                 SLOT(F, createValueMap), SLOT(F, getLastError));
    using V = IZelValueMap;
    EXPECT_SLOTS(V, kFirst, SLOT(V, setString), SLOT(V, setDouble), SLOT(V, setInt),
                 SLOT(V, setBoolean), SLOT(V, clone), SLOT(V, clear), SLOT(V, getChildrenCount),
                 SLOT(V, getChild), SLOT(V, appendChild));
    EXPECT_SLOTS(IZelTimeframe, kFirst, SLOT(IZelTimeframe, getID), SLOT(IZelTimeframe, getUnit),
                 SLOT(IZelTimeframe, getSize));
    using C = IZelTimeframeCollection;
    // Both overloads of get are listed with their signatures: by index in slot 5 and by text in
    // slot 6. If they changed places, a caller would pass an int where a pointer is expected.
    EXPECT_SLOTS(C, kFirst, SLOT(C, size), SLOT_OF(C, get, IZelTimeframe*(int)),
                 SLOT_OF(C, get, IZelTimeframe*(const char*)));
    EXPECT_SLOTS(IZelResponse, kFirst, SLOT(IZelResponse, getType),
                 SLOT(IZelResponse, getRequestID));
}

TEST(DispatchOrder, Readers) {
    using F = IZelResponseReaderFactory;
    // Thirteen operations run from slot 4 to slot 16. The last is named process rather than
    // create, but it takes its place in the same sequence.
    EXPECT_SLOTS(F, kFirst, SLOT(F, createTablesUpdatesReader),
                 SLOT(F, createMarketDataSnapshotReader), SLOT(F, createOffersTableReader),
                 SLOT(F, createAccountsTableReader), SLOT(F, createOrdersTableReader),
                 SLOT(F, createTradesTableReader), SLOT(F, createClosedTradesTableReader),
                 SLOT(F, createMessagesTableReader), SLOT(F, createOrderResponseReader),
                 SLOT(F, createLastOrderUpdateResponseReader), SLOT(F, createCommandResponseReader),
                 SLOT(F, createSystemPropertiesReader), SLOT(F, processMarginRequirementsResponse));

    using G = IZelGenericTableResponseReader;
    // The base of the table readers: its five operations take slots 4 to 8, and the typed readers
    // below continue from there.
    EXPECT_SLOTS(G, kFirst, SLOT(G, size), SLOT(G, columns), SLOT(G, getCell),
                 SLOT(G, isCellValid), SLOT(G, tableType));
    // Evaluates to 9, the first slot after the generic reader. The six typed readers each add just
    // getRow at this position.
    const std::ptrdiff_t getRow = kFirst + 5;
    EXPECT_SLOTS(IZelOffersTableResponseReader, getRow, SLOT(IZelOffersTableResponseReader, getRow));
    EXPECT_SLOTS(IZelAccountsTableResponseReader, getRow,
                 SLOT(IZelAccountsTableResponseReader, getRow));
    EXPECT_SLOTS(IZelOrdersTableResponseReader, getRow, SLOT(IZelOrdersTableResponseReader, getRow));
    EXPECT_SLOTS(IZelTradesTableResponseReader, getRow, SLOT(IZelTradesTableResponseReader, getRow));
    EXPECT_SLOTS(IZelClosedTradesTableResponseReader, getRow,
                 SLOT(IZelClosedTradesTableResponseReader, getRow));
    EXPECT_SLOTS(IZelMessagesTableResponseReader, getRow,
                 SLOT(IZelMessagesTableResponseReader, getRow));

    EXPECT_SLOTS(IZelCommandResponseReader, kFirst, SLOT(IZelCommandResponseReader, isSuccessful),
                 SLOT(IZelCommandResponseReader, getErrorDescription));
    EXPECT_SLOTS(IZelOrderResponseReader, kFirst, SLOT(IZelOrderResponseReader, isSuccessful),
                 SLOT(IZelOrderResponseReader, getOrderID),
                 SLOT(IZelOrderResponseReader, getErrorDescription));
    EXPECT_SLOTS(IZelLastOrderUpdateResponseReader, kFirst,
                 SLOT(IZelLastOrderUpdateResponseReader, getUpdateType),
                 SLOT(IZelLastOrderUpdateResponseReader, getOrder));
    using M = IZelMarketDataSnapshotResponseReader;
    // Sixteen operations in slots 4 to 19. The four bid prices of a bar precede the four ask
    // prices, each in the order open, high, low, close.
    EXPECT_SLOTS(M, kFirst, SLOT(M, isBar), SLOT(M, size), SLOT(M, getDate), SLOT(M, getBid),
                 SLOT(M, getAsk), SLOT(M, getBidOpen), SLOT(M, getBidHigh), SLOT(M, getBidLow),
                 SLOT(M, getBidClose), SLOT(M, getAskOpen), SLOT(M, getAskHigh),
                 SLOT(M, getAskLow), SLOT(M, getAskClose), SLOT(M, getVolume),
                 SLOT(M, getLastBarVolume), SLOT(M, getLastBarTime));
    EXPECT_SLOTS(IZelSystemPropertiesReader, kFirst, SLOT(IZelSystemPropertiesReader, findProperty),
                 SLOT(IZelSystemPropertiesReader, getProperty),
                 SLOT(IZelSystemPropertiesReader, size));
    using U = IZelTablesUpdatesReader;
    // The reader has one row getter for each of six row kinds, at the end of the list. A getter
    // for a further kind would have to go after getMessageRow to leave these slots alone.
    EXPECT_SLOTS(U, kFirst, SLOT(U, getServerTime), SLOT(U, size), SLOT(U, getUpdateType),
                 SLOT(U, getUpdateTable), SLOT(U, getOfferRow), SLOT(U, getAccountRow),
                 SLOT(U, getOrderRow), SLOT(U, getTradeRow), SLOT(U, getClosedTradeRow),
                 SLOT(U, getMessageRow));
}

TEST(DispatchOrder, Rows) {
    EXPECT_SLOTS(IZelRow, kFirst, SLOT(IZelRow, getCell), SLOT(IZelRow, isCellChanged),
                 SLOT(IZelRow, columns), SLOT(IZelRow, tableType));
    // Evaluates to 8, since the four operations of IZelRow take slots 4 to 7. The row interfaces
    // below either start here or continue after a base that does.
    const std::ptrdiff_t first = kFirst + 4;

    using O = IZelOfferRow;
    // The 21 getters take slots 8 to 28 and the 21 validity tests slots 29 to 49, in the same
    // order. A new field would need an entry in both halves, so it cannot be added without moving
    // slots that are already in use.
    EXPECT_SLOTS(O, first, SLOT(O, getOfferID), SLOT(O, getInstrument), SLOT(O, getQuoteID),
                 SLOT(O, getBid), SLOT(O, getAsk), SLOT(O, getLow), SLOT(O, getHigh),
                 SLOT(O, getVolume), SLOT(O, getTime), SLOT(O, getBidTradable),
                 SLOT(O, getAskTradable), SLOT(O, getSellInterest), SLOT(O, getBuyInterest),
                 SLOT(O, getContractCurrency), SLOT(O, getDigits), SLOT(O, getPointSize),
                 SLOT(O, getSubscriptionStatus), SLOT(O, getInstrumentType),
                 SLOT(O, getContractMultiplier), SLOT(O, getTradingStatus), SLOT(O, getValueDate),
                 SLOT(O, isOfferIDValid), SLOT(O, isInstrumentValid), SLOT(O, isQuoteIDValid),
                 SLOT(O, isBidValid), SLOT(O, isAskValid), SLOT(O, isLowValid),
                 SLOT(O, isHighValid), SLOT(O, isVolumeValid), SLOT(O, isTimeValid),
                 SLOT(O, isBidTradableValid), SLOT(O, isAskTradableValid),
                 SLOT(O, isSellInterestValid), SLOT(O, isBuyInterestValid),
                 SLOT(O, isContractCurrencyValid), SLOT(O, isDigitsValid),
                 SLOT(O, isPointSizeValid), SLOT(O, isSubscriptionStatusValid),
                 SLOT(O, isInstrumentTypeValid), SLOT(O, isContractMultiplierValid),
                 SLOT(O, isTradingStatusValid), SLOT(O, isValueDateValid));
    // The n-th validity test answers for the n-th getter.
    EXPECT_EQ(slotOf(&O::isValueDateValid) - slotOf(&O::getValueDate), 21);
    // The table version of a row extends the plain row, so its start is first plus the number of
    // operations in the base: 8 + 42 gives slot 50 for getPipCost and 51 for its validity test.
    EXPECT_SLOTS(IZelOfferTableRow, first + 42, SLOT(IZelOfferTableRow, getPipCost),
                 SLOT(IZelOfferTableRow, isPipCostValid));

    using A = IZelAccountRow;
    EXPECT_SLOTS(A, first, SLOT(A, getAccountID), SLOT(A, getAccountName), SLOT(A, getAccountKind),
                 SLOT(A, getBalance), SLOT(A, getNonTradeEquity), SLOT(A, getM2MEquity),
                 SLOT(A, getUsedMargin), SLOT(A, getUsedMargin3), SLOT(A, getMarginCallFlag),
                 SLOT(A, getLastMarginCallDate), SLOT(A, getMaintenanceType),
                 SLOT(A, getAmountLimit), SLOT(A, getBaseUnitSize), SLOT(A, getMaintenanceFlag),
                 SLOT(A, getManagerAccountID), SLOT(A, getLevarageProfileID));
    using AT = IZelAccountTableRow;
    // Sixteen account operations end in slot 23, so the four added here take slots 24 to 27.
    EXPECT_SLOTS(AT, first + 16, SLOT(AT, getEquity), SLOT(AT, getDayPL), SLOT(AT, getUsableMargin),
                 SLOT(AT, getGrossPL));

    using R = IZelOrderRow;
    // Thirty-five operations in slots 8 to 42. Several neighbours deal with similar values, such
    // as the four rates in a row, so a swap would pass unnoticed by type alone.
    EXPECT_SLOTS(R, first, SLOT(R, getOrderID), SLOT(R, getRequestID), SLOT(R, getRate),
                 SLOT(R, getExecutionRate), SLOT(R, getRateMin), SLOT(R, getRateMax),
                 SLOT(R, getTradeID), SLOT(R, getAccountID), SLOT(R, getAccountName),
                 SLOT(R, getOfferID), SLOT(R, getNetQuantity), SLOT(R, getBuySell),
                 SLOT(R, getStage), SLOT(R, getType), SLOT(R, getStatus), SLOT(R, getStatusTime),
                 SLOT(R, getAmount), SLOT(R, getLifetime), SLOT(R, getAtMarket),
                 SLOT(R, getTrailStep), SLOT(R, getTrailRate), SLOT(R, getTimeInForce),
                 SLOT(R, getAccountKind), SLOT(R, getRequestTXT), SLOT(R, getContingentOrderID),
                 SLOT(R, getContingencyType), SLOT(R, getPrimaryID), SLOT(R, getOriginAmount),
                 SLOT(R, getFilledAmount), SLOT(R, getWorkingIndicator), SLOT(R, getPegType),
                 SLOT(R, getPegOffset), SLOT(R, getExpireDate), SLOT(R, getValueDate),
                 SLOT(R, getParties));
    // Follows the 35 order operations, which puts getStop in slot 43 and getLimit in 44.
    EXPECT_SLOTS(IZelOrderTableRow, first + 35, SLOT(IZelOrderTableRow, getStop),
                 SLOT(IZelOrderTableRow, getLimit));

    using D = IZelTradeRow;
    EXPECT_SLOTS(D, first, SLOT(D, getTradeID), SLOT(D, getAccountID), SLOT(D, getAccountName),
                 SLOT(D, getAccountKind), SLOT(D, getOfferID), SLOT(D, getAmount),
                 SLOT(D, getBuySell), SLOT(D, getOpenRate), SLOT(D, getOpenTime),
                 SLOT(D, getOpenQuoteID), SLOT(D, getOpenOrderID), SLOT(D, getOpenOrderReqID),
                 SLOT(D, getOpenOrderRequestTXT), SLOT(D, getCommission),
                 SLOT(D, getRolloverInterest), SLOT(D, getTradeIDOrigin), SLOT(D, getUsedMargin),
                 SLOT(D, getValueDate), SLOT(D, getParties));
    using DT = IZelTradeTableRow;
    // Nineteen trade operations come before, so these five take slots 27 to 31. getGrossPL is the
    // second of them, in slot 28, whereas the closed trade row has its getGrossPL in slot 15. The
    // shared name does not mean a shared slot.
    EXPECT_SLOTS(DT, first + 19, SLOT(DT, getPL), SLOT(DT, getGrossPL), SLOT(DT, getClose),
                 SLOT(DT, getStop), SLOT(DT, getLimit));

    using K = IZelClosedTradeRow;
    EXPECT_SLOTS(K, first, SLOT(K, getTradeID), SLOT(K, getAccountID), SLOT(K, getAccountName),
                 SLOT(K, getAccountKind), SLOT(K, getOfferID), SLOT(K, getAmount),
                 SLOT(K, getBuySell), SLOT(K, getGrossPL), SLOT(K, getCommission),
                 SLOT(K, getRolloverInterest), SLOT(K, getOpenRate), SLOT(K, getOpenQuoteID),
                 SLOT(K, getOpenTime), SLOT(K, getOpenOrderID), SLOT(K, getOpenOrderReqID),
                 SLOT(K, getOpenOrderRequestTXT), SLOT(K, getOpenOrderParties),
                 SLOT(K, getCloseRate), SLOT(K, getCloseQuoteID), SLOT(K, getCloseTime),
                 SLOT(K, getCloseOrderID), SLOT(K, getCloseOrderReqID),
                 SLOT(K, getCloseOrderRequestTXT), SLOT(K, getCloseOrderParties),
                 SLOT(K, getTradeIDOrigin), SLOT(K, getTradeIDRemain), SLOT(K, getValueDate));
    // The list is empty on purpose. The check is that the table version adds no operation to the
    // 27 of the closed trade row, so that the slot count is 8 + 27 = 35.
    EXPECT_SLOTS(IZelClosedTradeTableRow, first + 27);

    using G = IZelMessageRow;
    EXPECT_SLOTS(G, first, SLOT(G, getMsgID), SLOT(G, getTime), SLOT(G, getFrom), SLOT(G, getType),
                 SLOT(G, getFeature), SLOT(G, getText), SLOT(G, getSubject),
                 SLOT(G, getHTMLFragmentFlag));
    // Adds nothing either: the count must stay at 16, which is 8 plus the message row's eight
    // operations.
    EXPECT_SLOTS(IZelMessageTableRow, first + 8);

    // The plain summary row has no operations beyond the common row, so the whole set of summary
    // getters belongs to the table version, which starts at the same slot 8.
    EXPECT_SLOTS(IZelSummaryRow, first);
    using S = IZelSummaryTableRow;
    EXPECT_SLOTS(S, first, SLOT(S, getOfferID), SLOT(S, getDefaultSortOrder), SLOT(S, getInstrument),
                 SLOT(S, getSellNetPL), SLOT(S, getSellAmountK), SLOT(S, getSellAvgOpen),
                 SLOT(S, getBuyClose), SLOT(S, getSellClose), SLOT(S, getBuyAvgOpen),
                 SLOT(S, getBuyAmountK), SLOT(S, getBuyNetPL), SLOT(S, getAmountK),
                 SLOT(S, getGrossPL), SLOT(S, getNetPL));
}

TEST(DispatchOrder, TablesAndColumns) {
    using T = IZelTable;
    // A single check stands for the inherited part: tableType is the last of the generic reader's
    // five operations, and finding it in slot 8 shows that the table's own can begin in slot 9.
    EXPECT_EQ(slotOf(&T::tableType), kFirst + 4);  // the reader's operations come first
    EXPECT_SLOTS(T, kFirst + 5, SLOT(T, subscribeUpdate), SLOT(T, unsubscribeUpdate),
                 SLOT(T, subscribeStatus), SLOT(T, unsubscribeStatus), SLOT(T, subscribeEachRow),
                 SLOT(T, unsubscribeEachRow), SLOT(T, getStatus), SLOT(T, refresh),
                 SLOT(T, fireEachRow), SLOT(T, isCellChanged));
    // Evaluates to 19: 4 root slots, 5 of the generic reader and 10 of the table. A typed table's
    // getRow therefore sits in slot 19 while a typed reader's sits in slot 9, so a table must not
    // be reinterpreted as the reader of the same kind.
    const std::ptrdiff_t first = kFirst + 15;
// The typed tables differ in their row type but share this layout, with slots 19 to 21 for the
// three operations and nothing after them. The macro uses the local variable first, so it works
// only inside this test.
#define TABLE_SLOTS(I) \
    EXPECT_SLOTS(I, first, SLOT(I, getRow), SLOT(I, getNextRow), SLOT(I, findRow))
    TABLE_SLOTS(IZelOffersTable);
    TABLE_SLOTS(IZelAccountsTable);
    TABLE_SLOTS(IZelOrdersTable);
    TABLE_SLOTS(IZelTradesTable);
    TABLE_SLOTS(IZelClosedTradesTable);
    TABLE_SLOTS(IZelMessagesTable);
    TABLE_SLOTS(IZelSummaryTable);
#undef TABLE_SLOTS

    using L = IZelTableListener;
    // The library calls these on objects that the host implements, as with the session listeners.
    // The three row callbacks come first, then the status change, then the row-by-row visit, in
    // slots 4 to 8.
    EXPECT_SLOTS(L, kFirst, SLOT(L, onAdded), SLOT(L, onChanged), SLOT(L, onDeleted),
                 SLOT(L, onStatusChanged), SLOT(L, onEachRow));
    EXPECT_SLOTS(IZelTableManager, kFirst, SLOT(IZelTableManager, getTable),
                 SLOT(IZelTableManager, getDetailedTable));
    EXPECT_SLOTS(IZelTableColumn, kFirst, SLOT(IZelTableColumn, getID),
                 SLOT(IZelTableColumn, getType));
    EXPECT_SLOTS(IZelTableColumnCollection, kFirst, SLOT(IZelTableColumnCollection, size),
                 SLOT(IZelTableColumnCollection, get), SLOT(IZelTableColumnCollection, find));

    // The cursor of getNextRow: two 32-bit numbers and a pointer, all zero at the start.
    static_assert(std::is_standard_layout_v<IZelTableIterator>);
    // Eight bytes for the two numbers plus one pointer, 16 in total on a 64-bit platform. The
    // caller allocates this struct itself, so an added field would let the library write past the
    // end of an older caller's object.
    static_assert(sizeof(IZelTableIterator) == 8 + sizeof(void*));
    // A const object without an initializer compiles only when the type sets up its own members. A
    // caller can thus declare an iterator and pass it on without clearing it first.
    const IZelTableIterator start;
    EXPECT_EQ(start.cell_index, 0u);
    EXPECT_EQ(start.slot, 0u);
    EXPECT_EQ(start.item, nullptr);
}
