/*
 * Masks secrets in text. A SecretSet adds its owner's secrets to the one process-wide Redactor,
 * which counts the uses of each text, and takes those uses back in its destructor. redact() masks
 * the registered texts and also whatever follows a "PIN=" marker, registered or not. pinsIn()
 * finds its values by the same marker and end rules.
 */
#include "platform/kwire/Redactor.h"

#include <algorithm>
#include <cctype>

namespace kwire {
namespace {

constexpr std::string_view kMask = "***";

bool endsPinValue(char c) {
    return c == ';' || c == ',' || c == '&' || std::isspace(static_cast<unsigned char>(c));
}

// Positions just after each "PIN=" (any letter case) in text.
std::vector<size_t> pinValueStarts(std::string_view text) {
    std::vector<size_t> starts;
    // The sum keeps text[i + 3] in range and cannot wrap for texts shorter than four bytes.
    // "a;pin=12" gives 6, the index of the '1'.
    for (size_t i = 0; i + 4 <= text.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) == 'P' &&
            std::toupper(static_cast<unsigned char>(text[i + 1])) == 'I' &&
            std::toupper(static_cast<unsigned char>(text[i + 2])) == 'N' && text[i + 3] == '=') {
            starts.push_back(i + 4);
        }
    }
    return starts;
}

}  // namespace

Redactor& Redactor::instance() {
    static Redactor* const redactor = new Redactor();
    return *redactor;
}

void Redactor::add(const std::string& secret) {
    if (secret.empty()) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_secrets[secret];
}

void Redactor::remove(const std::string& secret) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_secrets.find(secret);
    // Two sessions with the same password count 2, so the end of the first leaves the text masked
    // for the second.
    if (it != m_secrets.end() && --it->second <= 0) {
        m_secrets.erase(it);
    }
}

std::string Redactor::redact(std::string_view text) const {
    // Mark every byte that belongs to a secret, then copy the unmarked runs and one mask per
    // marked run.
    std::vector<bool> secret(text.size(), false);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& entry : m_secrets) {
            const std::string& s = entry.first;
            // Searching on from at + 1 finds overlapping occurrences too: "aba" in "ababa" is
            // found at 0 and 2, which marks all five bytes.
            for (size_t at = text.find(s); at != std::string_view::npos; at = text.find(s, at + 1)) {
                std::fill(secret.begin() + at, secret.begin() + at + s.size(), true);
            }
        }
    }
    for (size_t start : pinValueStarts(text)) {
        for (size_t i = start; i < text.size() && !endsPinValue(text[i]); ++i) {
            secret[i] = true;
        }
    }
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (!secret[i]) {
            out.push_back(text[i++]);
            continue;
        }
        // One mask stands for a whole run, so neighbouring secrets merge and the length does not
        // show.
        out.append(kMask);
        while (i < text.size() && secret[i]) {
            ++i;
        }
    }
    return out;
}

std::vector<std::string> Redactor::pinsIn(std::string_view text) {
    std::vector<std::string> pins;
    for (size_t start : pinValueStarts(text)) {
        size_t end = start;
        while (end < text.size() && !endsPinValue(text[end])) {
            ++end;
        }
        // "PIN=;" carries no value and gives no entry.
        if (end > start) {
            pins.emplace_back(text.substr(start, end - start));
        }
    }
    return pins;
}

SecretSet::~SecretSet() {
    for (const std::string& secret : m_secrets) {
        Redactor::instance().remove(secret);
    }
}

void SecretSet::add(const std::string& secret) {
    if (secret.empty()) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    Redactor::instance().add(secret);
    // Duplicates are kept on purpose of the count: two adds here are matched by two removes in the
    // destructor.
    m_secrets.push_back(secret);
}

}  // namespace kwire
