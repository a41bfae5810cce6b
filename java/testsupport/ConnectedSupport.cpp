// Test support of the Java bridge's end-to-end tests on connected sessions: a scripted server
// that sends the initial messages of a MOX login and answers refresh commands, the embedded
// simulated server, and the live tables of a session. The tables have no Java classes; the tests
// reach their rows through these natives and read them with the bridge's row classes.

#include <jni.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Jni.h"
#include "com_ostrix2_TestSupport.h"
#include "kwire/IFixDefs.h"
#include "kwire/IMessage.h"
#include "kwire/IMessageFactory.h"
#include "kwire/Owned.h"
#include "kwire/server/ScriptedServer.h"
#include "protocol/fix/FixGroupList.h"
#include "simserver/SimulatedServer.h"
#include "tests/desk/DeskFixtures.h"
#include "velqor2.h"

namespace {

using testsupport::handleOf;
using testsupport::objectOf;
using testsupport::text;

std::mutex g_lock;
std::map<std::string, std::shared_ptr<kwire::ScriptedServer>> g_deskServers;
std::shared_ptr<velqor::sim::SimulatedServer> g_simulated;

// A MOX reply to the request of id carrying text.
kwire::OwnedMessage moxReply(const std::string& id, const std::string& reply) {
    kwire::OwnedMessage result(
        kwire::messageFactory()->createMessage("server", IFixDefs::MSGTYPE_VRAXRESPONSE));
    result->setString(IFixDefs::FLDTAG_TESTREQID, id.c_str());
    FixGroupList params(kwire::messageFactory());
    params.addGroup([&reply](IFieldGroup& group) {
        group.setString(IFixDefs::FLDTAG_VRAXPARAMNAME, "MOX");
        group.setString(IFixDefs::FLDTAG_VRAXPARAMVALUE, reply.c_str());
    });
    params.attach(*result, IFixDefs::FLDTAG_VRAXNOPARAM);
    return result;
}

// The initial messages of the desk tests, with the address of the report server added to the
// system properties.
std::map<std::string, std::string> initialMessages() {
    auto texts = desk_test::initialMessages();
    texts["3"] += "TRADER_REPORTS_URL;https://reports.test/statement?id=7;\n";
    return texts;
}

// The live table of a session (one reference), or null without tables.
IZelTable* liveTable(jlong session, jint table) {
    auto* concrete = static_cast<CZelSession*>(objectOf<IZelSession>(session));
    if (concrete == nullptr) {
        return nullptr;
    }
    IZelTableManager* manager = concrete->getTableManager();
    if (manager == nullptr) {
        return nullptr;
    }
    IZelTable* result = manager->getTable(static_cast<ZelTable>(table));
    manager->release();
    return result;
}

template <class Table, class Row>
IZelRow* findIn(IZelTable* table, const char* id) {
    Row* row = nullptr;
    return static_cast<Table*>(table)->findRow(id, row) ? row : nullptr;
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_ostrix2_TestSupport_registerDeskServer(JNIEnv* env, jclass,
                                                                       jstring url) {
    const std::string address = text(env, url);
    auto scripted = kwire::ScriptedServer::create(address);
    scripted->setMinimumApiVersion("1.0.0");
    scripted->addTradingSession(TradingSessionDesc("VRAX", "D1", "Demo", "demo", false));
    kwire::LoginAnswer answer;
    answer.sessionParameters = {{"TransportProvider", "MOX"}};
    answer.userKind = 20;  // a trader, whose permissions come from the properties and defaults
    for (const auto& [command, message] : initialMessages()) {
        answer.initMessages.emplace_back(command, message);
    }
    scripted->setLoginAnswer(answer);
    // Commands after the login (refreshes) are answered with the text the login carried.
    scripted->setMessageHandler([](kwire::ScriptedConnection& connection, const IMessage& request) {
        const char* command = request.getString(IFixDefs::FLDTAG_VRAXCOMMANDID);
        const char* id = request.getString(IFixDefs::FLDTAG_TESTREQID);
        if (command == nullptr || id == nullptr) {
            return;
        }
        const auto texts = initialMessages();
        const auto found = texts.find(command);
        connection.push(*moxReply(id, found != texts.end() ? found->second : "0;\n"));
    });
    std::lock_guard<std::mutex> lock(g_lock);
    g_deskServers[address] = scripted;
}

JNIEXPORT void JNICALL Java_com_ostrix2_TestSupport_unregisterDeskServer(JNIEnv* env, jclass,
                                                                         jstring url) {
    const std::string address = text(env, url);
    kwire::unregisterServer(address);
    std::lock_guard<std::mutex> lock(g_lock);
    g_deskServers.erase(address);
}

JNIEXPORT jstring JNICALL Java_com_ostrix2_TestSupport_startSimulatedServer(JNIEnv* env, jclass) {
    velqor::sim::SimulatorSettings settings;
    settings.priceInterval = std::chrono::milliseconds(0);  // prices move on publishPrices only
    auto server = velqor::sim::SimulatedServer::create(settings);
    std::lock_guard<std::mutex> lock(g_lock);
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

JNIEXPORT void JNICALL Java_com_ostrix2_TestSupport_stopSimulatedServer(JNIEnv*, jclass) {
    std::shared_ptr<velqor::sim::SimulatedServer> server;
    {
        std::lock_guard<std::mutex> lock(g_lock);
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
    const std::string key = text(env, id);
    IZelRow* row = nullptr;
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
