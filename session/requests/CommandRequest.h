#pragma once

#include <string>
#include <utility>
#include <vector>

#include "session/requests/BaseRequest.h"

// A server command (a RequestCommand number) with ordered named text parameters and owned child
// requests (the legs of a batch or contingency group). The message builder writes the parameters
// in the order their names were first added.
class CommandRequest : public BaseRequest {
public:
    CommandRequest(const char* requestID, int command);
    // Releases every child (a child referenced elsewhere survives).
    ~CommandRequest() override;

    int getChildrenCount() override;
    // The child at index with a reference added; null outside 0 to getChildrenCount() - 1.
    IZelRequest* getChildRequest(int index) override;

    int getCommandID() const;
    // Replaces the value of the parameter of exactly this name (case matters), or appends the
    // pair. A null name adds nothing; a null value is stored as the empty text.
    void addParam(const char* name, const char* value);
    // Whether a parameter of this name is present, compared without regard to ASCII case.
    bool isParamExists(const char* name) const;
    int getParamCount() const;
    // The name and value at index; null outside 0 to getParamCount() - 1. Owned by the request.
    const char* getParamName(int index) const;
    const char* getParamValue(int index) const;
    // Appends child and takes over the caller's reference; a null child is ignored.
    void addChild(CommandRequest* child);

private:
    int m_command;
    std::vector<std::pair<std::string, std::string>> m_params;
    std::vector<CommandRequest*> m_children;
};

// A command request that an RTMP server knows by name.
class RTMPCommandRequest : public CommandRequest {
public:
    // A null name becomes the empty text.
    RTMPCommandRequest(const char* requestID, int command, const char* name);
    ~RTMPCommandRequest() override;

    const char* getName() const;

private:
    std::string m_name;
};
