#pragma once

#include <string>

#include "kwire/AThread.h"
#include "session/base/RefPtr.h"

class IUserSession;
class LoginData;
class ServerCommunicator;

// The login thread of a session: creates the trade user session, checks the server's station
// descriptor and minimum API version, chooses the trading session (asking the application
// through status TradingSessionRequested when there is a choice or a PIN is needed), logs in and
// hands the open user session to the communicator (onSessionOpened). Every way a login can fail
// ends in the communicator's onLoginFailed with a text and status Disconnected, on this thread.
//
// Lifetime: owned by the communicator, which joins the thread before it destroys the job. A job
// whose own thread replaces it (a new login from inside one of its callbacks) is told to delete
// itself when its thread ends (deleteWhenDone): nothing of it is destroyed while its callback
// is on the stack.
class LoginJob : public threading::AThread {
public:
    // Takes a reference to data. communicator is not counted and outlives the job.
    LoginJob(LoginData* data, ServerCommunicator* communicator);
    // Joins the thread (except on the thread itself) and releases the login data.
    ~LoginJob() override;

    // Starts the thread; false when it could not start.
    bool run();
    // The thread body.
    void run(void* arg) override;

    // Only on the job's own thread: the job deletes itself when its thread ends.
    void deleteWhenDone();

    // Whether a server that requires serverVersion accepts a library of ownVersion: the part of
    // ownVersion after its first '.' and serverVersion are each read as three decimal numbers
    // separated by '.' (a missing or unreadable number, and all that follow it, read as 0), and
    // compared major, minor, patch; true when the server's is not above the library's.
    static bool checkValidVersion(const char* serverVersion, const char* ownVersion);

    // The failure text of the exception being handled (call only inside a catch block): the
    // text of a GenericException or a standard exception, else the catalog's text of an
    // unexpected error. Login threads end every exception as a failed login with it.
    static std::string currentFailureText();

private:
    void login();
    // Ends the login as failed with text: frees the user session when it was not handed over,
    // then reports through the communicator.
    void fail(IUserSession* session, bool handedOver, const std::string& text);

    RefPtr<LoginData> m_data;
    ServerCommunicator* const m_communicator;
    bool m_deleteWhenDone = false;  // written and read on the job's own thread only
};
