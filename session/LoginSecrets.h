#pragma once

#include <mutex>
#include <string>
#include <vector>

// The secrets of the login under way or established (its password, its PIN, the session id the
// server gave it), kept for one purpose: no failure text handed to a listener carries them,
// whatever the server quoted back. Each is replaced by "***" (redact). The copies are wiped from
// memory when the login ends (clear) and when the object goes.
//
// Threads: every operation may be called from any thread (the login thread adds, the delivery
// threads redact, the thread that ends the login clears).
class LoginSecrets {
public:
    LoginSecrets() = default;
    ~LoginSecrets();
    LoginSecrets(const LoginSecrets&) = delete;
    LoginSecrets& operator=(const LoginSecrets&) = delete;

    // Keeps a copy of secret; null and empty texts are ignored.
    void add(const char* secret);
    // text (null as empty) with every secret kept replaced by "***", the longest first.
    std::string redact(const char* text) const;
    // Wipes and forgets every secret kept.
    void clear();

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_secrets;  // longest first
};
