#pragma once

#include <vector>

#include "session/requests/RequestCommand.h"

class IZelRequest;
class RequestFactoryBase;
class ResponseReaderFactory;
class TradeDesk;

// Everything that depends on the protocol a trade session speaks: its request factory and
// response-reader factory, the server commands whose replies make up the initial state of a
// login, filling the trade desk from those replies, and the text that marks an unchanged field in
// a table update.
//
// Ownership: created by ProtocolProviderFactory and owned (deleted) by the session; not counted.
// It holds one reference on each factory; factories handed out live on under their own counts.
// Threads: created and first used on the login thread, refilled on a messaging thread after a
// reconnection, deleted on whichever thread closes the trade session; never used concurrently.
class IProtocolProvider {
public:
    virtual ~IProtocolProvider() = default;

    // The factories, each with one more reference for the caller.
    virtual RequestFactoryBase* getRequestFactory() = 0;
    virtual ResponseReaderFactory* getResponseReaderFactory() = 0;

    // Appends the initial commands to commands, in order; when requests is not null, also
    // appends a request for each (with a reference the caller releases after sending). Neither
    // list is cleared.
    virtual void getInitCommands(std::vector<IZelRequest*>* requests,
                                 std::vector<RequestCommand>* commands) = 0;

    // Fills desk from messages[i], the reply text of commands[i]; unknown commands are skipped.
    // A message list shorter than a known command's position throws std::out_of_range.
    virtual void initTradeDeskFromMessages(TradeDesk* desk, std::vector<RequestCommand>* commands,
                                           std::vector<const char*>* messages) = 0;

    // The unchanged-field marker, owned by the provider; valid until the next refill.
    virtual const char* getNothingFieldValue() = 0;
};
