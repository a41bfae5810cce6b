#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kwire/Diagnostics.h"
#include "kwire/kwire.h"
#include "protocol/mox/ResultSetTokenizer.h"
#include "simserver/SimulatedServer.h"

// Helpers of the simulated-server tests: a client of the server through a plain kwire user
// session, what that session receives, and result-set text split into lines of fields.

namespace sim_test {

// One message the client received, copied out of the delivery.
struct Received {
    std::string type;
    std::string requestID;  // TestReqID, or MDReqID for market data
    std::string text;       // the MOX text of a response, or the Text field
};

// Keeps every message its session delivers (owned by the test; never deletes itself).
class Inbox final : public IUserMessageListener {
public:
    int addRef() override { return 2; }
    int release() override { return 1; }

    void update(IUserSession*, IMessage* message) override {
        Received r;
        r.type = orEmpty(message->getMessageType());
        r.requestID = orEmpty(message->getString(IFixDefs::FLDTAG_TESTREQID));
        if (r.requestID.empty()) {
            r.requestID = orEmpty(message->getString(IFixDefs::FLDTAG_MDREQID));
        }
        r.text = orEmpty(message->getString(IFixDefs::FLDTAG_TEXT));
        if (IFieldGroupList* params = message->getGroupList(IFixDefs::FLDTAG_VRAXNOPARAM)) {
            for (size_t i = 0; i < params->size(); ++i) {
                const char* name = params->at(i)->getString(IFixDefs::FLDTAG_VRAXPARAMNAME);
                if (name != nullptr && std::string(name) == "MOX") {
                    r.text = orEmpty(params->at(i)->getString(IFixDefs::FLDTAG_VRAXPARAMVALUE));
                }
            }
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.push_back(std::move(r));
        m_changed.notify_all();
    }

    // The answer to the request with that id (a response or a reject), waiting for it.
    std::optional<Received> answerTo(const std::string& requestID) {
        std::unique_lock<std::mutex> lock(m_mutex);
        std::optional<Received> found;
        m_changed.wait_for(lock, kwire::kDefaultWait, [&] {
            for (const Received& r : m_messages) {
                if (r.requestID == requestID) {
                    found = r;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    // The pushed updates (MOX messages) received so far.
    std::vector<std::string> updates() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::string> texts;
        for (const Received& r : m_messages) {
            if (r.type == IFixDefs::MSGTYPE_MOXMESSAGE) {
                texts.push_back(r.text);
            }
        }
        return texts;
    }
    // Waits until at least count updates arrived.
    bool waitForUpdates(size_t count) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kwire::kDefaultWait, [&] {
            size_t n = 0;
            for (const Received& r : m_messages) {
                n += r.type == IFixDefs::MSGTYPE_MOXMESSAGE ? 1 : 0;
            }
            return n >= count;
        });
    }
    size_t size() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages.size();
    }
    void clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.clear();
    }

private:
    static std::string orEmpty(const char* text) { return text ? text : ""; }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Received> m_messages;
};

// A user session of the server's url with the given credentials and its inbox.
struct Client {
    Inbox inbox;  // declared first: the session holds it until freed
    kwire::OwnedUserSession session;

    Client(const std::string& url, const std::string& user, const std::string& password) {
        session.reset(ConnectionManagerEx::createUserSession(url.c_str(), "Demo", user.c_str(),
                                                             password.c_str(), "simserver-tests"));
        if (session) {
            session->subscribeMessageListener(&inbox);
        }
    }
    ~Client() { session.reset(); }

    // Loads the station, selects the trading session subID and logs in: the login's result.
    int login(const char* subID, const std::string& extra) {
        if (!session || session->loadStationDescriptor() != 1) {
            return -1;
        }
        for (TradingSessionDesc** desc = session->getTradingSessionDescs(); desc && *desc; ++desc) {
            if (std::string((*desc)->getSubID()) == subID) {
                session->setTradingSessionDesc(*desc);
            }
        }
        return session->login(extra.c_str());
    }

    // Sends message (freed here) and gives its answer.
    std::optional<Received> request(IMessage* message) {
        kwire::OwnedMessage owned(message);
        if (!owned) {
            return std::nullopt;
        }
        const char* id = owned->getString(IFixDefs::FLDTAG_TESTREQID);
        if (id == nullptr) {
            id = owned->getString(IFixDefs::FLDTAG_MDREQID);
        }
        const std::string requestID = id ? id : "";
        session->sendMessage(owned.get());
        return inbox.answerTo(requestID);
    }

    // Waits until everything the server pushed so far has been delivered.
    void flush() { kwire::flush(session.get(), kwire::kDefaultWait); }
};

// A MOX request message as the client writes one: command, id and parameters.
inline IMessage* moxRequest(const std::string& requestID, const std::string& command,
                            const std::vector<std::pair<std::string, std::string>>& params = {}) {
    const IMessageFactory* factory = kwire::messageFactory();
    IMessage* message = factory->createMessage("client", IFixDefs::MSGTYPE_VRAXREQUEST);
    message->setString(IFixDefs::FLDTAG_TESTREQID, requestID.c_str());
    message->setString(IFixDefs::FLDTAG_VRAXCOMMANDID, command.c_str());
    kwire::OwnedGroupList list(factory->createGroupList());
    for (const auto& [name, value] : params) {
        kwire::OwnedGroup group(factory->createGroup());
        group->setString(IFixDefs::FLDTAG_VRAXPARAMNAME, name.c_str());
        group->setString(IFixDefs::FLDTAG_VRAXPARAMVALUE, value.c_str());
        list->add(group.get());
    }
    message->setGroupList(IFixDefs::FLDTAG_VRAXNOPARAM, list.get());
    return message;
}

// Result-set text as lines of fields, by the library's tokenizer.
class Lines final : public ITokenizerCallback {
public:
    explicit Lines(const std::string& text) { CResultSetTokenizer(text.c_str()).tokenize(this); }

    bool onTokenizeBegin() override { return true; }
    void onTokenizeEnd() override {}
    bool onLineBegin(int) override {
        lines.emplace_back();
        return true;
    }
    bool onLineEnd(int) override { return true; }
    bool onNextField(int, int, const char* text) override {
        lines.back().emplace_back(text);
        return true;
    }
    using ITokenizerCallback::onLineBegin;
    using ITokenizerCallback::onLineEnd;

    // The text of a line and field, "" when absent.
    std::string at(size_t line, size_t field) const {
        return line < lines.size() && field < lines[line].size() ? lines[line][field] : "";
    }
    // Name -> value of a properties reply (after its status line).
    std::map<std::string, std::string> properties() const {
        std::map<std::string, std::string> pairs;
        for (size_t i = 1; i < lines.size(); ++i) {
            if (lines[i].size() >= 2) {
                pairs.emplace(lines[i][0], lines[i][1]);
            }
        }
        return pairs;
    }

    std::vector<std::vector<std::string>> lines;
};

// A test's own server url.
inline std::string testUrl(const char* prefix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(prefix) + info->test_suite_name() + "/" + info->name();
}

inline constexpr const char* kLoginExtra = "EXTRA=3,139,9,5,138";

}  // namespace sim_test
