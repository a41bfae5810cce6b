#pragma once

#include <mutex>
#include <string>

#include "session/base/RefPtr.h"
#include "velqor2/AddRef.h"
#include "velqor2/Listeners.h"

class InstrumentsTable;
class TablesManager;

// Applies the instrument lines of every server push to the instruments table of the login's
// table manager before the application's listeners see the push, so that they read instruments
// as the push leaves them. Subscribed by the communicator after the listeners put first (the
// table manager's, the server-time listener) and before the application's.
//
// A push carries instrument lines when one of its lines has the tag "INSTRMT" (the line starts
// with "INSTRMT;"). The lines from the first such line to the end of the text are handed,
// together with the table manager's instruments table and the server's unchanged-field marker,
// to the instrument applier, which the MOX update processing installs (setInstrumentApplier);
// without an applier, a table manager or instrument lines, a push changes nothing. The response
// text is never written to: it is lent to every listener.
//
// Threads: onTablesUpdates runs on the delivering threads; the setters on the login and
// messaging threads that build and tear down a login. Each may run at any time.
class PreEventResponseListener final : public TThreadSafeAddRefImpl<IZelResponseListener> {
public:
    // Reads instrumentLines (the push's text from its first instrument line on, lent for the
    // call) into instruments (lent), taking marker for a field that keeps its value.
    using InstrumentApplier = void (*)(InstrumentsTable* instruments, const char* instrumentLines,
                                       const char* marker);

    PreEventResponseListener();

    void onRequestCompleted(const char* requestID, IZelResponse* response) override;
    void onRequestFailed(const char* requestID, const char* error) override;
    void onTablesUpdates(IZelResponse* data) override;

    // The table manager of the login (a reference is kept; null lets it go).
    void setTablesManager(TablesManager* manager);
    // The server's unchanged-field marker (copied; null stores "!=", the marker servers use
    // unless their properties name another).
    void setNothingFieldValue(const char* marker);

    // The process-wide applier of instrument lines (null removes it). Installed once by the
    // code that parses them.
    static void setInstrumentApplier(InstrumentApplier applier);

    // The part of text from its first line tagged "INSTRMT" on; null when no line is.
    static const char* findInstrumentLines(const char* text);

private:
    ~PreEventResponseListener() override;

    std::mutex m_lock;  // guards both fields
    RefPtr<TablesManager> m_tablesManager;
    std::string m_marker;
};
