// Test support of the Java bridge's end-to-end tests on connected sessions: the embedded
// simulated server and the live tables of a session. The tables have no Java classes; the tests
// reach their rows through these natives and read them with the bridge's row classes.

#include <jni.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "Jni.h"
#include "com_ostrix2_TestSupport.h"
#include "simserver/SimulatedServer.h"
#include "velqor2.h"

namespace {

using testsupport::handleOf;
using testsupport::objectOf;
using testsupport::text;

// Guards g_simulated. Publishing, listing trades and stopping take the pointer out under the lock
// and call the server after releasing it, so a long server call does not hold up the other
// natives.
std::mutex g_lock;
// Shared ownership lets a native go on with its own copy of the pointer while another thread stops
// or replaces the server; the object lives until the last copy is gone.
std::shared_ptr<velqor::sim::SimulatedServer> g_simulated;

// The live table of a session (one reference), or null without tables.
IZelTable* liveTable(jlong session, jint table) {
    // The downcast is unchecked, so the handle must come from a CZelSession. A handle of 0 gives
    // null here and is caught below.
    auto* concrete = static_cast<CZelSession*>(objectOf<IZelSession>(session));
    if (concrete == nullptr) {
        return nullptr;
    }
    IZelTableManager* manager = concrete->getTableManager();
    if (manager == nullptr) {
        return nullptr;
    }
    IZelTable* result = manager->getTable(static_cast<ZelTable>(table));
    // The manager's reference is given back here on the found and the not found path alike; the
    // table's own reference is left to the caller.
    manager->release();
    return result;
}

// Table must be the interface that belongs to the table passed in, as the cast is not checked. The
// found row is converted to its IZelRow base, the type the Java side's row handles stand for.
template <class Table, class Row>
IZelRow* findIn(IZelTable* table, const char* id) {
    Row* row = nullptr;
    return static_cast<Table*>(table)->findRow(id, row) ? row : nullptr;
}

}  // namespace

extern "C" {

JNIEXPORT jstring JNICALL Java_com_ostrix2_TestSupport_startSimulatedServer(JNIEnv* env, jclass) {
    velqor::sim::SimulatorSettings settings;
    settings.priceInterval = std::chrono::milliseconds(0);  // prices move on publishPrices only
    auto server = velqor::sim::SimulatedServer::create(settings);
    std::lock_guard<std::mutex> lock(g_lock);
    // The local pointer still holds the server after this, so the URL is read from the server made
    // by this call.
    g_simulated = server;
    return env->NewStringUTF(server->settings().url.c_str());
}

JNIEXPORT void JNICALL Java_com_ostrix2_TestSupport_publishPrices(JNIEnv*, jclass) {
    std::shared_ptr<velqor::sim::SimulatedServer> server;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        server = g_simulated;
    }
    if (server != nullptr) {
        server->publishPrices();
    }
}

// Trades go out as raw bytes, since NewStringUTF would read them as modified UTF-8. Null means
// that no server is running.
JNIEXPORT jbyteArray JNICALL Java_com_ostrix2_TestSupport_simulatedTrades(JNIEnv* env, jclass) {
    std::shared_ptr<velqor::sim::SimulatedServer> server;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        server = g_simulated;
    }
    return server == nullptr ? nullptr : testsupport::bytesOf(env, server->broker().trades());
}

JNIEXPORT void JNICALL Java_com_ostrix2_TestSupport_stopSimulatedServer(JNIEnv*, jclass) {
    std::shared_ptr<velqor::sim::SimulatedServer> server;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        // The swap empties g_simulated in the same step as it takes the server, so of two
        // concurrent stops one unregisters it and the other finds null.
        server.swap(g_simulated);
    }
    if (server != nullptr) {
        server->unregister();
    }
}

JNIEXPORT void JNICALL Java_com_ostrix2_TestSupport_useTableManager(JNIEnv*, jclass, jlong session,
                                                                    jint mode) {
    static_cast<CZelSession*>(objectOf<IZelSession>(session))
        ->useTableManager(static_cast<ZelTableManagerMode>(mode));
}

JNIEXPORT jint JNICALL Java_com_ostrix2_TestSupport_liveTableSize(JNIEnv*, jclass, jlong session,
                                                                  jint table) {
    IZelTable* live = liveTable(session, table);
    if (live == nullptr) {
        // -1 sets a session without tables apart from an empty table, which answers 0.
        return -1;
    }
    const int size = live->size();
    live->release();
    return size;
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_TestSupport_liveRow(JNIEnv* env, jclass, jlong session,
                                                             jint table, jstring id) {
    IZelTable* live = liveTable(session, table);
    if (live == nullptr) {
        return 0;
    }
    // The string must stay alive through the search, because findRow gets a pointer into it.
    const std::string key = text(env, id);
    IZelRow* row = nullptr;
    // Each case pairs a table interface with its own row interface. A table number without a case,
    // such as Messages, leaves row null, so Java gets 0, the same answer as for an unknown id.
    switch (table) {
        case Offers: row = findIn<IZelOffersTable, IZelOfferTableRow>(live, key.c_str()); break;
        case Accounts: row = findIn<IZelAccountsTable, IZelAccountTableRow>(live, key.c_str()); break;
        case Orders: row = findIn<IZelOrdersTable, IZelOrderTableRow>(live, key.c_str()); break;
        case Trades: row = findIn<IZelTradesTable, IZelTradeTableRow>(live, key.c_str()); break;
        case ClosedTrades:
            row = findIn<IZelClosedTradesTable, IZelClosedTradeTableRow>(live, key.c_str());
            break;
        default: break;
    }
    live->release();
    return handleOf(row);
}

}  // extern "C"
