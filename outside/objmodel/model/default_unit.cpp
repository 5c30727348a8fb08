// CQVDefaultUnit: the unit the library's own factory makes for a persistence-unit class. It is
// its own unit object and text-property handler; its owner (the library) is only named, so the
// unit may outlive it.
#include "model/internal.h"

using namespace objmodel;

CQVDefaultUnit::CQVDefaultUnit(unsigned short classId, CQVFactoryContext* context, CQVObject* owner)
    : CQVBaseObject(classId, context ? static_cast<const char*>(context->m_strName) : "", nullptr,
                    context ? context->m_nId : 0) {
    if (owner) Data()->containerId = owner->GetId();
}

CQVDefaultUnit::~CQVDefaultUnit() = default;

CQVObject* CQVDefaultUnit::GetUnitObject() {
    return this;
}

CQVTextPropHandler* CQVDefaultUnit::GetTextPropHandler() {
    return this;
}

const char* CQVDefaultUnit::GetName() {
    return CQVObject::GetName();
}
