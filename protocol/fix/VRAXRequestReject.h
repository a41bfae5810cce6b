#pragma once

#include <map>
#include <string>

#include "protocol/fix/AFixObject.h"

// The dealing server's refusal of a request (MSGTYPE_VRAXREQUESTREJECT): its text, error details,
// reject code and named parameters. Received only; the response factory turns its text into the
// failure text of the request.
class CVRAXRequestReject : public AFixObject {
public:
    CVRAXRequestReject();
    ~CVRAXRequestReject() override;

    int getKind() override;  // 9
    // Null: the object is never sent.
    IMessage* toMessage(IUserSession* session) override;
    // False for another type. Reads the request id, the error details (FLDTAG_VRAXERRORDETAILS),
    // the text (FLDTAG_TEXT, else the error details), the reject code (the low 32 bits of
    // FLDTAG_VRAXREQUESTREJECT) and the FLDTAG_VRAXNOPARAM parameters when there are any.
    bool fill(IMessage* message) override;

    const char* getReqID() const;
    const char* getMessage() const;  // the error details
    // Null empties it.
    void setMessage(const char* text);
    const char* getText() const;
    int getRequestReject() const;  // the reject code
    // The referenced message type; FLDTAG_REFMSGTYPE when the reject carries one, else "".
    const char* getRefMsgType() const;

    int getParamCount() const;
    // The i-th name in ascending byte order; null when i is negative or not below the count.
    const char* getParamName(int i) const;
    // The value stored under exactly that name, or null when there is none.
    const char* getValueString(const char* name) const;
    // The value read as atoi reads it (clamped to the range of int), or 0 when there is none.
    int getValueInt(const char* name) const;
    // The value read as atof reads it, in the C locale, or 0.0 when there is none.
    double getValueDouble(const char* name) const;

    // Empties the message, the text and the referenced message type, sets the code to 0 and
    // removes every parameter; the request id stays.
    void reset();

private:
    std::string m_message;
    std::string m_reqID;
    std::map<std::string, std::string> m_parameters;  // names compared byte by byte
    int m_rejectCode = 0;
    std::string m_text;
    std::string m_refMsgType;
};
