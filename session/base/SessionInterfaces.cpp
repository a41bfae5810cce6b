// Anchors of the session-level interfaces: the session, its listeners and trading-session
// descriptors, the login rules with the permission checker and trading settings, and the time
// converter.
#include "session/base/InterfaceAnchor.h"
#include "velqor2/Listeners.h"
#include "velqor2/LoginRules.h"
#include "velqor2/PermissionChecker.h"
#include "velqor2/Session.h"
#include "velqor2/SessionDescriptors.h"
#include "velqor2/TimeConverter.h"
#include "velqor2/TradingSettings.h"

VELQOR2_INTERFACE_ANCHOR(IZelSessionStatus);
VELQOR2_INTERFACE_ANCHOR(IZelResponseListener);
VELQOR2_INTERFACE_ANCHOR(IZelSessionDescriptor);
VELQOR2_INTERFACE_ANCHOR(IZelSessionDescriptorCollection);
VELQOR2_INTERFACE_ANCHOR(IZelSession);
VELQOR2_INTERFACE_ANCHOR(IZelLoginRules);
VELQOR2_INTERFACE_ANCHOR(IZelPermissionChecker);
VELQOR2_INTERFACE_ANCHOR(IZelTradingSettingsProvider);
VELQOR2_INTERFACE_ANCHOR(IZelTimeConverter);
