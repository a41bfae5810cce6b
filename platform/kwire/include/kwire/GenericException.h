#pragma once

#include <exception>
#include <string>

#include "kwire/export.h"

// The error the messaging library raises (from IUserSession::login and loginPriceFeed when the
// server answers with an error) and that its users raise to end a login thread. Carries one text,
// copied at construction; a null text is stored as the empty text.
class KWIRE_API GenericException : public std::exception {
public:
    explicit GenericException(const char* text);
    explicit GenericException(const std::string& text);
    GenericException(const GenericException&) = default;
    GenericException& operator=(const GenericException&) = default;
    ~GenericException() override;

    // The text, valid while the exception lives. getText and what give the same text.
    const char* getText() const noexcept;
    const char* what() const noexcept override;

private:
    std::string m_text;
};
