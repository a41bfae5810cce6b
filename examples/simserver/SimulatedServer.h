#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <stop_token>
#include <thread>

#include "kwire/server/IServer.h"
#include "simserver/Broker.h"
#include "simserver/SimulatorSettings.h"

// The embedded simulated server: a small broker in the process that speaks the MOX protocol over
// libkwire's in-process transport. A client that creates a user session for the server's url
// meets a station with two trading sessions (one needs a PIN), logs in with the credentials of
// the settings, receives the initial messages it asks for with its login's "EXTRA=" list, gets
// MOX replies to its refresh and order commands, and receives pushed table updates: the offers
// at the rate of the settings, and the rows every order command changes. What the book does not
// serve (order groups, pegged and trailing orders, batches, see Broker::execute) is refused with
// a reject that says so, and its system properties tell the client's permission checker so.
//
//     auto server = velqor::sim::SimulatedServer::create();   // registered for settings().url
//     server->start();                                         // the price thread
//     ... clients connect to server->settings().url ...
//     server->unregister();                                    // the registry lets it go
//     server.reset();                                          // stops and joins the thread
//
// Threads: the kwire operations run on the clients' threads and may run at once; the book
// (Broker) has its own lock, and pushes happen under one publishing lock so that every client
// sees the book's changes in the order they were made. Price updates come from the server's own
// thread, which stop() and the destructor end and join: once either has returned, the server
// pushes nothing more on its own. Client sessions that outlive the server still get answers to
// what they send.
namespace velqor::sim {

class SimulatedSession;

class SimulatedServer : public kwire::IServer {
public:
    // A new server, registered for settings.url (replacing an earlier registration there). The
    // price thread is not started.
    static std::shared_ptr<SimulatedServer> create(SimulatorSettings settings = SimulatorSettings());

    explicit SimulatedServer(SimulatorSettings settings);
    ~SimulatedServer() override;

    SimulatedServer(const SimulatedServer&) = delete;
    SimulatedServer& operator=(const SimulatedServer&) = delete;

    const SimulatorSettings& settings() const noexcept;
    Broker& broker() noexcept;

    // Starts the price thread, which calls publishPrices every priceInterval; does nothing when
    // it runs already or the interval is zero.
    void start();
    // Stops the price thread and waits for it; does nothing when it does not run.
    void stop();
    bool isRunning() const;

    // One price step now: the new offers (and the orders they filled) pushed to every client that
    // is logged in. Any thread.
    void publishPrices();
    // Price steps published so far (by the thread and by publishPrices).
    uint64_t publishedSteps() const;
    // Clients logged in and not closed.
    std::size_t clientCount() const;

    // Takes the server's registration for its url away (the registry's reference goes).
    void unregister();

    // kwire::IServer
    std::shared_ptr<kwire::IServerSession> connect(
        const kwire::ConnectRequest& request,
        const std::shared_ptr<kwire::IClientLink>& link) override;

private:
    friend class SimulatedSession;
    struct Core;
    void run(std::stop_token stop);

    std::shared_ptr<Core> m_core;
    // Each price thread has its own stop request, so that a start racing a stop never revives
    // the thread being stopped.
    mutable std::mutex m_threadMutex;
    std::jthread m_thread;
    std::mutex m_sleepMutex;
    std::condition_variable_any m_wake;
};

}  // namespace velqor::sim
