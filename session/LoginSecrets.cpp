/*
 * Keeps secret texts in a list sorted by falling length and masks them in failure texts; the mutex
 * covers each access to the list.
 */
#include "session/LoginSecrets.h"

#include <algorithm>

#include "session/LoginData.h"

LoginSecrets::~LoginSecrets() { clear(); }

void LoginSecrets::add(const char* secret) {
    if (secret == nullptr || *secret == '\0') {
        return;
    }
    std::string copy(secret);
    std::lock_guard<std::mutex> lock(m_lock);
    if (std::find(m_secrets.begin(), m_secrets.end(), copy) != m_secrets.end()) {
        LoginData::wipe(copy);
        return;
    }
    const auto position =
        std::find_if(m_secrets.begin(), m_secrets.end(),
                     [&copy](const std::string& kept) { return kept.size() < copy.size(); });
    m_secrets.insert(position, std::move(copy));
}

std::string LoginSecrets::redact(const char* text) const {
    std::string result = text != nullptr ? text : "";
    std::lock_guard<std::mutex> lock(m_lock);
    // The order matters: with "12" and "123" kept, masking "12" first would turn "123" into "***3"
    // and leave the 3 readable.
    for (const std::string& secret : m_secrets) {
        result = LoginData::redact(std::move(result), secret);
    }
    return result;
}

void LoginSecrets::clear() {
    std::vector<std::string> secrets;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The list is emptied in one step, so a concurrent redact works with all the secrets or
        // none.
        secrets.swap(m_secrets);
    }
    for (std::string& secret : secrets) {
        LoginData::wipe(secret);
    }
}
