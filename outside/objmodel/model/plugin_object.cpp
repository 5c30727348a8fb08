// CQVPluginObject: an object of a plug-in class, a child of its owner. Moving it to another
// container is SetContext (constant time but for the search in the old container's children).
// IsModified compares its values with its twin's, one look-up per property.
#include "model/internal.h"
#include "model/twin_compare.h"

using namespace objmodel;

CQVPluginObject::CQVPluginObject(unsigned short classId, CQVFactoryContext*, const char* name,
                                 CQVObject* owner, uint32_t id)
    : CQVObject(classId, name, nullptr, id) {
    // Whatever kind the catalogue gives the class, a plug-in object belongs to its owner.
    SetContext(owner);
}

CQVPluginObject::~CQVPluginObject() = default;

void CQVPluginObject::SwitchContext(CQVObject* newContext) {
    SetContext(newContext);
}

const char* CQVPluginObject::GetDesignationName() {
    return GetName();
}

int CQVPluginObject::IsModified() {
    return CQVObject::IsModified() || ValuesDifferFromTwin(this) ? 1 : 0;
}
