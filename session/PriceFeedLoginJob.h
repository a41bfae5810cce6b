#pragma once

#include <atomic>
#include <memory>

#include "kwire/AThread.h"

class IUserSession;
class PriceFeedLoginData;
class ServerCommunicator;

// The login thread of a price-feed session: creates a second user session on the trade
// session's server for the price server, selects the price server as its trading session,
// filters trading data out of it, connects, logs it in with the trade session's credentials and
// hands it to the communicator (onPriceFeedSessionOpened). Every way the login can fail ends in
// the communicator's onPriceFeedLoginFailed with a text, on this thread; nothing escapes the
// thread.
//
// Cancelling: the communicator cancels a job whose price-feed session is no longer wanted (a
// logout, a lost or reconnecting trade session, a newer price-feed login). A cancelled job
// reports nothing: it frees the user session it created and ends. The communicator decides,
// under its own lock, whether a job's result is still wanted (claim), so a cancel and the
// job's report never cross (see claim).
//
// Lifetime: owned by the communicator, which joins the thread before it destroys the job (from
// an application thread), or keeps a job still running until it can. A job whose own thread
// ends its communicator (the session destroyed from inside one of its callbacks) is told to
// delete itself when its thread ends (deleteWhenDone).
class PriceFeedLoginJob : public threading::AThread {
public:
    // Takes over data. communicator is not counted and outlives the job's thread.
    PriceFeedLoginJob(std::unique_ptr<PriceFeedLoginData> data, ServerCommunicator* communicator);
    // Joins the thread (except on the thread itself).
    ~PriceFeedLoginJob() override;

    bool start(void* arg = nullptr) override;
    void join() override;
    // The thread body.
    void run(void* arg) override;

    // cancel gives up a job still running (nothing once it has claimed its result); claim takes
    // the result of a job neither cancelled nor claimed before (true), so that it may be
    // reported. Of the two, on a running job, exactly one takes effect. The communicator claims
    // an opened session, and cancels when it closes the price-feed session, under its listener
    // lock, so that a given-up job never installs its session.
    void cancel();
    bool claim();
    bool isCancelled() const;

    // Only on the job's own thread: the job deletes itself when its thread ends.
    void deleteWhenDone();

private:
    enum State { Running, Cancelled, Claimed };

    void login();
    // Unsubscribes the communicator's listeners from a session this job still owns and frees it.
    void freeSession(IUserSession* session);

    std::unique_ptr<PriceFeedLoginData> m_data;
    ServerCommunicator* const m_communicator;
    std::atomic<State> m_state{Running};
    bool m_deleteWhenDone = false;  // written and read on the job's own thread only
};
