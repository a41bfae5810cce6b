#pragma once

#include "tables/AccountRow.h"
#include "tables/OfferRow.h"
#include "tables/SummariesRow.h"
#include "tables/Trade.h"
#include "tables/calc/CalcRules.h"
#include "tables/calc/CalculationTables.h"

namespace velqor2 {

// What the trades of one price tick change in their accounts and summary rows, gathered while the
// offer's instrument recalculates its trades and applied once when that ends, so that a tick over
// many trades updates each account and summary row once instead of once per trade.
//
// A tick gathers only while nobody can see the rows between two trades: no listener of the
// trades, orders, accounts or summary changed events (the chain would call them between the
// trades), and no kit handler on the calculate event of the account or summary row (checked per
// row; such a row is updated per trade as usual). A trades or orders listener connected from
// another thread while the tick runs settles it (settle) before it is first called. What the application sees afterwards is what one
// update per trade leaves: the same values (the deltas are summed in another order, so a sum may
// differ in its last bits) and the same change flags (those of the last trade's update).
//
// While it lives, it is the tick of the context (CalculationContext::tick), with offer as the
// context's tick offer (the offer row of the tables whose change is recalculated, or null); its
// end applies what was gathered and gives the context back its previous tick.
//
// Threads: one tick on the thread that writes the tables; the rows are lent under the context's
// span. Scoped.
class TickTotals {
public:
    // Decides whether the tick gathers (see above).
    TickTotals(const CalculationContext& context, const OfferRow* offer) noexcept;
    ~TickTotals();
    TickTotals(const TickTotals&) = delete;
    TickTotals& operator=(const TickTotals&) = delete;

    // What add took of a trade.
    enum Taken : unsigned { TookNothing = 0, TookAccount = 1, TookSummary = 2 };

    // A trade of the tick was recalculated: its gross profit went from oldGross to newGross at
    // the close price close; ofTickOffer says that its OfferID is the tick offer's. Gathers its
    // account's part and its summary row's part where it can and says which it took; the caller
    // updates the other rows itself (not gathering, a row with kit handlers, more accounts than
    // a tick keeps, a trade of another offer). A row that does not exist is taken (nothing to
    // update).
    unsigned add(const Trade& trade, bool buy, bool ofTickOffer, double oldGross, double newGross,
                 double close) {
        if (!m_gathering) {
            return TookNothing;
        }
        const double change = newGross - oldGross;
        unsigned taken = TookNothing;
        if (m_accountCount != 0 && m_accounts[m_lastAccount].row->record()->AccountID == trade.AccountID) {
            AccountPart& part = m_accounts[m_lastAccount];
            part.total += change;
            part.last = change;
            taken |= TookAccount;
        } else if (addAccount(trade, change)) {
            taken |= TookAccount;
        }
        if (ofTickOffer && m_summaryState == SummaryKept) {
            addToSummary(buy, change, close, trade);
            taken |= TookSummary;
        } else if (ofTickOffer && addSummary(trade, buy, change, close)) {
            taken |= TookSummary;
        }
        return taken;
    }
    // A listener is about to hear of a row of the tick (it was connected while the tick ran):
    // what was gathered is applied now, and the rest of the tick updates its rows per trade.
    void settle() {
        if (m_gathering) {
            m_gathering = false;
            apply();
        }
    }

    // Applies what was gathered, once; the changed events of the accounts and summary rows fire
    // (once each).
    void apply();

private:
    struct AccountPart {
        AccountRow* row = nullptr;
        double total = 0;  // sum of (new - old) of its trades
        double last = 0;   // new - old of the last one
    };
    // One side (buy or sell) of a summary row.
    struct SidePart {
        bool touched = false;
        double total = 0;
        double last = 0;
        int closes = 0;          // close prices written
        double closeBefore = 0;  // the close price before the last one written
        double close = 0;        // the last one
    };
    struct SummaryPart {
        SummariesRow* row = nullptr;
        SidePart buy;
        SidePart sell;
        bool lastBuy = false;
        double commission = 0, rollover = 0;  // of the last trade
        int trades = 0;
        double previousCommission = 0, previousRollover = 0;  // of the trade before it
    };

    bool addAccount(const Trade& trade, double change);
    bool addSummary(const Trade& trade, bool buy, double change, double close);
    void addToSummary(bool buy, double change, double close, const Trade& trade) noexcept {
        SummaryPart& part = m_summary;
        SidePart& side = buy ? part.buy : part.sell;
        side.closeBefore = side.closes == 0 ? side.closeBefore : side.close;
        side.close = close;
        ++side.closes;
        side.touched = true;
        side.total += change;
        side.last = change;
        part.lastBuy = buy;
        part.previousCommission = part.commission;
        part.previousRollover = part.rollover;
        part.commission = calc::read(trade.Commission);
        part.rollover = calc::read(trade.RolloverInterest);
        ++part.trades;
    }

    // A tick's trades are of one offer (one summary row) and, mostly, of a few accounts: the
    // parts are kept in place, and a row beyond them is updated per trade.
    static constexpr int kAccounts = 8;
    // Whether the summary row of the tick offer was looked for: not yet, kept (gathered), or
    // updated per trade (absent rows included: nothing to gather).
    enum SummaryState { SummaryUnknown, SummaryKept, SummaryDirect, SummaryAbsent };

    const CalculationContext& m_context;
    const OfferRow* const m_previousOffer;
    TickTotals* const m_previousTick;
    bool m_gathering = false;
    bool m_applied = false;
    int m_accountCount = 0;
    int m_lastAccount = 0;
    SummaryState m_summaryState = SummaryUnknown;
    AccountPart m_accounts[kAccounts];
    SummaryPart m_summary;
};

}  // namespace velqor2
