#include "session/SessionCreationHelper.h"
#include "velqor2/Transport.h"
#include "velqor2/ZelSession.h"

IZelSession* CZelTransport::createSession() {
    // No exception leaves the library: a session that cannot be made is null.
    try {
        return new CZelSession();
    } catch (...) {
        return nullptr;
    }
}

void CZelTransport::setNumberOfReconnections(unsigned int count) {
    SessionCreationHelper::setNumberOfReconnections(count);
}

void CZelTransport::setCAInfo(const char* path) { SessionCreationHelper::setCAInfo(path); }

void CZelTransport::setProxy(const char* host, int port, const char* user, const char* password) {
    SessionCreationHelper::setProxy(host, port, user, password);
}
