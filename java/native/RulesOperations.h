/*
 * These lists generate one piece of code per operation name: each macro takes another macro as X
 * and applies it to every name in the list. Since X is a parameter, a user passes its own macro
 * and nothing has to be defined or undefined globally. An entry is only a bare token, so the
 * expanding macro decides whether it is pasted into a function name or a method call. A name must
 * therefore match both the Java native and the library method built from it.
 */
#pragma once

// Operations of the permission checker and the trading settings, in declaration order; the
// natives of their Java classes are expanded from these lists.

#define OSTRIX2_PERMISSIONS_BY_INSTRUMENT(X) \
    X(CreateMarketOpenOrder)                 \
    X(ChangeMarketOpenOrder)                 \
    X(DeleteMarketOpenOrder)                 \
    X(CreateMarketCloseOrder)                \
    X(ChangeMarketCloseOrder)                \
    X(DeleteMarketCloseOrder)                \
    X(CreateEntryOrder)                      \
    X(ChangeEntryOrder)                      \
    X(DeleteEntryOrder)                      \
    X(CreateStopLimitOrder)                  \
    X(ChangeStopLimitOrder)                  \
    X(DeleteStopLimitOrder)                  \
    X(RequestQuote)                          \
    X(AcceptQuote)                           \
    X(DeleteQuote)                           \
    X(CreateOCO)                             \
    X(CreateOTO)                             \
    X(JoinToNewContingencyGroup)             \
    X(JoinToExistingContingencyGroup)        \
    X(RemoveFromContingencyGroup)            \
    X(ChangeOfferSubscription)               \
    X(CreateNetCloseOrder)                   \
    X(ChangeNetCloseOrder)                   \
    X(DeleteNetCloseOrder)                   \
    X(CreateNetStopLimitOrder)               \
    X(ChangeNetStopLimitOrder)               \
    X(DeleteNetStopLimitOrder)

// Two trailing kinds times the same four order kinds give eight entries; a new order kind needs
// one line in each half.
#define OSTRIX2_TRAILING_PERMISSIONS(X) \
    X(DynamicTrailingForStop)           \
    X(DynamicTrailingForLimit)          \
    X(DynamicTrailingForEntryStop)      \
    X(DynamicTrailingForEntryLimit)     \
    X(FluctuateTrailingForStop)         \
    X(FluctuateTrailingForLimit)        \
    X(FluctuateTrailingForEntryStop)    \
    X(FluctuateTrailingForEntryLimit)

// Kept apart from the other settings so that these six can be expanded with a signature of their
// own.
#define OSTRIX2_CONDITIONAL_DISTANCES(X) \
    X(StopForTrade)                      \
    X(LimitForTrade)                     \
    X(StopForEntryOrder)                 \
    X(LimitForEntryOrder)                \
    X(EntryStop)                         \
    X(EntryLimit)

// The last entry carries no backslash; one appended below it needs the backslash added here.
#define OSTRIX2_QUANTITY_SETTINGS(X) \
    X(MinQuantity)                   \
    X(MaxQuantity)                   \
    X(BaseUnitSize)

// Four minimums, then four maximums, over the same four order kinds in the same order.
#define OSTRIX2_TRAILING_STEP_SETTINGS(X) \
    X(MinTrailingStepForStop)             \
    X(MinTrailingStepForLimit)            \
    X(MinTrailingStepForEntryStop)        \
    X(MinTrailingStepForEntryLimit)       \
    X(MaxTrailingStepForStop)             \
    X(MaxTrailingStepForLimit)            \
    X(MaxTrailingStepForEntryStop)        \
    X(MaxTrailingStepForEntryLimit)
