/*
 * Keeps shared servers by url under one mutex; registering and unregistering both go through
 * set(), where a null server means removal.
 */
#include "platform/kwire/ServerRegistry.h"

namespace kwire {

ServerRegistry& ServerRegistry::instance() {
    static ServerRegistry* const registry = new ServerRegistry();
    return *registry;
}

void ServerRegistry::set(const std::string& url, std::shared_ptr<IServer> server) {
    // Declared before the lock guard and so destroyed after it: a server's destructor that calls
    // back into the registry does not meet the held mutex.
    std::shared_ptr<IServer> old;  // released outside the lock
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_servers.find(url);
    if (it != m_servers.end()) {
        old = std::move(it->second);
        m_servers.erase(it);
    }
    if (server) {
        m_servers.emplace(url, std::move(server));
    }
}

std::shared_ptr<IServer> ServerRegistry::find(const std::string& url) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_servers.find(url);
    // The caller shares ownership, so the server stays alive even if it is unregistered meanwhile.
    return it == m_servers.end() ? nullptr : it->second;
}

void registerServer(const std::string& url, std::shared_ptr<IServer> server) {
    ServerRegistry::instance().set(url, std::move(server));
}

void unregisterServer(const std::string& url) { ServerRegistry::instance().set(url, nullptr); }

}  // namespace kwire
