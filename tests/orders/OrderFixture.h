#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <regex>
#include <string>
#include <variant>
#include <vector>

#include "kwire/Diagnostics.h"
#include "protocol/MessageBuilder.h"
#include "protocol/mox/MoxRequestFactory.h"
#include "session/base/RefPtr.h"
#include "session/requests/CommandRequest.h"
#include "session/requests/ValueMap.h"
#include "tests/fix/WireSession.h"

// One value of a test parameter map: a text, an int or a double, set with the matching setter.
struct TestValue {
    ZelRequestParamsEnum key;
    std::variant<const char*, int, double> value;
};
using TestMap = std::vector<TestValue>;

// A parameter map of another implementation than the library's, which the factory cannot read.
class ForeignValueMap : public TThreadSafeAddRefImpl<IZelValueMap> {
public:
    void setString(ZelRequestParamsEnum, const char*) override {}
    void setDouble(ZelRequestParamsEnum, double) override {}
    void setInt(ZelRequestParamsEnum, int) override {}
    void setBoolean(ZelRequestParamsEnum, bool) override {}
    IZelValueMap* clone() override { return new ForeignValueMap(); }
    void clear() override {}
    int getChildrenCount() override { return 0; }
    IZelValueMap* getChild(int) override { return nullptr; }
    void appendChild(IZelValueMap*) override {}
};

// A logged-in user session (WireSession, with its leak checks of messages and request ids) and a
// MOX request factory over it, with helpers that build maps and render what the factory made.
class OrderFixture : public WireSession {
protected:
    void SetUp() override {
        WireSession::SetUp();
        m_factory = RefPtr<MoxRequestFactory>::adopt(new MoxRequestFactory(session()));
    }
    void TearDown() override {
        m_factory.reset();
        WireSession::TearDown();
    }

    MoxRequestFactory& factory() { return *m_factory; }

public:
    // Helpers that need no fixture (usable from free functions of a test file).
    static void fill(IZelValueMap& map, const TestMap& values) {
        for (const TestValue& v : values) {
            if (const auto* text = std::get_if<const char*>(&v.value)) {
                map.setString(v.key, *text);
            } else if (const auto* number = std::get_if<int>(&v.value)) {
                map.setInt(v.key, *number);
            } else {
                map.setDouble(v.key, std::get<double>(v.value));
            }
        }
    }

    static RefPtr<ValueMap> makeMap(const TestMap& values,
                                    std::initializer_list<RefPtr<ValueMap>> children = {}) {
        auto map = RefPtr<ValueMap>::adopt(new ValueMap());
        fill(*map, values);
        for (const RefPtr<ValueMap>& child : children) {
            map->appendChild(child.get());
        }
        return map;
    }

protected:
    // The request the factory builds from map, or empty (its reason in lastError()).
    RefPtr<CommandRequest> build(ValueMap* map) {
        IZelRequest* request = m_factory->createOrderRequest(map);
        auto* command = dynamic_cast<CommandRequest*>(request);
        if (request != nullptr && command == nullptr) {
            ADD_FAILURE() << "an order request that is no command request";
            request->release();
        }
        return RefPtr<CommandRequest>::adopt(command);
    }
    std::string lastError() { return m_factory->getLastError(); }

    // The message the builder writes for request (whose reference is handed over and released
    // here), as a kwire dump with the request ids numbered.
    std::string wire(IZelRequest* request) {
        auto held = RefPtr<IZelRequest>::adopt(request);
        auto* base = dynamic_cast<BaseRequest*>(held.get());
        if (base == nullptr) {
            return "no request";
        }
        return withIdsNumbered(dumpAndFree(IMessageBuilder::create(base, session())));
    }

public:

    // "code|name=value|..." of one request, without its children.
    static std::string flat(CommandRequest& request) {
        std::string text = std::to_string(request.getCommandID());
        for (int i = 0; i < request.getParamCount(); ++i) {
            text += std::string("|") + request.getParamName(i) + "=" + request.getParamValue(i);
        }
        return text;
    }

    // flat(request), then its children in brackets, depth first: "34[34|...;34|...]".
    static std::string tree(CommandRequest& request) {
        std::string text = flat(request);
        const int count = request.getChildrenCount();
        if (count == 0) {
            return text;
        }
        text += "[";
        for (int i = 0; i < count; ++i) {
            auto child = RefPtr<IZelRequest>::adopt(request.getChildRequest(i));
            auto* command = dynamic_cast<CommandRequest*>(child.get());
            text += (i ? ";" : "") + (command ? tree(*command) : std::string("?"));
        }
        return text + "]";
    }

    // Child index of request.
    static RefPtr<CommandRequest> child(CommandRequest& request, int index) {
        auto held = RefPtr<IZelRequest>::adopt(request.getChildRequest(index));
        return RefPtr<CommandRequest>::share(dynamic_cast<CommandRequest*>(held.get()));
    }

    // text with every request id the kwire stand-in makes ("R" and digits, as a whole quoted
    // value) replaced by <id1>, <id2>, ... in order of first appearance, for golden dumps.
    static std::string withIdsNumbered(const std::string& text) {
        static const std::regex id("\"R[0-9]+\"");
        std::vector<std::string> seen;
        std::string result;
        auto position = text.cbegin();
        for (std::sregex_iterator it(text.begin(), text.end(), id), end; it != end; ++it) {
            result.append(position, (*it)[0].first);
            const std::string found = it->str();
            size_t index = 0;
            while (index < seen.size() && seen[index] != found) {
                ++index;
            }
            if (index == seen.size()) {
                seen.push_back(found);
            }
            result += "<id" + std::to_string(index + 1) + ">";
            position = (*it)[0].second;
        }
        result.append(position, text.cend());
        return result;
    }

private:
    RefPtr<MoxRequestFactory> m_factory;
};
