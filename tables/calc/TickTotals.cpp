/*
 * Gathers the profit changes that one offer's tick brings to accounts and to the summary row, and
 * applies them as totals instead of trade by trade. The constructor enters the object into the
 * calculation context; addAccount and addSummary collect changes and return false for one they did
 * not take. apply fires the rows' calculate events with the totals and then sets the change flags,
 * at the latest from the destructor. The rows are lent, so apply must run while the context's span
 * lasts.
 */
#include "tables/calc/TickTotals.h"

#include "tables/TGenericTables.h"
#include "tables/calc/CalcRules.h"
#include "tables/calc/TableAccess.h"

namespace velqor2 {

using calc::read;

namespace {

template <class Table>
bool unheard(const RefPtr<Table>& table) noexcept {
    // A missing table has no listeners, so it does not stand in the way of gathering.
    return !table || table->receiver().changed.connectionCount() == 0;
}

// Whether row's calculate event calls its table's calculation and nothing else.
template <class Row, class Table>
bool onlyBound(Row* row, const RefPtr<Table>& table) noexcept {
    // Other connections to the event would receive one total in place of each trade's change, so
    // such a row is not gathered.
    auto* event = row->calculateEvent();
    return event != nullptr && event->isBoundTo(&table->receiver().calculator) &&
           event->connectionCount() == 0;
}

}  // namespace

// Saves the context's previous offer and tick so that the destructor can put them back; nested
// objects must therefore end in reverse order. Gathering needs both target tables and no listener
// on the four changed events.
TickTotals::TickTotals(const CalculationContext& context, const OfferRow* offer) noexcept
    : m_context(context), m_previousOffer(context.tickOffer), m_previousTick(context.tick) {
    const CalculationTables& tables = context.tables;
    m_gathering = tables.accounts && tables.summary && unheard(tables.trades) &&
                  unheard(tables.orders) && unheard(tables.accounts) && unheard(tables.summary);
    context.tickOffer = offer;
    context.tick = this;
}

// The context is restored before apply, so calculations run by the fired events no longer find
// this object there. An exception must not leave a destructor, as that would end the program.
TickTotals::~TickTotals() {
    m_context.tickOffer = m_previousOffer;
    m_context.tick = m_previousTick;
    try {
        apply();
    } catch (...) {
        // A listener subscribed from another thread meanwhile threw: the rows are updated.
    }
}

bool TickTotals::addAccount(const Trade& trade, double change) {
    for (int i = 0; i < m_accountCount; ++i) {
        AccountPart& part = m_accounts[i];
        if (part.row->record()->AccountID == trade.AccountID) {
            part.total += change;
            part.last = change;
            m_lastAccount = i;
            return true;
        }
    }
    AccountRow* row = calc::lendFrom(m_context.span, m_context.tables.accounts,
                                     trade.AccountID.c_str(), m_context.accountHint);
    if (row == nullptr) {
        return true;  // no account: nothing to update
    }
    // A full array turns away new accounts only; those already in it go on gathering in the loop
    // above.
    if (m_accountCount == kAccounts || !onlyBound(row, m_context.tables.accounts)) {
        return false;
    }
    m_lastAccount = m_accountCount;
    m_accounts[m_accountCount++] = AccountPart{row, change, change};
    return true;
}

// The outcome for the first trade is kept in m_summaryState and OfferID is not compared again, so
// the trades given to one object must share their offer.
bool TickTotals::addSummary(const Trade& trade, bool buy, double change, double close) {
    if (m_summaryState == SummaryDirect) {
        return false;
    }
    if (m_summaryState == SummaryAbsent) {
        return true;  // no summary row: nothing to update
    }
    SummariesRow* row = calc::lendFrom(m_context.span, m_context.tables.summary,
                                       trade.OfferID.c_str(), m_context.summaryHint);
    if (row == nullptr) {
        m_summaryState = SummaryAbsent;
        return true;
    }
    if (!onlyBound(row, m_context.tables.summary)) {
        m_summaryState = SummaryDirect;
        return false;
    }
    // Starts from an empty part: a call made while the state is already SummaryKept would drop the
    // changes gathered so far.
    m_summary = SummaryPart{};
    m_summary.row = row;
    // The close prices before the tick, for the flags of the first ones it writes. A buy trade
    // closes at the bid, the sell side's close price (SellClose); a sell trade at the ask
    // (BuyClose): the buy part keeps the SellClose its trades write.
    m_summary.buy.closeBefore = read(row->record()->SellClose);
    m_summary.sell.closeBefore = read(row->record()->BuyClose);
    m_summaryState = SummaryKept;
    addToSummary(buy, change, close, trade);
    return true;
}

void TickTotals::apply() {
    // The destructor calls this again after an explicit call; without the guard the totals would
    // be added twice.
    if (m_applied) {
        return;
    }
    m_applied = true;
    for (int i = 0; i < m_accountCount; ++i) {
        const AccountPart& part = m_accounts[i];
        Account& record = *part.row->record();
        part.row->calculateEvent()->fire(true, 0, part.total, part.row);
        // The flags as the last trade's update leaves them: changed by its difference.
        const double gross = read(record.GrossPL);
        // Example: changes of +5 and -5 leave the total at 0 and GrossPL at, say, 100. The last
        // change gives before = 100 + 5 = 105, so the column is flagged although the row ends
        // where it began.
        const double before = gross - part.last;
        const double balance = read(record.Balance);
        const double equityBefore = before + balance;
        const double equity = gross + balance;
        const double used = read(record.UsedMargin);
        const double m2m = read(record.M2MEquity);
        const double nonTrade = read(record.NonTradeEquity);
        auto& changes = record.Changes;
        changes.set(AccountColumn::GrossPL, differs(before, gross));
        changes.set(AccountColumn::Equity, differs(equityBefore, equity));
        changes.set(AccountColumn::UsableMargin, differs(equityBefore - used, equity - used));
        changes.set(AccountColumn::DayPL,
                    differs(equityBefore - m2m - nonTrade, equity - m2m - nonTrade));
    }
    if (m_summaryState == SummaryKept) {
        const SummaryPart& part = m_summary;
        Summaries& totals = *part.row->record();
        auto& changes = totals.Changes;
        // Read before the events below, which overwrite NetPL.
        const double netBefore = read(totals.NetPL);
        // Close prices go in before the events, because the summary calculation ends by firing the
        // changed event. A side without closes keeps its stored price.
        if (part.buy.closes != 0) {
            calc::write(totals.SellClose, part.buy.close, changes, SummariesColumn::SellClose);
            changes.set(SummariesColumn::SellClose, differs(part.buy.closeBefore, part.buy.close));
        }
        if (part.sell.closes != 0) {
            calc::write(totals.BuyClose, part.sell.close, changes, SummariesColumn::BuyClose);
            changes.set(SummariesColumn::BuyClose, differs(part.sell.closeBefore, part.sell.close));
        }
        // The other side first: NetPL is that of the last trade's update, with its commission
        // and rollover interest.
        const SidePart& last = part.lastBuy ? part.buy : part.sell;
        const SidePart& other = part.lastBuy ? part.sell : part.buy;
        SummariesCalculateEvent* event = part.row->calculateEvent();
        // With 0 as the old gross, the calculation adds the whole total to the side: 40 stored and
        // a total of 7 give 47. An untouched side fires nothing.
        if (other.touched) {
            event->fire(0, other.total, !part.lastBuy, part.commission, part.rollover, part.row);
        }
        event->fire(0, last.total, part.lastBuy, part.commission, part.rollover, part.row);
        const double buyNet = read(totals.BuyNetPL);
        const double sellNet = read(totals.SellNetPL);
        if (part.buy.touched) {
            changes.set(SummariesColumn::BuyNetPL, differs(buyNet - part.buy.last, buyNet));
        }
        if (part.sell.touched) {
            changes.set(SummariesColumn::SellNetPL, differs(sellNet - part.sell.last, sellNet));
        }
        const double gross = read(totals.GrossPL);
        const double grossBefore = gross - last.last;
        changes.set(SummariesColumn::GrossPL, differs(grossBefore, gross));
        // NetPL as it stood before the last trade. With gross 50, a last change of 5, previous
        // commission 3 and previous rollover 1, it is 45 - 3 + 1 = 43. A single trade has no
        // predecessor, so the stored value serves.
        const double previousNet = part.trades >= 2
                                       ? grossBefore - part.previousCommission + part.previousRollover
                                       : netBefore;
        changes.set(SummariesColumn::NetPL, differs(previousNet, read(totals.NetPL)));
    }
}

}  // namespace velqor2
