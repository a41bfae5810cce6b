/*
 * Renders messages as indented text and exposes counts and waits for checking what is still alive
 * or undelivered. dumpMessage writes a header and then the fields; appendGroup and appendValue
 * call each other to descend into nested lists. Text values and message types pass through the
 * Redactor before they reach the output. The remaining functions forward to UserSession and the
 * object counters.
 */
#include "kwire/Diagnostics.h"

#include <cstdio>

#include "kwire/IFieldGroup.h"
#include "kwire/IFieldGroupList.h"
#include "kwire/IFieldValue.h"
#include "kwire/IMessage.h"
#include "platform/kwire/Message.h"
#include "platform/kwire/Redactor.h"
#include "platform/kwire/UserSession.h"

namespace kwire {
namespace {

void appendQuoted(std::string& out, const std::string& text) {
    out += '"';
    // Read as unsigned so that bytes from 0x80 up aren't taken for negative control characters;
    // they are copied unchanged, which keeps UTF-8 text readable.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    // Four characters and the terminator fit easily: byte 0x07 becomes \x07.
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02X", c);
                    out += hex;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

void appendGroup(std::string& out, const IFieldGroup& group, int depth);

void appendHeader(std::string& out, const IFieldGroup& group) {
    const Message* own = Message::from(&group);
    const IMessage* message = dynamic_cast<const IMessage*>(&group);
    // For the library's own Message the stored kind decides, since the class also serves for plain
    // groups. Other implementations count as messages if they implement IMessage.
    if (message && (!own || own->kind() == Message::Kind::Message)) {
        const char* type = message->getMessageType();
        out += "message ";
        out += type ? Redactor::instance().redact(type) : "(no type)";
    } else {
        out += "group";
    }
    out += '\n';
}

void appendValue(std::string& out, const IFieldValue& value, int depth) {
    switch (value.getType()) {
        case IFieldValue::TYPE_INTEGER:
            out += "int ";
            out += value.getString();
            out += '\n';
            return;
        case IFieldValue::TYPE_DOUBLE:
            out += "double ";
            out += value.getString();
            out += '\n';
            return;
        case IFieldValue::TYPE_GROUPLIST: {
            const IFieldGroupList* list = value.getGroupList();
            const size_t size = list ? list->size() : 0;
            out += "list [" + std::to_string(size) + "]\n";
            for (size_t i = 0; i < size; ++i) {
                const IFieldGroup* entry = list->at(i);
                // Entries sit one level below their field and their own fields one level deeper.
                // For a list at depth 1, indented by 2 spaces, entries get 4 spaces and their
                // fields, at depth 3, get 6.
                out.append(static_cast<size_t>(2 * (depth + 1)), ' ');
                out += "[" + std::to_string(i) + "] ";
                appendHeader(out, *entry);
                appendGroup(out, *entry, depth + 2);
            }
            return;
        }
        default:
            out += "text ";
            // Redaction comes before quoting, so the Redactor sees the raw text and not the escape
            // sequences.
            appendQuoted(out, Redactor::instance().redact(value.getString()));
            out += '\n';
    }
}

void appendGroup(std::string& out, const IFieldGroup& group, int depth) {
    const size_t count = group.getFieldCount();
    for (size_t i = 0; i < count; ++i) {
        const char* tag = group.getFieldTagAt(i);
        const IFieldValue* value = group.getFieldValueAt(i);
        // Fields that lack a tag or a value are left out of the dump without a trace.
        if (!tag || !value) {
            continue;
        }
        out.append(static_cast<size_t>(2 * depth), ' ');
        out += tag;
        out += " = ";
        appendValue(out, *value, depth);
    }
}

}  // namespace

// The header stands unindented, and the top-level fields start at depth 1. Null yields the line
// "null", so the result always ends with a newline.
std::string dumpMessage(const IFieldGroup* group) {
    if (!group) {
        return "null\n";
    }
    std::string out;
    appendHeader(out, *group);
    appendGroup(out, *group, 1);
    return out;
}

ObjectCounts liveObjectCounts() { return currentObjectCounts(); }

int liveUserSessions() { return UserSession::liveCount(); }

int runningDeliveryThreads() { return UserSession::runningThreads(); }

bool waitForDeliveryThreadsToEnd(std::chrono::milliseconds timeout) {
    return UserSession::waitForThreadsToEnd(timeout);
}

// Returns true only when all items pushed before the call are done. An unknown session, a time-out
// or a call from the session's own delivery thread gives false.
bool flush(IUserSession* session, std::chrono::milliseconds timeout) {
    // The shared pointer keeps the session object alive during the wait, even if it is freed
    // elsewhere meanwhile.
    std::shared_ptr<UserSession> live = UserSession::find(session);
    return live && live->queue()->waitDone(timeout);
}

}  // namespace kwire
