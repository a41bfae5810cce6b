// Anchors of the request-side interfaces: requests and their factory, parameter maps, time
// frames and responses.
#include "session/base/InterfaceAnchor.h"
#include "velqor2/Requests.h"
#include "velqor2/Response.h"
#include "velqor2/Timeframes.h"
#include "velqor2/ValueMap.h"

VELQOR2_INTERFACE_ANCHOR(IZelRequest);
VELQOR2_INTERFACE_ANCHOR(IZelRequestFactory);
VELQOR2_INTERFACE_ANCHOR(IZelValueMap);
VELQOR2_INTERFACE_ANCHOR(IZelTimeframe);
VELQOR2_INTERFACE_ANCHOR(IZelTimeframeCollection);
VELQOR2_INTERFACE_ANCHOR(IZelResponse);
