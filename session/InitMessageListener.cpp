#include "session/InitMessageListener.h"



InitMessageListener::InitMessageListener(IZelResponseListener* listener)
    : m_listener(RefPtr<IZelResponseListener>::share(listener)) {}

InitMessageListener::~InitMessageListener() = default;

void InitMessageListener::update(IUserSession* /*session*/, IMessage* /*message*/) {
    // Answers are built with the response factory, which joins here with the response classes.
}

void InitMessageListener::addRequest(IZelRequest* request, IUserSession* session) {
    m_requests.add(request, session);
}
