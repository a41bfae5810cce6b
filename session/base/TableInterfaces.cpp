// Anchors of the live tables, their listener and manager, and the column descriptions.
#include "session/base/InterfaceAnchor.h"
#include "velqor2/Columns.h"
#include "velqor2/Tables.h"

VELQOR2_INTERFACE_ANCHOR(IZelTableListener);
VELQOR2_INTERFACE_ANCHOR(IZelTable);
VELQOR2_INTERFACE_ANCHOR(IZelOffersTable);
VELQOR2_INTERFACE_ANCHOR(IZelAccountsTable);
VELQOR2_INTERFACE_ANCHOR(IZelOrdersTable);
VELQOR2_INTERFACE_ANCHOR(IZelTradesTable);
VELQOR2_INTERFACE_ANCHOR(IZelClosedTradesTable);
VELQOR2_INTERFACE_ANCHOR(IZelMessagesTable);
VELQOR2_INTERFACE_ANCHOR(IZelSummaryTable);
VELQOR2_INTERFACE_ANCHOR(IZelTableManager);
VELQOR2_INTERFACE_ANCHOR(IZelTableColumn);
VELQOR2_INTERFACE_ANCHOR(IZelTableColumnCollection);
