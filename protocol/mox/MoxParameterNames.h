#pragma once

#include "session/requests/RequestParams.h"

// The exported wire-name globals of MOX requests (velqor2/MoxParameterNames.h) by internal key.
class MoxParameterNames {
public:
    MoxParameterNames() = delete;

    // The current value of the global of key (a host may have changed it); null for a key
    // outside 0 to 68 and for a global set to null.
    static const char* current(RequestParamsEnum key);
};
