#pragma once

#include "velqor2/AddRef.h"
#include "velqor2/Enums.h"

class IZelRequest;
class IZelRequestFactory;
class IZelResponse;
class IZelResponseListener;
class IZelResponseReaderFactory;
class ITableFiller;

// What the live tables need of the session they belong to: requests for a table refresh, the
// response-listener list, and a way to read a refresh reply into a table. The session implements
// it (its IZelSession operations of the same names serve as they are) and hands itself to the
// table manager with TablesManager::setSession once the trade desk is built; it clears that link
// (setSession(nullptr)) when it closes and when it is destroyed.
//
// The tables call these operations from the application's thread (refresh) and from the threads
// that deliver replies, never while an application callback runs, and only for short calls:
// setSession(nullptr) waits for calls in progress on other threads. So the session must not call
// setSession(nullptr) while it holds a lock that these operations take.
class ITablesSession {
public:
    virtual ~ITablesSession() = default;

    // The request factory with a reference added while requests can be made (session statuses 3
    // and 7), else null.
    virtual IZelRequestFactory* getRequestFactory() = 0;
    // Adds listener (a reference) at the end of the response listeners; a refresh subscribes its
    // listener before it sends the request.
    virtual void subscribeResponse(IZelResponseListener* listener) = 0;
    // Adds listener (a reference) at the front of the response listeners, so that it sees every
    // reply and every server update before any other listener (the table manager's updates
    // listener).
    virtual void subscribeResponseFirst(IZelResponseListener* listener) = 0;
    // Removes one subscription of listener and releases its reference; nothing when none.
    virtual void unsubscribeResponse(IZelResponseListener* listener) = 0;
    // Sends request (lent; the caller releases it); ignored outside session status 3.
    virtual void sendRequest(IZelRequest* request) = 0;
    // What reads refresh replies into the tables (the session's response-reader factory), with
    // a reference added; null unless the session is connected (status 3).
    virtual ITableFiller* getTableFiller() = 0;
    // The response-reader factory with a reference added while the session is connected (status
    // 3), else null: server updates are applied to the tables only then. A session without one
    // (the default) applies no update.
    virtual IZelResponseReaderFactory* getResponseReaderFactory() { return nullptr; }
    // Stores the server time of an applied server update (an OLE date, never 0).
    virtual void setServerTime(double /*serverTime*/) {}
    // Whether the session is closing or closed (logging out, lost, disconnected): it then waits
    // for the deliveries in progress to end, and a delivery waiting for the tables gives up.
    virtual bool isClosing() { return false; }
};

// Reads the rows of a table's refresh reply into the table manager's table, keyed by each row's
// id (the row map's insert_or_update): new rows are added, known rows replaced, rows the reply
// omits stay. Runs on the thread that delivers the reply; the table's row events fire there.
class ITableFiller : public IAddRef {
public:
    // True when the reply was read into the table (an empty reply included); false when it was
    // not (no table manager or no such table, a reply that could not be read).
    virtual bool fillTable(ZelTable table, IZelResponse* response) = 0;
};
