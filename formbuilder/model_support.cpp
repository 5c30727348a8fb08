// Helpers shared by the model classes.
#include "formbuilder/model_support.h"

#include <cstring>
#include <memory>
#include <new>

#include "formbuilder/builder_app.h"
#include "formbuilder/format_ids.h"
#include "formbuilder/resource_ids.h"
#include "modelapi/variant_helpers.h"
#include "platform/win/msgbox.h"

namespace formbuilder {

LONG_PTR VariantSlot(const VARIANT& value) {
    if (value.vt == VT_BSTR || value.vt == HN_VT_BLOB)
        return reinterpret_cast<LONG_PTR>(value.byref);
    DWORD word = 0;
    std::memcpy(&word, &value.lVal, sizeof word);
    return static_cast<LONG_PTR>(word);
}

int SetOrAddControlProperty(CHNPropertySet* set, DWORD* nextId, const VARIANT& value,
                            const char* name, int position) {
    if (!set || !name) return 1;
    const LONG_PTR slot = VariantSlot(value);
    // A text or blob slot of null stores no value; any other value that is not stored is memory
    // that ran out.
    const bool hasValue = (value.vt != VT_BSTR && value.vt != HN_VT_BLOB) || slot != 0;
    if (CHNProperty* existing = set->GetPropertyByName(FMTID_CONTROL, name)) {
        const BOOL stored = set->SetPropertyValue(FMTID_CONTROL, existing->GetId(), slot, name);
        return stored || !hasValue ? 0 : 1;
    }
    auto* property = new (std::nothrow) CHNProperty(*nextId, slot, value.vt, name);
    if (!property || !property->GetName() || (hasValue && !property->GetValue())) {
        delete property;
        return 1;
    }
    CHNPropertySection* section = set->GetSection(FMTID_CONTROL);
    if (!section) {
        delete property; // no section to take it
        return 1;
    }
    ++*nextId;
    const DWORD id = property->GetId();
    // A property the section cannot link is deleted by the section.
    set->AddProperty(FMTID_CONTROL, property, position);
    if (!section->GetProperty(id)) return 1;
    // Entered but not found by its name: the section's name entry could not be made.
    return set->GetPropertyByName(FMTID_CONTROL, name) == property ? 0 : 1;
}

bool PutNamedProperty(CHNPropertySet* set, const FMTID& section, DWORD id, const VARIANT& value,
                      const char* name) {
    if (!set || !name) return false;
    std::unique_ptr<CHNProperty> property(new (std::nothrow)
                                              CHNProperty(id, VariantSlot(value), value.vt, name));
    // A property whose name or value could not be copied is not entered (one without its value
    // keeps no id).
    if (!property || property->GetName() == nullptr || property->GetId() != id) return false;
    CHNPropertySection* s = set->GetSection(section);
    if (!s) return false;
    // The property the name gives now leaves only once the new one is in: should the new one
    // not go in for want of memory, the old one and its name stay as they were.
    const CHNProperty* old = s->GetPropertyByName(name);
    if (old && old->GetId() == id) { // the same id: it cannot be told from the new one once in
        set->RemovePropertyByName(section, name);
        old = nullptr;
    }
    set->AddProperty(section, property.release(), 0);
    // The section deletes a property it cannot link; one linked whose name entry could not be
    // made cannot be found by its name and is taken out again. Either is a failure.
    const CHNProperty* entered = s->GetProperty(id);
    if (!entered || s->GetPropertyByName(name) != entered) {
        if (entered) set->RemoveProperty(section, id);
        return false;
    }
    if (old) s->RemoveProperty(old->GetId());
    s->RemoveNameByTextExcept(name, id);
    return true;
}

VARIANT* GetNamedProperty(const CHNPropertySet* set, const FMTID& section, const char* name) {
    if (!set || !name) return nullptr;
    CHNProperty* property = set->GetPropertyByName(section, name);
    return property ? PropertyToVariant(property) : nullptr;
}

const char* VariantText(const VARIANT* value) {
    if (!value || value->vt != VT_BSTR) return nullptr;
    return static_cast<const char*>(value->byref);
}

char* CopyText(const char* text) {
    if (!text) return nullptr;
    const size_t length = std::strlen(text);
    char* copy = new (std::nothrow) char[length + 1];
    if (copy) std::memcpy(copy, text, length + 1);
    return copy;
}

int ReplaceText(char*& target, const char* text, int noText, int noMemory) {
    if (!text) return noText;
    char* copy = CopyText(text);
    if (!copy) return noMemory;
    delete[] target;
    target = copy;
    return 0;
}

void ReportReadFailure(UINT textId) {
    const CString text = FormBuilderString(textId);
    const CString caption = FormBuilderString(IDS_WIZARD_ERROR);
    MessageBox(nullptr, text, caption, MB_OK);
}

} // namespace formbuilder

namespace formbuilder {

const char kForbiddenChars[] = " /-+=()*&^%$#@!~`{}[]:;\"'|\\<,>.?/";

std::string QuoteSqlName(const char* name) {
    if (!name) return std::string();
    if (std::strpbrk(name, kForbiddenChars) == nullptr) return name;
    std::string quoted = "[";
    for (const char* c = name; *c; ++c) {
        quoted += *c;
        if (*c == ']') quoted += ']';
    }
    quoted += ']';
    return quoted;
}

} // namespace formbuilder
