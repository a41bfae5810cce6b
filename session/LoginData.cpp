/*
 * Holds the texts of one login and hands out copies of them, overwriting the two secret ones,
 * password and PIN, instead of just letting them go. The texts that can change are read and
 * written under m_lock; the const ones are fixed at construction, so getUrl and getConnection read
 * them without it.
 */
#include "session/LoginData.h"

#include <string.h>

#include <mutex>

namespace {

std::string textOf(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

}  // namespace

LoginData::LoginData(const char* user, const char* url, const char* password,
                     const char* connection, const char* extra)
    : m_user(textOf(user)),
      m_url(textOf(url)),
      m_password(textOf(password)),
      m_connection(textOf(connection)),
      m_extra(textOf(extra)) {}

LoginData::~LoginData() {
    wipe(m_password);
    wipe(m_pin);
}

void LoginData::getMainData(std::string& user, std::string& url, std::string& password,
                            std::string& connection, std::string& extra) const {
    std::lock_guard<threading::Mutex> lock(m_lock);
    user = m_user;
    url = m_url;
    password = m_password;
    connection = m_connection;
    extra = m_extra;
}

std::string LoginData::getUrl() const { return m_url; }

std::string LoginData::getConnection() const { return m_connection; }

void LoginData::setExtendedData(const char* sessionID, const char* pin) {
    std::lock_guard<threading::Mutex> lock(m_lock);
    m_sessionID = textOf(sessionID);
    // The old PIN is overwritten first, because the assignment below may free its buffer with the
    // characters still in it.
    wipe(m_pin);
    m_pin = textOf(pin);
}

void LoginData::getExtendedData(std::string& sessionID, std::string& pin) const {
    std::lock_guard<threading::Mutex> lock(m_lock);
    sessionID = m_sessionID;
    pin = m_pin;
}

void LoginData::wipePassword() {
    std::lock_guard<threading::Mutex> lock(m_lock);
    wipe(m_password);
}

void LoginData::wipePin() {
    std::lock_guard<threading::Mutex> lock(m_lock);
    wipe(m_pin);
}

void LoginData::wipe(std::string& text) {
    if (!text.empty()) {
        // Has to come before clear: afterwards size() is 0 and nothing would be overwritten.
        explicit_bzero(text.data(), text.size());
    }
    text.clear();
}

std::string LoginData::redact(std::string text, const std::string& secret) {
    if (secret.empty()) {
        return text;
    }
    // The search resumes behind the asterisks just written, so a secret such as "*" cannot match
    // its own replacement forever. With secret "ab", "xabyab" becomes "x***yab", then "x***y***".
    for (std::size_t at = text.find(secret); at != std::string::npos;
         at = text.find(secret, at + 3)) {
        text.replace(at, secret.size(), "***");
    }
    return text;
}
