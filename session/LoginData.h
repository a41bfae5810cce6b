#pragma once

#include <string>

#include "kwire/Mutex.h"
#include "velqor2/AddRef.h"

// The credentials and choices of one login: user, url, password, connection name and the extra
// command text of the login, given when the login starts, and the trading-session id and PIN
// that the application chooses while the login runs (setExtendedData).
//
// The password and the PIN are secrets: the login wipes each from memory (wipePassword,
// wipePin) as soon as the messaging library has it, and the destructor wipes whatever is left.
// Nothing here writes them to any text.
//
// Counted from 1 (CThreadSafeAddRefImpl): the communicator and the login thread each hold one
// reference. Threads: every operation may be called from any thread.
class LoginData : public CThreadSafeAddRefImpl {
public:
    // Null texts are stored as empty texts.
    LoginData(const char* user, const char* url, const char* password, const char* connection,
              const char* extra);
    ~LoginData() override;

    // Copies of the five texts given at construction (the password as far as it is not wiped).
    void getMainData(std::string& user, std::string& url, std::string& password,
                     std::string& connection, std::string& extra) const;
    std::string getUrl() const;
    std::string getConnection() const;

    // The trading-session id and PIN the application chose (null stored as empty).
    void setExtendedData(const char* sessionID, const char* pin);
    void getExtendedData(std::string& sessionID, std::string& pin) const;

    // Overwrite the secret in memory and leave it empty.
    void wipePassword();
    void wipePin();

    // Overwrites the characters of text in a way the compiler keeps, then empties it.
    static void wipe(std::string& text);
    // text with every occurrence of secret replaced by "***" (unchanged for an empty secret):
    // for texts an application sees that a server may have built from a secret.
    static std::string redact(std::string text, const std::string& secret);

private:
    mutable threading::Mutex m_lock;
    const std::string m_user;
    const std::string m_url;
    std::string m_password;
    const std::string m_connection;
    const std::string m_extra;
    std::string m_sessionID;
    std::string m_pin;
};
