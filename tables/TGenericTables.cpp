// Table refresh and status: the refresh requests of a live table and the listener that reads
// their replies into the tables.
#include "tables/TGenericTables.h"

#include <cstdlib>

#include "tables/TablesManager.h"
#include "velqor2/Requests.h"
#include "velqor2/Response.h"

namespace {

// The table a refresh reply of that type fills; -1 for any other type.
int tableOfReply(ZelResponseType type) noexcept {
    switch (type) {
        case AccountsRefresh: return Accounts;
        case OffersRefresh: return Offers;
        case OrdersRefresh: return Orders;
        case TradesRefresh: return Trades;
        case ClosedTradesRefresh: return ClosedTrades;
        case MessagesRefresh: return Messages;
        default: return -1;
    }
}

constexpr int kAccountKindWithoutOrders = 38;

}  // namespace

// Status 1, then one request (orders: one per account) sent with a listener waiting for its
// reply. Ends in status 3 at once when nothing could be sent: no request factory (the session is
// not connected), no request, no account to ask orders for. A detached table, or a manager
// without a session, does nothing. The summary table has no refresh of its own.
template <class ITable, class IRow, ZelTable N>
void TGenericTables<ITable, IRow, N>::refresh() {
    if constexpr (N == Summary) {
        return;
    } else {
        try {
            {
                auto manager = m_manager.use();
                if (!manager || !manager->useSession()) {
                    return;
                }
            }
            setStatus(Refreshing);
            startRefresh();
        } catch (...) {
            // No memory, or a status listener threw: nothing escapes to the caller.
        }
    }
}

template <class ITable, class IRow, ZelTable N>
void TGenericTables<ITable, IRow, N>::startRefresh() {
    RefPtr<IZelRequestFactory> factory;
    RefPtr<AccountsTable> accounts;
    {
        auto manager = m_manager.use();
        if (manager) {
            if (auto session = manager->useSession()) {
                factory = RefPtr<IZelRequestFactory>::adopt(session->getRequestFactory());
            }
            if constexpr (N == Orders) {
                accounts = RefPtr<AccountsTable>::adopt(manager->getAccounts());
            }
        }
    }
    if (!factory) {
        setStatus(Failed);
        return;
    }
    auto outcome = std::make_shared<velqor2::RefreshOutcome>();
    if constexpr (N == Orders) {
        // One request per account; accounts of kind 38 get none.
        const int count = accounts ? accounts->size() : 0;
        int sent = 0;
        for (int i = 0; i < count; ++i) {
            auto row = RefPtr<IZelAccountTableRow>::adopt(accounts->getRow(i));
            if (!row || std::atoi(row->getAccountKind()) == kAccountKindWithoutOrders) {
                continue;
            }
            auto request = RefPtr<IZelRequest>::adopt(
                factory->createRefreshTableRequestByAccount(Orders, row->getAccountID()));
            if (!request || !sendRefresh(request.get(), outcome)) {
                // The listeners of earlier accounts keep waiting; their replies report the
                // failure too.
                outcome->failed.store(true, std::memory_order_release);
                setStatus(Failed);
                return;
            }
            ++sent;
        }
        if (sent == 0) {
            setStatus(Failed);
        }
    } else {
        auto request = RefPtr<IZelRequest>::adopt(factory->createRefreshTableRequest(N));
        if (!request) {
            setStatus(Failed);
            return;
        }
        followTradesStatus(Refreshing);
        if (!sendRefresh(request.get(), outcome)) {
            setStatus(Failed);
            followTradesStatus(Failed);
        }
    }
}

// Subscribes a listener for request's reply, then sends the request, so that the reply cannot
// come first. False when the session went away meanwhile (nothing sent).
template <class ITable, class IRow, ZelTable N>
bool TGenericTables<ITable, IRow, N>::sendRefresh(
    IZelRequest* request, const std::shared_ptr<velqor2::RefreshOutcome>& outcome) {
    auto listener = RefPtr<ResponseListener>::adopt(new ResponseListener(this, outcome));
    listener->pendingRequests.insert(request->getRequestID(), "");
    auto manager = m_manager.use();
    if (!manager) {
        return false;
    }
    auto session = manager->useSession();
    if (!session) {
        return false;
    }
    // From here the session's subscription keeps the listener: it unsubscribes on its reply, and
    // one whose reply never comes goes when the session clears its listeners.
    session->subscribeResponse(listener.get());
    session->sendRequest(request);
    return true;
}

