#pragma once

#include <string>

#include "velqor2/Readers.h"

// The outcome of a command (IZelCommandResponseReader): whether it succeeded and, if not, the
// server's reason. Filled by the MOX command-response processor before it is handed out, then
// read-only. Counted, starting at 1; texts are owned by the reader and valid while it lives.
class CommandResponseReader final : public TThreadSafeAddRefImpl<IZelCommandResponseReader> {
public:
    CommandResponseReader();
    ~CommandResponseReader() override;

    bool isSuccessful() override;
    const char* getErrorDescription() override;

    void setSuccessful(bool successful) noexcept;
    // Null stores the empty text.
    void setErrorDescription(const char* description);

private:
    std::string m_errorDescription;
    bool m_successful = false;
};
