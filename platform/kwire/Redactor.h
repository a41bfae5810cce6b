#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kwire {

// The secrets of live user sessions (passwords, PINs, session ids), so that no text the library
// writes (the debug log, message dumps) shows them. Process-wide; thread-safe.
class Redactor {
public:
    static Redactor& instance();

    // Adds or removes one use of a secret; a secret stays known while any use remains. Empty
    // texts are ignored.
    void add(const std::string& secret);
    void remove(const std::string& secret);
    // text with every occurrence of a known secret, and every value after "PIN=" (up to ';',
    // ',', '&', white space or the end), replaced by "***".
    std::string redact(std::string_view text) const;
    // The PIN values carried by a login text ("...;PIN=1234;..."), for registration.
    static std::vector<std::string> pinsIn(std::string_view text);

private:
    Redactor() = default;

    mutable std::mutex m_mutex;
    std::map<std::string, int> m_secrets;
};

// The secrets one user session added, removed again when it ends.
class SecretSet {
public:
    SecretSet() = default;
    ~SecretSet();
    void add(const std::string& secret);

    SecretSet(const SecretSet&) = delete;
    SecretSet& operator=(const SecretSet&) = delete;

private:
    std::mutex m_mutex;
    std::vector<std::string> m_secrets;
};

}  // namespace kwire
