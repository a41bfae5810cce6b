#pragma once

#include "velqor2/AddRef.h"
#include "velqor2/Enums.h"
#include "velqor2/Export.h"

class IZelResponse;
class IZelPermissionChecker;
class IZelTradingSettingsProvider;

// What the server already sent at login (IZelSession::getLoginRules): the refresh replies of
// the tables that came with the login, the system-properties reply, and the login's permission
// checker and trading settings. Built on the login thread and only read afterwards, so it may
// be read from any thread.
class VELQOR2_API IZelLoginRules : public IAddRef {
public:
    IZelLoginRules();
    ~IZelLoginRules() override;

    // True when the login brought the refresh reply of table.
    virtual bool isTableLoadedByDefault(ZelTable table) = 0;
    // That reply with a reference added, or null (read it with the session's reader factory).
    virtual IZelResponse* getTableRefeshResponse(ZelTable table) = 0;
    // The system-properties reply with a reference added, or null.
    virtual IZelResponse* getSystemPropertiesResponse() = 0;
    // The login's permission checker with a reference added, or null.
    virtual IZelPermissionChecker* getPermissionChecker() = 0;
    // The login's trading settings with a reference added, or null.
    virtual IZelTradingSettingsProvider* getTradingSettingsProvider() = 0;
};
