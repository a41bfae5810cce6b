#pragma once

// The create operations of the response-reader factory, in declaration order:
// X(operation, reader interface).

#define OSTRIX2_READER_FACTORY_OPERATIONS(X)                            \
    X(TablesUpdatesReader, IZelTablesUpdatesReader)                     \
    X(MarketDataSnapshotReader, IZelMarketDataSnapshotResponseReader)   \
    X(OffersTableReader, IZelOffersTableResponseReader)                 \
    X(AccountsTableReader, IZelAccountsTableResponseReader)             \
    X(OrdersTableReader, IZelOrdersTableResponseReader)                 \
    X(TradesTableReader, IZelTradesTableResponseReader)                 \
    X(ClosedTradesTableReader, IZelClosedTradesTableResponseReader)     \
    X(MessagesTableReader, IZelMessagesTableResponseReader)             \
    X(OrderResponseReader, IZelOrderResponseReader)                     \
    X(LastOrderUpdateResponseReader, IZelLastOrderUpdateResponseReader) \
    X(CommandResponseReader, IZelCommandResponseReader)                 \
    X(SystemPropertiesReader, IZelSystemPropertiesReader)
