// One property, one clause.
#include "pbwizard/clause_writers.h"

#include "modelapi/variant_helpers.h"
#include "pbwizard/dw_text.h"
#include "pbwizard/library_texts.h"
#include "pbwizard/property_access.h"
#include "pbwizard/resource_ids.h"

using pbwizard::GroupProperty;

// Looks the property up in its group and appends nothing when it is missing, so the DataWindow
// text then simply lacks the clause. The number and quoted writers below follow the same pattern.
int WriteYesNoClause(const CAttribute* attribute, const char* keyword, const GUID& group,
                     const char* property, CString& out, int isText) {
    auto value = GroupProperty(attribute, group, property);
    if (!value) return 0;
    bool yes;
    if (isText) {
        // The answer sits in the second character of the text.
        const CString text = pbwizard::TextOrNumber(value.get());
        // The length test comes first, so a text of one character or none is a plain "no" and is
        // not indexed past its end.
        yes = text.GetLength() >= 2 && (text[1] == 'Y' || text[1] == 'y');
    } else {
        yes = pbwizard::NumberOf(value.get()) != 0;
    }
    out += ' ';
    out += keyword;
    out += "= ";
    out += yes ? "yes" : "no";
    return 1;
}

int WriteNumberClause(const CAttribute* attribute, const char* keyword, const GUID& group,
                      const char* property, CString& out) {
    auto value = GroupProperty(attribute, group, property);
    if (!value) return 0;
    CString clause;
    clause.Format(" %s= %d", keyword, static_cast<int>(pbwizard::NumberOf(value.get())));
    out += clause;
    return 1;
}

int WriteQuotedClause(const CAttribute* attribute, const char* keyword, const GUID& group,
                      const char* property, CString& out, char quote) {
    auto value = GroupProperty(attribute, group, property);
    if (!value) return 0;
    CString text = pbwizard::TextOrNumber(value.get());
    // An empty property still yields a clause, with one blank between the quotes; only a missing
    // property leaves it out.
    if (text.IsEmpty()) text = " ";
    out += ' ';
    out += keyword;
    out += "= ";
    out += quote;
    // Escaping applies only between double quotes; with another quote character the text goes out
    // exactly as the model holds it.
    out += quote == '"' ? pbwizard::DwString(text) : text;
    out += quote;
    return 1;
}

// Works in two steps: the attribute's own property gives the name of a list, and the form then
// looks that list up. The caller gets a pointer to the form's list and must not delete it.
CHNPropertySection* FindValidValueList(const CAttribute* attribute, const char* listProperty,
                                       const CForm* form) {
    if (!form) return nullptr;
    auto name = pbwizard::OwnProperty(attribute, listProperty);
    const char* text = pbwizard::TextOf(name.get());
    return text ? form->GetValidValueList(text) : nullptr;
}

int WriteValuesClause(const CAttribute* attribute, const char* keyword, const char* listProperty,
                      CString& out, const CForm* form, char separator) {
    CHNPropertySection* list = FindValidValueList(attribute, listProperty, form);
    if (!list) return 0;
    // Unlike the other writers this one puts no blank before the keyword, so the caller has to
    // separate it from the preceding text.
    out += keyword;
    out += "= \"";
    // The list holds its entries last-delivered first.
    for (HNPOSITION pos = list->Properties().GetTailPosition(); pos;) {
        auto* entry = static_cast<CHNProperty*>(list->Properties().GetPrev(pos));
        pbwizard::VariantPtr value{PropertyToVariant(entry)};
        // An entry that cannot be turned into a value is left out together with its name and
        // separator. With '/' as separator, Yes=1 and No=0 become Yes, tab, 1/No, tab, 0/, the
        // separator also following the last entry.
        if (!value) continue;
        out += pbwizard::DwString(entry->GetName());
        out += '\t';
        out += pbwizard::DwString(pbwizard::TextOrNumber(value.get()));
        out += separator;
    }
    out += '"';
    return 1;
}

int CountValidValues(const CAttribute* attribute, const char* listProperty, const CForm* form) {
    CHNPropertySection* list = FindValidValueList(attribute, listProperty, form);
    if (!list) return 0;
    int count = 0;
    for (HNPOSITION pos = list->Properties().GetHeadPosition(); pos;)
        if (list->Properties().GetNext(pos)) ++count;
    return count;
}

short GetBorderCode(const char* name) {
    // Indexed by the distance of the matching text from IDS_BORDER_FIRST, so the ids must stay
    // consecutive, in this order, and no more than ten. Several names may share a code: the second
    // and third both give 1.
    static const short kCodes[] = {0, 1, 1, 2, 2, 3, 4, 4, 5, 6};
    if (!name) return 0;
    for (UINT id = IDS_BORDER_FIRST; id <= IDS_BORDER_LAST; ++id)
        if (pbwizard::LibraryText(id).CompareNoCase(name) == 0)
            return kCodes[id - IDS_BORDER_FIRST];
    return 0;
}
