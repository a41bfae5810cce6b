/*
 * Holds the outcome of a command as a success flag and an error text. The two are set
 * independently, so marking success does not clear an earlier error text.
 */
#include "session/responses/CommandResponseReader.h"

CommandResponseReader::CommandResponseReader() = default;

CommandResponseReader::~CommandResponseReader() = default;

bool CommandResponseReader::isSuccessful() { return m_successful; }

const char* CommandResponseReader::getErrorDescription() { return m_errorDescription.c_str(); }

void CommandResponseReader::setSuccessful(bool successful) noexcept { m_successful = successful; }

void CommandResponseReader::setErrorDescription(const char* description) {
    m_errorDescription.assign(description ? description : "");
}
