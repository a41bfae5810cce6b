/*
 * Instantiates the reader template for the table readers named in the header, whose extern
 * declarations keep other sources from generating the same code. A table added there needs its
 * matching line here, or linking can fail.
 */
#include "session/responses/TGenericTableResponseReader.h"

template class TGenericTableResponseReader<IZelOffersTableResponseReader, IZelOfferRow, Offers>;
template class TGenericTableResponseReader<IZelAccountsTableResponseReader, IZelAccountRow, Accounts>;
template class TGenericTableResponseReader<IZelOrdersTableResponseReader, IZelOrderRow, Orders>;
template class TGenericTableResponseReader<IZelTradesTableResponseReader, IZelTradeRow, Trades>;
template class TGenericTableResponseReader<IZelClosedTradesTableResponseReader, IZelClosedTradeRow,
                                           ClosedTrades>;
template class TGenericTableResponseReader<IZelMessagesTableResponseReader, IZelMessageRow, Messages>;
