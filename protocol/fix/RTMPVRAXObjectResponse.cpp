/*
 * Turns the parameter list of a received message into a tree of typed values. fill finds the list
 * and passes it to readObject, which adds fields to a new object and calls itself for nested
 * lists. An object owns its fields and a field owns its nested object, so deleting the content
 * frees the whole tree. Names and texts are copied into the fields, so they do not point into the
 * message after fill.
 */
#include "protocol/fix/RTMPVRAXObjectResponse.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "kwire/IFieldGroupList.h"
#include "kwire/IFieldValue.h"
#include "kwire/IFixDefs.h"
#include "kwire/IMessage.h"
#include "protocol/fix/FixObjectFactory.h"

namespace {
const CFixObjectFactory::Registrar<CRTMPVRAXObjectResponse> kRegistrar(
    IFixDefs::MSGTYPE_VRAXRTMPOBJECTRESPONSE);

// A malloc'd copy of text ("" for null), freed with free.
char* copyText(const char* text) {
    char* copy = ::strdup(text ? text : "");
    // Throwing here keeps a field's name from ever being null, which getFieldByName relies on when
    // it calls strcmp.
    if (copy == nullptr) {
        throw std::bad_alloc();
    }
    return copy;
}
}  // namespace

// --- CResponseObject -----------------------------------------------------------------------

CResponseObject::CResponseObject() = default;

CResponseObject::~CResponseObject() = default;

int CResponseObject::getFieldCount() const { return m_fields.size(); }

CResponseObjectField* CResponseObject::getField(int i) const {
    return i >= 0 && i < m_fields.size() ? m_fields.elements()[i] : nullptr;
}

CResponseObjectField* CResponseObject::getFieldByName(const char* name) const {
    if (name == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < m_fields.size(); ++i) {
        CResponseObjectField* field = m_fields.elements()[i];
        if (field != nullptr && std::strcmp(field->getName(), name) == 0) {
            return field;
        }
    }
    return nullptr;
}

void CResponseObject::addField(CResponseObjectField* field) {
    // If add throws, owned still deletes the field, so callers can pass a fresh one without
    // guarding it.
    std::unique_ptr<CResponseObjectField> owned(field);
    m_fields.add(owned.get());  // the array grows before the vector takes the field over
    owned.release();
}

// --- CResponseObjectField ------------------------------------------------------------------

CResponseObjectField::CResponseObjectField(const char* name, const char* value)
    : m_type(TypeString), m_name(copyText(name)) {
    // The destructor does not run when a constructor throws, so the name copied above has to be
    // freed by hand.
    try {
        m_string = copyText(value);
    } catch (...) {
        std::free(m_name);
        throw;
    }
}

CResponseObjectField::CResponseObjectField(const char* name, CResponseObject* value)
    : m_type(TypeObject), m_name(nullptr), m_object(value) {
    // The caller has already given up value by this point, so a failed name copy must delete it
    // here or the nested object leaks.
    try {
        m_name = copyText(name);
    } catch (...) {
        delete m_object;
        throw;
    }
}

CResponseObjectField::CResponseObjectField(const char* name, double value)
    : m_type(TypeDouble), m_name(copyText(name)), m_double(value) {}

CResponseObjectField::~CResponseObjectField() {
    std::free(m_name);
    // The pointers that do not belong to the field's type are still null, and freeing or deleting
    // null does nothing, so no check of the type is needed.
    std::free(m_string);
    delete m_object;
}

int CResponseObjectField::getType() const { return m_type; }

const char* CResponseObjectField::getName() const { return m_name; }

const char* CResponseObjectField::getValueString() const { return m_type == TypeString ? m_string : nullptr; }

double CResponseObjectField::getValueDouble() const { return m_type == TypeDouble ? m_double : 0.0; }

CResponseObject* CResponseObjectField::getValueObject() const { return m_type == TypeObject ? m_object : nullptr; }

void CResponseObjectField::setName(const char* name) {
    // Copying before freeing lets name be the field's own getName() text, and leaves the old name
    // in place when the allocation fails.
    char* copy = copyText(name);
    std::free(m_name);
    m_name = copy;
}

// --- CRTMPVRAXObjectResponse ---------------------------------------------------------------

CRTMPVRAXObjectResponse::CRTMPVRAXObjectResponse() = default;

CRTMPVRAXObjectResponse::~CRTMPVRAXObjectResponse() { delete m_content; }

int CRTMPVRAXObjectResponse::getKind() { return KindRTMPVRAXObjectResponse; }

IMessage* CRTMPVRAXObjectResponse::toMessage(IUserSession*) { return nullptr; }

bool CRTMPVRAXObjectResponse::fill(IMessage* message) {
    IFieldGroupList* list = message ? message->getGroupList(IFixDefs::FLDTAG_VRAXNOPARAM) : nullptr;
    if (list == nullptr) {
        return false;
    }
    // The new tree is complete before the old one is deleted, so an exception while reading keeps
    // the previous content. A second successful fill invalidates pointers obtained earlier from
    // getContent.
    CResponseObject* content = readObject(list);
    delete m_content;
    m_content = content;
    return true;
}

CResponseObject* CRTMPVRAXObjectResponse::getContent() const { return m_content; }

CResponseObject* CRTMPVRAXObjectResponse::readObject(IFieldGroupList* list, int depth) {
    auto object = std::make_unique<CResponseObject>();
    // The list itself keeps the position between first and next, so nothing inside the loop may
    // walk the same list.
    for (IFieldGroup* group = list ? list->first() : nullptr; group != nullptr; group = list->next()) {
        const char* name = group->getString(IFixDefs::FLDTAG_VRAXPARAMNAME);
        const IFieldValue* value = group->getFieldValue(IFixDefs::FLDTAG_VRAXPARAMVALUE);
        // A group without a name or value adds no slot at all, unlike a value of another type, so
        // a field's index can be lower than its group's position in the list.
        if (name == nullptr || value == nullptr) {
            continue;
        }
        switch (value->getType()) {
            case IFieldValue::TYPE_STRING:
                object->addField(new CResponseObjectField(name, value->getString()));
                break;
            case IFieldValue::TYPE_GROUPLIST:
                // The content is read at depth 1, so an object at depth 31 still reads its nested
                // lists at 32, while one at depth 32 fails 32 < 32 and gets an empty slot instead.
                if (depth < kMaxDepth) {
                    // A null nested list gives an object without fields, not an empty slot.
                    std::unique_ptr<CResponseObject> nested(readObject(value->getGroupList(), depth + 1));
                    // The field is allocated before the nested object is handed over to it.
                    object->addField(new CResponseObjectField(name, nested.release()));
                } else {
                    object->addField(nullptr);
                }
                break;
            case IFieldValue::TYPE_DOUBLE:
                object->addField(new CResponseObjectField(name, value->getDouble()));
                break;
            default:
                // The empty slot holds the value's place, so the fields after it keep their
                // positions.
                object->addField(nullptr);
                break;
        }
    }
    return object.release();
}
