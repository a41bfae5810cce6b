#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "kwire/server/IServer.h"

namespace kwire {

// The servers registered in the process, by url. Thread-safe.
class ServerRegistry {
public:
    static ServerRegistry& instance();

    void set(const std::string& url, std::shared_ptr<IServer> server);
    std::shared_ptr<IServer> find(const std::string& url) const;

private:
    ServerRegistry() = default;

    mutable std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<IServer>> m_servers;
};

}  // namespace kwire