// The summary table takes the trades table's status, after the trades table announced it.
template <class ITable, class IRow, ZelTable N>
void TGenericTables<ITable, IRow, N>::followTradesStatus(ZelTableStatus status) {
    if constexpr (N == Trades) {
        RefPtr<SummaryTable> summary;
        if (auto manager = m_manager.use()) {
            summary = RefPtr<SummaryTable>::adopt(manager->getSummary());
        }
        if (summary) {
            summary->setStatus(status);
        }
    } else {
        (void)status;
    }
}

// The reply of one of this listener's requests: read into the table of the reply's type, then
// status 2 when it was read and no request of the same refresh failed, else 3.
template <class ITable, class IRow, ZelTable N>
void TGenericTables<ITable, IRow, N>::ResponseListener::onRequestCompleted(
    const char* requestID, IZelResponse* response) {
    try {
        if (requestID == nullptr || !pendingRequests.remove(requestID)) {
            return;  // someone else's reply
        }
    } catch (...) {
        return;
    }
    auto self = RefPtr<ResponseListener>::share(this);  // alive until the end, unsubscribed or not
    auto held = RefPtr<IZelResponse>::share(response);
    RefPtr<ITableFiller> filler;
    {
        auto manager = owner->useManager();
        if (!manager) {
            return;  // detached: the session drops its entry when it clears its listeners
        }
        if (auto session = manager->useSession()) {
            filler = RefPtr<ITableFiller>::adopt(session->getTableFiller());
        }
    }
    bool filled = false;
    if (filler && held) {
        const int table = tableOfReply(held->getType());
        try {
            filled = table >= 0 && filler->fillTable(static_cast<ZelTable>(table), held.get());
        } catch (...) {
            filled = false;  // a row listener threw, or no memory: not read completely
        }
    }
    held.reset();
    filler.reset();
    finish(filled);
}

template <class ITable, class IRow, ZelTable N>
void TGenericTables<ITable, IRow, N>::ResponseListener::onRequestFailed(const char* requestID,
                                                                         const char* /*error*/) {
    try {
        if (requestID == nullptr || !pendingRequests.remove(requestID)) {
            return;
        }
    } catch (...) {
        return;
    }
    auto self = RefPtr<ResponseListener>::share(this);
    if (owner->isDetached()) {
        return;
    }
    finish(false);
}

template <class ITable, class IRow, ZelTable N>
void TGenericTables<ITable, IRow, N>::ResponseListener::finish(bool filled) {
    {
        auto manager = owner->useManager();
        if (!manager) {
            return;
        }
        if (auto session = manager->useSession()) {
            session->unsubscribeResponse(this);
        }
    }
    if (!filled) {
        m_outcome->failed.store(true, std::memory_order_release);
    }
    const ZelTableStatus status =
        m_outcome->failed.load(std::memory_order_acquire) ? Failed : Refreshed;
    try {
        owner->setStatus(status);
        owner->followTradesStatus(status);
    } catch (...) {
        // A status listener threw; the status is set all the same.
    }
}

template class TGenericTables<IZelOffersTable, IZelOfferTableRow, Offers>;
template class TGenericTables<IZelAccountsTable, IZelAccountTableRow, Accounts>;
template class TGenericTables<IZelOrdersTable, IZelOrderTableRow, Orders>;
template class TGenericTables<IZelTradesTable, IZelTradeTableRow, Trades>;
template class TGenericTables<IZelClosedTradesTable, IZelClosedTradeTableRow, ClosedTrades>;
template class TGenericTables<IZelMessagesTable, IZelMessageTableRow, Messages>;
template class TGenericTables<IZelSummaryTable, IZelSummaryTableRow, Summary>;
