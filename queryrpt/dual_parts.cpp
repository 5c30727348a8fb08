// The dual interface parts of the engine's automation objects: each class's interface map
// answers IDispatch and its own interface with one part, whose IDispatch members go to
// CDispatchHelper (late binding through the type library) and whose interface members forward to
// the class's own members. Objects pass as interface pointers here and as class pointers inside
// the engine; an interface pointer of another server's object becomes null on the way in.
//
// Costs: one indirection per call; _NewEnum copies the collection's items into an enumerator.
#include <cstddef>
#include <vector>

#include "queryrpt/enum_variant.h"
#include "queryrpt/qcalculation.h"
#include "queryrpt/qcalculations.h"
#include "queryrpt/qdata_grouper.h"
#include "queryrpt/qdataset.h"
#include "queryrpt/qdatasets.h"
#include "queryrpt/qengine.h"
#include "queryrpt/qfield.h"
#include "queryrpt/qfields.h"
#include "queryrpt/qgroup_break.h"
#include "queryrpt/qgroup_breaks.h"
#include "queryrpt/qsort_break.h"
#include "queryrpt/qsort_breaks.h"

// ---- CQEngine ----

BEGIN_INTERFACE_MAP(CQEngine, CDispatchHelper)
INTERFACE_PART(CQEngine, IID_IDispatch, Dual)
INTERFACE_PART(CQEngine, IID_IQEngine, Dual)
END_INTERFACE_MAP()
IMPLEMENT_DUAL_DISPATCH(CQEngine, IQEngine)

CQEngine* ToCQEngine(IQEngine* object) {
    // A null argument gives null here, because dynamic_cast of a null pointer yields null. The
    // cast goes by the run-time type, not the declared one; a static_cast would accept whatever
    // IQEngine it was given, and the subtraction below would then produce an address that belongs
    // to no CQEngine.
    auto* part = dynamic_cast<CQEngine::XDual*>(object);
    if (!part) return nullptr;
    // The part is a member of the object, so the object starts offsetof bytes before it; the BYTE*
    // step makes the subtraction count in bytes. With the part at 0x1028 and an offset of 0x28,
    // the object is at 0x1000. No reference is added: the result is borrowed and stays good while
    // the caller's interface reference is held. The cast and the offsetof must name the same
    // class.
    return reinterpret_cast<CQEngine*>(reinterpret_cast<BYTE*>(part) - offsetof(CQEngine, m_xDual));
}

// Early-bound callers arrive here through the interface's table, and Invoke calls through that
// same table, so both kinds of caller share this path. A plain forwarder like this one tests
// nothing itself: a null retval goes on to the class member, whose HRESULT comes back unchanged.
HRESULT CQEngine::XDual::get_Version(BSTR* retval) {
    // Defines pThis, the object that contains this part, from the part's own address. The explicit
    // pThis-> in the call matters: part and class have members of the same name, and a bare
    // get_Version(retval) would find the part's own and recurse without end.
    METHOD_PROLOGUE(CQEngine, Dual)
    return pThis->get_Version(retval);
}

// The class deals in CQDatasets pointers and the caller expects an IQDatasets; the two addresses
// differ because the interface is a member inside the object. The result is therefore received in
// a local class pointer and then turned into the address of its m_xDual. The null test comes first
// because retval is written after success and failure alike.
HRESULT CQEngine::XDual::get_Datasets(IQDatasets** retval) {
    METHOD_PROLOGUE(CQEngine, Dual)
    if (!retval) return E_POINTER;
    // Starting from null means that a member which fails without storing anything leaves the
    // caller with a null *retval instead of an indeterminate pointer.
    CQDatasets* object = nullptr;
    // The member hands its object over with a reference added. Nothing is added or released here,
    // so that one reference passes to the caller, whose Release on the interface pointer acts on
    // the object's single count.
    const HRESULT hr = pThis->get_Datasets(&object);
    *retval = object ? &object->m_xDual : nullptr;
    // The code is returned as received, so a success code other than S_OK also survives. Whether
    // *retval is null depends on object alone and not on hr.
    return hr;
}

// The class member takes a plain void**, so there is no class pointer to convert: what it stores
// reaches the caller bit for bit. It has to be an interface pointer already. A class pointer
// stored there would be used as if its first bytes were the interface's table pointer.
HRESULT CQEngine::XDual::get_DataGroupers(IQDataGroupers** retval) {
    METHOD_PROLOGUE(CQEngine, Dual)
    return pThis->get_DataGroupers(reinterpret_cast<void**>(retval));
}

HRESULT CQEngine::XDual::get_DisplayExceptions(VARIANT_BOOL* retval) {
    METHOD_PROLOGUE(CQEngine, Dual)
    return pThis->get_DisplayExceptions(retval);
}

// The value is passed on without being normalised. VARIANT_TRUE is -1, not 1, so code behind this
// call should test against VARIANT_FALSE rather than compare with 1.
HRESULT CQEngine::XDual::put_DisplayExceptions(VARIANT_BOOL arg0) {
    METHOD_PROLOGUE(CQEngine, Dual)
    return pThis->put_DisplayExceptions(arg0);
}

HRESULT CQEngine::XDual::Idle() {
    METHOD_PROLOGUE(CQEngine, Dual)
    return pThis->Idle();
}

// The new object's first reference, the one its creator holds, is what ends up with the caller; a
// Release added here would delete the data set before the caller could use it.
HRESULT CQEngine::XDual::CreateDataset(IQDataset** retval) {
    METHOD_PROLOGUE(CQEngine, Dual)
    if (!retval) return E_POINTER;
    CQDataset* object = nullptr;
    const HRESULT hr = pThis->CreateDataset(&object);
    *retval = object ? &object->m_xDual : nullptr;
    return hr;
}

// FileName stays the caller's string, as COM has it for input parameters: it is neither copied nor
// freed here, so a member that wants to keep it needs its own copy.
HRESULT CQEngine::XDual::OpenDataset(BSTR FileName, IQDataset** retval) {
    METHOD_PROLOGUE(CQEngine, Dual)
    if (!retval) return E_POINTER;
    CQDataset* object = nullptr;
    const HRESULT hr = pThis->OpenDataset(FileName, &object);
    *retval = object ? &object->m_xDual : nullptr;
    return hr;
}

// The three VARIANTs are passed by value, which copies the structure but not a string or object it
// points to. The caller still owns those contents, so nothing is cleared here. The result goes
// through void** and, as in get_DataGroupers, gets no address conversion.
HRESULT CQEngine::XDual::OpenCustomDataset(BSTR DriverClassName, VARIANT UserLNum, VARIANT UserStr1,
                                           VARIANT UserStr2, IQDataset** retval) {
    METHOD_PROLOGUE(CQEngine, Dual)
    return pThis->OpenCustomDataset(DriverClassName, UserLNum, UserStr1, UserStr2,
                                    reinterpret_cast<void**>(retval));
}

HRESULT CQEngine::XDual::CreateDataGrouper(IQDataset* Dataset, IQDataGrouper** retval) {
    METHOD_PROLOGUE(CQEngine, Dual)
    if (!retval) return E_POINTER;
    CQDataGrouper* object = nullptr;
    // ToCQDataset yields null for a data set that is not a CQDataset, so that case and a null
    // Dataset look the same to the class member. The converted pointer carries no reference of its
    // own; a grouper that keeps the data set has to add one.
    const HRESULT hr = pThis->CreateDataGrouper(Dataset ? ToCQDataset(Dataset) : nullptr, &object);
    *retval = object ? &object->m_xDual : nullptr;
    return hr;
}

// ---- CQDatasets ----

BEGIN_INTERFACE_MAP(CQDatasets, CDispatchHelper)
INTERFACE_PART(CQDatasets, IID_IDispatch, Dual)
INTERFACE_PART(CQDatasets, IID_IQDatasets, Dual)
END_INTERFACE_MAP()
IMPLEMENT_DUAL_DISPATCH(CQDatasets, IQDatasets)

CQDatasets* ToCQDatasets(IQDatasets* object) {
    // The test is against this class's own nested XDual. Each class has a separate type of that
    // name, so a part of another engine class does not pass for a CQDatasets.
    auto* part = dynamic_cast<CQDatasets::XDual*>(object);
    if (!part) return nullptr;
    return reinterpret_cast<CQDatasets*>(reinterpret_cast<BYTE*>(part) -
                                         offsetof(CQDatasets, m_xDual));
}

HRESULT CQDatasets::XDual::get_Count(LONG* retval) {
    METHOD_PROLOGUE(CQDatasets, Dual)
    return pThis->get_Count(retval);
}

// The member is called _NewEnum and get_ is the prefix of a property getter, hence the two
// underscores. The result is typed IUnknown, so the caller queries it for the enumerator interface
// it wants.
HRESULT CQDatasets::XDual::get__NewEnum(IUnknown** retval) {
    METHOD_PROLOGUE(CQDatasets, Dual)
    if (!retval) return E_POINTER;
    // The vector holds plain base-class pointers and takes no references, so it serves only to
    // carry the items to NewItemEnumerator within this call. The base type lets one enumerator
    // function serve the collections of different classes.
    std::vector<CDispatchHelper*> items;
    // Positions run from 0 to Count() - 1, which fixes the order of enumeration: three data sets
    // are gathered as 0, 1, 2. An empty collection skips the loop, and the empty list is still
    // passed on, so the enumerator function decides the result.
    for (int32_t i = 0; i < pThis->Count(); ++i)
        items.push_back(pThis->At(i));
    return NewItemEnumerator(items, retval);
}

// The VARIANT is passed on uninterpreted, so which kinds of key select a data set is settled in
// the class. Inside the body the parameter Item hides this method's name, but pThis->Item still
// means the class member, because a name after -> is looked up in the class.
HRESULT CQDatasets::XDual::Item(VARIANT Item, IQDataset** retval) {
    METHOD_PROLOGUE(CQDatasets, Dual)
    if (!retval) return E_POINTER;
    CQDataset* object = nullptr;
    const HRESULT hr = pThis->Item(Item, &object);
    *retval = object ? &object->m_xDual : nullptr;
    return hr;
}

// Closing does not stand in for releasing. No reference is given up here, so the caller still owes
// its Release on this interface pointer afterwards.
HRESULT CQDatasets::XDual::Close() {
    METHOD_PROLOGUE(CQDatasets, Dual)
    return pThis->Close();
}

// ---- CQDataset ----

BEGIN_INTERFACE_MAP(CQDataset, CDispatchHelper)
INTERFACE_PART(CQDataset, IID_IDispatch, Dual)
INTERFACE_PART(CQDataset, IID_IQDataset, Dual)
END_INTERFACE_MAP()
IMPLEMENT_DUAL_DISPATCH(CQDataset, IQDataset)

CQDataset* ToCQDataset(IQDataset* object) {
    // Used by CreateDataGrouper above to get from a caller's interface pointer back to the
    // engine's object. The null result is the sole sign of a mismatch; there is no error code, so
    // a user of this function has to allow for null.
    auto* part = dynamic_cast<CQDataset::XDual*>(object);
    if (!part) return nullptr;
    return reinterpret_cast<CQDataset*>(reinterpret_cast<BYTE*>(part) -
                                        offsetof(CQDataset, m_xDual));
}

HRESULT CQDataset::XDual::get_Fields(IQFields** retval) {
    METHOD_PROLOGUE(CQDataset, Dual)
    if (!retval) return E_POINTER;
    CQFields* object = nullptr;
    const HRESULT hr = pThis->get_Fields(&object);
    *retval = object ? &object->m_xDual : nullptr;
    return hr;
}

// Shares its result type with get_OrigSortBreaks below. Calling the wrong one of the two class
// members would still compile, so the names need checking by eye when either is edited.
HRESULT CQDataset::XDual::get_SortBreaks(IQSortBreaks** retval) {
    METHOD_PROLOGUE(CQDataset, Dual)
    if (!retval) return E_POINTER;
    CQSortBreaks* object = nullptr;
    const HRESULT hr = pThis->get_SortBreaks(&object);
    *retval = object ? &object->m_xDual : nullptr;
    return hr;
}

HRESULT CQDataset::XDual::get_OrigSortBreaks(IQSortBreaks** retval) {
    METHOD_PROLOGUE(CQDataset, Dual)
    if (!retval) return E_POINTER;
    CQSortBreaks* object = nullptr;
    const HRESULT hr = pThis->get_OrigSortBreaks(&object);
    *retval = object ? &object->m_xDual : nullptr;
    return hr;
}

// Another void** result: the pointer the class member stores is not shifted to an m_xDual here,
// unlike those of get_Fields and get_SortBreaks.
HRESULT CQDataset::XDual::get_Properties(IQProperties** retval) {
    METHOD_PROLOGUE(CQDataset, Dual)
    return pThis->get_Properties(reinterpret_cast<void**>(retval));
}

HRESULT CQDataset::XDual::get_Row(LONG* retval) {
    METHOD_PROLOGUE(CQDataset, Dual)
    return pThis->get_Row(retval);
}

// The row number goes through without a range check or a change of base, so get_Row and put_Row
// use whatever numbering the class uses.
HRESULT CQDataset::XDual::put_Row(LONG arg0) {
    METHOD_PROLOGUE(CQDataset, Dual)
    return pThis->put_Row(arg0);
}

HRESULT CQDataset::XDual::get_Filter(BSTR* retval) {
    METHOD_PROLOGUE(CQDataset, Dual)
    return pThis->get_Filter(retval);
}

// The string is handed over as a BSTR without conversion. By Automation convention a null BSTR
// means the same as an empty string, and none is filtered out here, so the class member can
// receive either form.
HRESULT CQDataset::XDual::put_Filter(BSTR arg0) {
    METHOD_PROLOGUE(CQDataset, Dual)
    return pThis->put_Filter(arg0);
}

HRESULT CQDataset::XDual::get_FilterCaseSensitive(VARIANT_BOOL* retval) {
    METHOD_PROLOGUE(CQDataset, Dual)
    return pThis->get_FilterCaseSensitive(retval);
}

HRESULT CQDataset::XDual::put_FilterCaseSensitive(VARIANT_BOOL arg0) {
    METHOD_PROLOGUE(CQDataset, Dual)
    return pThis->put_FilterCaseSensitive(arg0);
}

HRESULT CQDataset::XDual::get_FilterOut(VARIANT_BOOL* retval) {
    METHOD_PROLOGUE(CQDataset, Dual)
    return pThis->get_FilterOut(retval);
}

HRESULT CQDataset::XDual::put_FilterOut(VARIANT_BOOL arg0) {
    METHOD_PROLOGUE(CQDataset, Dual)
    return pThis->put_FilterOut(arg0);
}

// This getter, get_RecordCountSafe and get_RecordCountValid each go to a separate class member.
// The part does not consult the validity flag before asking for the count, so a caller who cares
// has to ask for both.
HRESULT CQDataset::XDual::get_RecordCount(LONG* retval) {
    METHOD_PROLOGUE(CQDataset, Dual)
    return pThis->get_RecordCount(retval);
}

HRESULT CQDataset::XDual::get_RecordCountSafe(LONG* retval) {
    METHOD_PROLOGUE(CQDataset, Dual)
    return pThis->get_RecordCountSafe(retval);
}

HRESULT CQDataset::XDual::get_RecordCountValid(VARIANT_BOOL* retval) {
    METHOD_PROLOGUE(CQDataset, Dual)
    return pThis->get_RecordCountValid(retval);
}

HRESULT CQDataset::XDual::get_OrigRecordCount(LONG* retval) {
    METHOD_PROLOGUE(CQDataset, Dual)
    return pThis->get_OrigRecordCount(retval);
}

HRESULT CQDataset::XDual::get_Name(BSTR* retval) {
    METHOD_PROLOGUE(CQDataset, Dual)
    return pThis->get_Name(retval);
}

HRESULT CQDataset::XDual::get_FullName(BSTR* retval) {
    METHOD_PROLOGUE(CQDataset, Dual)
    return pThis->get_FullName(retval);
}

HRESULT CQDataset::XDual::AddNew() {
    METHOD_PROLOGUE(CQDataset, Dual)
    return pThis->AddNew();
}

HRESULT CQDataset::XDual::Update() {
    METHOD_PROLOGUE(CQDataset, Dual)
    return pThis->Update();
}

// Offset and Size are not checked or clipped here. The result is a CQDataset like the one it is
// made from, so it goes out through the same kind of part and offers the same interface.
HRESULT CQDataset::XDual::Subset(LONG Offset, LONG Size, IQDataset** retval) {
    METHOD_PROLOGUE(CQDataset, Dual)
    if (!retval) return E_POINTER;
    CQDataset* object = nullptr;
    const HRESULT hr = pThis->Subset(Offset, Size, &object);
    *retval = object ? &object->m_xDual : nullptr;
    return hr;
}

HRESULT CQDataset::XDual::Clear() {
    METHOD_PROLOGUE(CQDataset, Dual)
    return pThis->Clear();
}

// The part does no more than convert the new object's address; it does not add the field to a
// collection. IQFields::Append is a separate call that takes such a field as its argument.
HRESULT CQDataset::XDual::CreateField(IQField** retval) {
    METHOD_PROLOGUE(CQDataset, Dual)
    if (!retval) return E_POINTER;
    CQField* object = nullptr;
    const HRESULT hr = pThis->CreateField(&object);
    *retval = object ? &object->m_xDual : nullptr;
    return hr;
}

// Counterpart of IQSortBreaks::Append, which takes an IQSortBreak. The reference received here
// stays the caller's to release, whether or not the break is appended later.
HRESULT CQDataset::XDual::CreateSortBreak(IQSortBreak** retval) {
    METHOD_PROLOGUE(CQDataset, Dual)
    if (!retval) return E_POINTER;
    CQSortBreak* object = nullptr;
    const HRESULT hr = pThis->CreateSortBreak(&object);
    *retval = object ? &object->m_xDual : nullptr;
    return hr;
}

// Like get_Properties, this returns its object through void**, so it has no local class pointer
// and no null test of retval; both are left to the class member.
HRESULT CQDataset::XDual::CreateProperty(VARIANT Name, VARIANT Type, VARIANT Value,
                                         IQProperty** retval) {
    METHOD_PROLOGUE(CQDataset, Dual)
    return pThis->CreateProperty(Name, Type, Value, reinterpret_cast<void**>(retval));
}

HRESULT CQDataset::XDual::Save() {
    METHOD_PROLOGUE(CQDataset, Dual)
    return pThis->Save();
}

HRESULT CQDataset::XDual::SaveAs(BSTR FileName) {
    METHOD_PROLOGUE(CQDataset, Dual)
    return pThis->SaveAs(FileName);
}

// If a caller leaves out an optional VARIANT argument, Automation conventionally passes VT_ERROR
// with DISP_E_PARAMNOTFOUND. Nothing is translated here, so the class member must be ready for
// that value as well as for a real one.
HRESULT CQDataset::XDual::Refresh(VARIANT ForceRefresh) {
    METHOD_PROLOGUE(CQDataset, Dual)
    return pThis->Refresh(ForceRefresh);
}

// The object outlives this call for as long as references remain, so members can still be called
// on it after closing, and the class has to cope with that.
HRESULT CQDataset::XDual::Close() {
    METHOD_PROLOGUE(CQDataset, Dual)
    return pThis->Close();
}

// There are two separate answers: the HRESULT tells how the call went, while retval carries the
// verdict on the formula. The three LONGs and ErrorMsg give further results. None of the five out
// pointers is tested here, so a caller's null reaches the class member.
HRESULT CQDataset::XDual::IsValidFilterFormula(BSTR Formula, LONG* ltype, LONG* lattr, LONG* lrange,
                                               VARIANT* ErrorMsg, VARIANT_BOOL* retval) {
    METHOD_PROLOGUE(CQDataset, Dual)
    return pThis->IsValidFilterFormula(Formula, ltype, lattr, lrange, ErrorMsg, retval);
}

// ColumnNumber is a signed INT and is passed on as given, so a negative or too large number gets
// past this layer. The values come back as a data set of their own, not as an array.
HRESULT CQDataset::XDual::ExtractUniqueColumnValues(INT ColumnNumber, IQDataset** retval) {
    METHOD_PROLOGUE(CQDataset, Dual)
    if (!retval) return E_POINTER;
    CQDataset* object = nullptr;
    const HRESULT hr = pThis->ExtractUniqueColumnValues(ColumnNumber, &object);
    *retval = object ? &object->m_xDual : nullptr;
    return hr;
}

// Both arguments travel as 32-bit LONGs and are forwarded as plain numbers; the part neither keeps
// them nor gives them a meaning.
HRESULT CQDataset::XDual::_SetContinueCallback(LONG Callback, LONG CallbackData) {
    METHOD_PROLOGUE(CQDataset, Dual)
    return pThis->_SetContinueCallback(Callback, CallbackData);
}

// ---- CQFields ----

BEGIN_INTERFACE_MAP(CQFields, CDispatchHelper)
INTERFACE_PART(CQFields, IID_IDispatch, Dual)
INTERFACE_PART(CQFields, IID_IQFields, Dual)
END_INTERFACE_MAP()
IMPLEMENT_DUAL_DISPATCH(CQFields, IQFields)

CQFields* ToCQFields(IQFields* object) {
    // As in the other conversions, the offset is measured in the class named here. Offsets of
    // m_xDual can differ from class to class, since each has its own base part and members in
    // front of it, so one class's offset must not be used for another.
    auto* part = dynamic_cast<CQFields::XDual*>(object);
    if (!part) return nullptr;
    return reinterpret_cast<CQFields*>(reinterpret_cast<BYTE*>(part) - offsetof(CQFields, m_xDual));
}

HRESULT CQFields::XDual::get_Count(LONG* retval) {
    METHOD_PROLOGUE(CQFields, Dual)
    return pThis->get_Count(retval);
}

HRESULT CQFields::XDual::get__NewEnum(IUnknown** retval) {
    METHOD_PROLOGUE(CQFields, Dual)
    if (!retval) return E_POINTER;
    std::vector<CDispatchHelper*> items;
    // FieldCount and FieldAt are the class's own accessors and give class pointers directly. Going
    // through the interface's Item instead would add a reference per field that this loop would
    // then have to release.
    for (int32_t i = 0; i < pThis->FieldCount(); ++i)
        items.push_back(pThis->FieldAt(i));
    return NewItemEnumerator(items, retval);
}

HRESULT CQFields::XDual::Item(VARIANT Item, IQField** retval) {
    METHOD_PROLOGUE(CQFields, Dual)
    if (!retval) return E_POINTER;
    CQField* object = nullptr;
    const HRESULT hr = pThis->Item(Item, &object);
    *retval = object ? &object->m_xDual : nullptr;
    return hr;
}

// The number found is returned through retval, separate from the HRESULT. It is not adjusted here,
// so it has the numbering the class uses.
HRESULT CQFields::XDual::GetColumnNumberFromName(BSTR Name, LONG* retval) {
    METHOD_PROLOGUE(CQFields, Dual)
    return pThis->GetColumnNumberFromName(Name, retval);
}

// A null Object and one that is not a CQField both arrive as nullptr, and the class member is
// called in either case, so its HRESULT is what the caller sees. The caller's own reference is
// left alone; a collection that keeps the field needs one of its own.
HRESULT CQFields::XDual::Append(IQField* Object) {
    METHOD_PROLOGUE(CQFields, Dual)
    return pThis->Append(Object ? ToCQField(Object) : nullptr);
}

// ---- CQField ----

BEGIN_INTERFACE_MAP(CQField, CDispatchHelper)
INTERFACE_PART(CQField, IID_IDispatch, Dual)
INTERFACE_PART(CQField, IID_IQField, Dual)
END_INTERFACE_MAP()
IMPLEMENT_DUAL_DISPATCH(CQField, IQField)

CQField* ToCQField(IQField* object) {
    auto* part = dynamic_cast<CQField::XDual*>(object);
    if (!part) return nullptr;
    return reinterpret_cast<CQField*>(reinterpret_cast<BYTE*>(part) - offsetof(CQField, m_xDual));
}

// By COM convention the caller owns what is returned in the VARIANT and frees it with
// VariantClear. The class member must therefore store a value the caller may free, not a string
// the field still uses.
HRESULT CQField::XDual::get_Value(VARIANT* retval) {
    METHOD_PROLOGUE(CQField, Dual)
    return pThis->get_Value(retval);
}

// The by-value VARIANT shares any string or object with the caller's copy. Keeping the structure
// itself past this call would leave a pointer to memory the caller is free to release.
HRESULT CQField::XDual::put_Value(VARIANT arg0) {
    METHOD_PROLOGUE(CQField, Dual)
    return pThis->put_Value(arg0);
}

HRESULT CQField::XDual::get_Name(BSTR* retval) {
    METHOD_PROLOGUE(CQField, Dual)
    return pThis->get_Name(retval);
}

HRESULT CQField::XDual::put_Name(BSTR arg0) {
    METHOD_PROLOGUE(CQField, Dual)
    return pThis->put_Name(arg0);
}

// Type is an INT here but a LONG in IQCalculation. They have the same width on Windows but are
// different C++ types, so the pointer types must match their interface for the override to
// compile.
HRESULT CQField::XDual::get_Type(INT* retval) {
    METHOD_PROLOGUE(CQField, Dual)
    return pThis->get_Type(retval);
}

HRESULT CQField::XDual::put_Type(INT arg0) {
    METHOD_PROLOGUE(CQField, Dual)
    return pThis->put_Type(arg0);
}

HRESULT CQField::XDual::get_DisplayWidth(SHORT* retval) {
    METHOD_PROLOGUE(CQField, Dual)
    return pThis->get_DisplayWidth(retval);
}

HRESULT CQField::XDual::put_DisplayWidth(SHORT arg0) {
    METHOD_PROLOGUE(CQField, Dual)
    return pThis->put_DisplayWidth(arg0);
}

HRESULT CQField::XDual::get_Size(SHORT* retval) {
    METHOD_PROLOGUE(CQField, Dual)
    return pThis->get_Size(retval);
}

HRESULT CQField::XDual::get_FieldSize(LONG* retval) {
    METHOD_PROLOGUE(CQField, Dual)
    return pThis->get_FieldSize(retval);
}

HRESULT CQField::XDual::get_LargeData(VARIANT_BOOL* retval) {
    METHOD_PROLOGUE(CQField, Dual)
    return pThis->get_LargeData(retval);
}

HRESULT CQField::XDual::put_LargeData(VARIANT_BOOL arg0) {
    METHOD_PROLOGUE(CQField, Dual)
    return pThis->put_LargeData(arg0);
}

// A BSTR carries its length in front of its characters and may contain zero characters. Passing
// the pointer on unconverted keeps that length available; turning it into a zero-terminated string
// on the way would cut such a chunk short.
HRESULT CQField::XDual::AppendChunk(BSTR Chunk) {
    METHOD_PROLOGUE(CQField, Dual)
    return pThis->AppendChunk(Chunk);
}

// Size is a SHORT, so one call can ask for at most 32767, while Offset is a LONG and reaches
// further. Covering 70000 units takes at least three calls: two of 32767 and one of 4466. The part
// keeps no position between calls.
HRESULT CQField::XDual::GetChunk(LONG Offset, SHORT Size, BSTR* retval) {
    METHOD_PROLOGUE(CQField, Dual)
    return pThis->GetChunk(Offset, Size, retval);
}

// ---- CQSortBreaks ----

BEGIN_INTERFACE_MAP(CQSortBreaks, CDispatchHelper)
INTERFACE_PART(CQSortBreaks, IID_IDispatch, Dual)
INTERFACE_PART(CQSortBreaks, IID_IQSortBreaks, Dual)
END_INTERFACE_MAP()
IMPLEMENT_DUAL_DISPATCH(CQSortBreaks, IQSortBreaks)

CQSortBreaks* ToCQSortBreaks(IQSortBreaks* object) {
    // Both collections a data set hands out, from get_SortBreaks and get_OrigSortBreaks, have this
    // part type, so the conversion cannot tell which of the two it was given.
    auto* part = dynamic_cast<CQSortBreaks::XDual*>(object);
    if (!part) return nullptr;
    return reinterpret_cast<CQSortBreaks*>(reinterpret_cast<BYTE*>(part) -
                                           offsetof(CQSortBreaks, m_xDual));
}

HRESULT CQSortBreaks::XDual::get_Count(LONG* retval) {
    METHOD_PROLOGUE(CQSortBreaks, Dual)
    return pThis->get_Count(retval);
}

HRESULT CQSortBreaks::XDual::get__NewEnum(IUnknown** retval) {
    METHOD_PROLOGUE(CQSortBreaks, Dual)
    if (!retval) return E_POINTER;
    std::vector<CDispatchHelper*> items;
    // BreakAt is given zero-based positions. That says nothing about the numbers Item and Delete
    // accept, which are passed to the class as the caller wrote them.
    for (int32_t i = 0; i < pThis->BreakCount(); ++i)
        items.push_back(pThis->BreakAt(i));
    return NewItemEnumerator(items, retval);
}

// Takes a LONG where the data set and field collections take a VARIANT, so a sort break is
// selected by number and not by name.
HRESULT CQSortBreaks::XDual::Item(LONG Item, IQSortBreak** retval) {
    METHOD_PROLOGUE(CQSortBreaks, Dual)
    if (!retval) return E_POINTER;
    CQSortBreak* object = nullptr;
    const HRESULT hr = pThis->Item(Item, &object);
    *retval = object ? &object->m_xDual : nullptr;
    return hr;
}

// The conversion goes from interface to class pointer, the reverse of what Item does with its
// result. Without it the class would receive the address of the embedded part and read its members
// at the wrong offsets.
HRESULT CQSortBreaks::XDual::Append(IQSortBreak* Object) {
    METHOD_PROLOGUE(CQSortBreaks, Dual)
    return pThis->Append(Object ? ToCQSortBreak(Object) : nullptr);
}

// Only the number is forwarded. An interface pointer to that break which a caller already holds
// keeps its own reference, so this call does not oblige the caller to drop it first.
HRESULT CQSortBreaks::XDual::Delete(LONG Item) {
    METHOD_PROLOGUE(CQSortBreaks, Dual)
    return pThis->Delete(Item);
}

HRESULT CQSortBreaks::XDual::IsValidFormula(BSTR Formula, LONG* ltype, LONG* lattr, LONG* lrange,
                                            VARIANT* ErrorMsg, VARIANT_BOOL* retval) {
    METHOD_PROLOGUE(CQSortBreaks, Dual)
    return pThis->IsValidFormula(Formula, ltype, lattr, lrange, ErrorMsg, retval);
}

HRESULT CQSortBreaks::XDual::Clear() {
    METHOD_PROLOGUE(CQSortBreaks, Dual)
    return pThis->Clear();
}

// Takes a SHORT, whereas the CaseSensitive property of a single break is a VARIANT_BOOL. Both are
// 16 bits wide and neither is normalised, so 1 and -1 reach the class as different values.
HRESULT CQSortBreaks::XDual::EnableCaseSensitive(SHORT bSensitive) {
    METHOD_PROLOGUE(CQSortBreaks, Dual)
    return pThis->EnableCaseSensitive(bSensitive);
}

// ---- CQSortBreak ----

BEGIN_INTERFACE_MAP(CQSortBreak, CDispatchHelper)
INTERFACE_PART(CQSortBreak, IID_IDispatch, Dual)
INTERFACE_PART(CQSortBreak, IID_IQSortBreak, Dual)
END_INTERFACE_MAP()
IMPLEMENT_DUAL_DISPATCH(CQSortBreak, IQSortBreak)

CQSortBreak* ToCQSortBreak(IQSortBreak* object) {
    auto* part = dynamic_cast<CQSortBreak::XDual*>(object);
    if (!part) return nullptr;
    return reinterpret_cast<CQSortBreak*>(reinterpret_cast<BYTE*>(part) -
                                          offsetof(CQSortBreak, m_xDual));
}

HRESULT CQSortBreak::XDual::get_Formula(BSTR* retval) {
    METHOD_PROLOGUE(CQSortBreak, Dual)
    return pThis->get_Formula(retval);
}

// The string remains the caller's after the call, so the class must copy the text it wants to
// keep. No check of the formula is made here; IsValidFormula on the collection is a separate call.
HRESULT CQSortBreak::XDual::put_Formula(BSTR arg0) {
    METHOD_PROLOGUE(CQSortBreak, Dual)
    return pThis->put_Formula(arg0);
}

HRESULT CQSortBreak::XDual::get_SortAscending(VARIANT_BOOL* retval) {
    METHOD_PROLOGUE(CQSortBreak, Dual)
    return pThis->get_SortAscending(retval);
}

HRESULT CQSortBreak::XDual::put_SortAscending(VARIANT_BOOL arg0) {
    METHOD_PROLOGUE(CQSortBreak, Dual)
    return pThis->put_SortAscending(arg0);
}

HRESULT CQSortBreak::XDual::get_CaseSensitive(VARIANT_BOOL* retval) {
    METHOD_PROLOGUE(CQSortBreak, Dual)
    return pThis->get_CaseSensitive(retval);
}

HRESULT CQSortBreak::XDual::put_CaseSensitive(VARIANT_BOOL arg0) {
    METHOD_PROLOGUE(CQSortBreak, Dual)
    return pThis->put_CaseSensitive(arg0);
}

// ---- CQCalculations ----

BEGIN_INTERFACE_MAP(CQCalculations, CDispatchHelper)
INTERFACE_PART(CQCalculations, IID_IDispatch, Dual)
INTERFACE_PART(CQCalculations, IID_IQCalculations, Dual)
END_INTERFACE_MAP()
IMPLEMENT_DUAL_DISPATCH(CQCalculations, IQCalculations)

CQCalculations* ToCQCalculations(IQCalculations* object) {
    auto* part = dynamic_cast<CQCalculations::XDual*>(object);
    if (!part) return nullptr;
    return reinterpret_cast<CQCalculations*>(reinterpret_cast<BYTE*>(part) -
                                             offsetof(CQCalculations, m_xDual));
}

HRESULT CQCalculations::XDual::get_Count(LONG* retval) {
    METHOD_PROLOGUE(CQCalculations, Dual)
    return pThis->get_Count(retval);
}

HRESULT CQCalculations::XDual::get__NewEnum(IUnknown** retval) {
    METHOD_PROLOGUE(CQCalculations, Dual)
    if (!retval) return E_POINTER;
    std::vector<CDispatchHelper*> items;
    // The same gathering as for sort breaks, but through CalculationCount and CalculationAt. Both
    // must refer to the same list, or the loop would run past it or stop short.
    for (int32_t i = 0; i < pThis->CalculationCount(); ++i)
        items.push_back(pThis->CalculationAt(i));
    return NewItemEnumerator(items, retval);
}

HRESULT CQCalculations::XDual::Item(LONG Item, IQCalculation** retval) {
    METHOD_PROLOGUE(CQCalculations, Dual)
    if (!retval) return E_POINTER;
    CQCalculation* object = nullptr;
    const HRESULT hr = pThis->Item(Item, &object);
    *retval = object ? &object->m_xDual : nullptr;
    return hr;
}

// Takes the kind of object that CreateCalculation returns. Creating and appending are separate
// interface calls, and each deals with references on its own: this one consumes none of the
// caller's.
HRESULT CQCalculations::XDual::Append(IQCalculation* Object) {
    METHOD_PROLOGUE(CQCalculations, Dual)
    return pThis->Append(Object ? ToCQCalculation(Object) : nullptr);
}

HRESULT CQCalculations::XDual::Delete(LONG Item) {
    METHOD_PROLOGUE(CQCalculations, Dual)
    return pThis->Delete(Item);
}

// Formula validity is asked of each collection separately: sort breaks, calculations and group
// breaks each forward to their own class, so the same text may be judged by different rules.
HRESULT CQCalculations::XDual::IsValidFormula(BSTR Formula, LONG* ltype, LONG* lattr, LONG* lrange,
                                              VARIANT* ErrorMsg, VARIANT_BOOL* retval) {
    METHOD_PROLOGUE(CQCalculations, Dual)
    return pThis->IsValidFormula(Formula, ltype, lattr, lrange, ErrorMsg, retval);
}

HRESULT CQCalculations::XDual::Clear() {
    METHOD_PROLOGUE(CQCalculations, Dual)
    return pThis->Clear();
}

// ---- CQCalculation ----

BEGIN_INTERFACE_MAP(CQCalculation, CDispatchHelper)
INTERFACE_PART(CQCalculation, IID_IDispatch, Dual)
INTERFACE_PART(CQCalculation, IID_IQCalculation, Dual)
END_INTERFACE_MAP()
IMPLEMENT_DUAL_DISPATCH(CQCalculation, IQCalculation)

CQCalculation* ToCQCalculation(IQCalculation* object) {
    auto* part = dynamic_cast<CQCalculation::XDual*>(object);
    if (!part) return nullptr;
    return reinterpret_cast<CQCalculation*>(reinterpret_cast<BYTE*>(part) -
                                            offsetof(CQCalculation, m_xDual));
}

HRESULT CQCalculation::XDual::get_Value(VARIANT* retval) {
    METHOD_PROLOGUE(CQCalculation, Dual)
    return pThis->get_Value(retval);
}

HRESULT CQCalculation::XDual::get_Type(LONG* retval) {
    METHOD_PROLOGUE(CQCalculation, Dual)
    return pThis->get_Type(retval);
}

HRESULT CQCalculation::XDual::get_Formula(BSTR* retval) {
    METHOD_PROLOGUE(CQCalculation, Dual)
    return pThis->get_Formula(retval);
}

HRESULT CQCalculation::XDual::put_Formula(BSTR arg0) {
    METHOD_PROLOGUE(CQCalculation, Dual)
    return pThis->put_Formula(arg0);
}

HRESULT CQCalculation::XDual::get_Name(BSTR* retval) {
    METHOD_PROLOGUE(CQCalculation, Dual)
    return pThis->get_Name(retval);
}

HRESULT CQCalculation::XDual::put_Name(BSTR arg0) {
    METHOD_PROLOGUE(CQCalculation, Dual)
    return pThis->put_Name(arg0);
}

// UserValue is a different member from Value above, with a setter as well as a getter. The two
// share the VARIANT type, so a mix-up between them would compile unnoticed.
HRESULT CQCalculation::XDual::get_UserValue(VARIANT* retval) {
    METHOD_PROLOGUE(CQCalculation, Dual)
    return pThis->get_UserValue(retval);
}

HRESULT CQCalculation::XDual::put_UserValue(VARIANT arg0) {
    METHOD_PROLOGUE(CQCalculation, Dual)
    return pThis->put_UserValue(arg0);
}

// ---- CQGroupBreaks ----

BEGIN_INTERFACE_MAP(CQGroupBreaks, CDispatchHelper)
INTERFACE_PART(CQGroupBreaks, IID_IDispatch, Dual)
INTERFACE_PART(CQGroupBreaks, IID_IQGroupBreaks, Dual)
END_INTERFACE_MAP()
IMPLEMENT_DUAL_DISPATCH(CQGroupBreaks, IQGroupBreaks)

CQGroupBreaks* ToCQGroupBreaks(IQGroupBreaks* object) {
    auto* part = dynamic_cast<CQGroupBreaks::XDual*>(object);
    if (!part) return nullptr;
    return reinterpret_cast<CQGroupBreaks*>(reinterpret_cast<BYTE*>(part) -
                                            offsetof(CQGroupBreaks, m_xDual));
}

HRESULT CQGroupBreaks::XDual::get_Count(LONG* retval) {
    METHOD_PROLOGUE(CQGroupBreaks, Dual)
    return pThis->get_Count(retval);
}

HRESULT CQGroupBreaks::XDual::get__NewEnum(IUnknown** retval) {
    METHOD_PROLOGUE(CQGroupBreaks, Dual)
    if (!retval) return E_POINTER;
    std::vector<CDispatchHelper*> items;
    // The pointers gathered are of class CQGroupBreak and convert implicitly to the common base.
    // That conversion needs the complete class, which is why the item's header has to be included
    // along with the collection's.
    for (int32_t i = 0; i < pThis->BreakCount(); ++i)
        items.push_back(pThis->BreakAt(i));
    return NewItemEnumerator(items, retval);
}

HRESULT CQGroupBreaks::XDual::Item(LONG Item, IQGroupBreak** retval) {
    METHOD_PROLOGUE(CQGroupBreaks, Dual)
    if (!retval) return E_POINTER;
    CQGroupBreak* object = nullptr;
    const HRESULT hr = pThis->Item(Item, &object);
    *retval = object ? &object->m_xDual : nullptr;
    return hr;
}

// ToCQGroupBreak looks for a group break's own part, so a sort break does not pass, even though
// both classes offer a formula and a case flag.
HRESULT CQGroupBreaks::XDual::Append(IQGroupBreak* Object) {
    METHOD_PROLOGUE(CQGroupBreaks, Dual)
    return pThis->Append(Object ? ToCQGroupBreak(Object) : nullptr);
}

HRESULT CQGroupBreaks::XDual::Delete(LONG Item) {
    METHOD_PROLOGUE(CQGroupBreaks, Dual)
    return pThis->Delete(Item);
}

HRESULT CQGroupBreaks::XDual::IsValidFormula(BSTR Formula, LONG* ltype, LONG* lattr, LONG* lrange,
                                             VARIANT* ErrorMsg, VARIANT_BOOL* retval) {
    METHOD_PROLOGUE(CQGroupBreaks, Dual)
    return pThis->IsValidFormula(Formula, ltype, lattr, lrange, ErrorMsg, retval);
}

HRESULT CQGroupBreaks::XDual::Clear() {
    METHOD_PROLOGUE(CQGroupBreaks, Dual)
    return pThis->Clear();
}

// ---- CQGroupBreak ----

BEGIN_INTERFACE_MAP(CQGroupBreak, CDispatchHelper)
INTERFACE_PART(CQGroupBreak, IID_IDispatch, Dual)
INTERFACE_PART(CQGroupBreak, IID_IQGroupBreak, Dual)
END_INTERFACE_MAP()
IMPLEMENT_DUAL_DISPATCH(CQGroupBreak, IQGroupBreak)

CQGroupBreak* ToCQGroupBreak(IQGroupBreak* object) {
    auto* part = dynamic_cast<CQGroupBreak::XDual*>(object);
    if (!part) return nullptr;
    return reinterpret_cast<CQGroupBreak*>(reinterpret_cast<BYTE*>(part) -
                                           offsetof(CQGroupBreak, m_xDual));
}

// The calculations of one break come out as the same interface type as the grouper's detail, page
// and total lists, so callers handle all four alike.
HRESULT CQGroupBreak::XDual::get_Calculations(IQCalculations** retval) {
    METHOD_PROLOGUE(CQGroupBreak, Dual)
    if (!retval) return E_POINTER;
    CQCalculations* object = nullptr;
    const HRESULT hr = pThis->get_Calculations(&object);
    *retval = object ? &object->m_xDual : nullptr;
    return hr;
}

HRESULT CQGroupBreak::XDual::get_Formula(BSTR* retval) {
    METHOD_PROLOGUE(CQGroupBreak, Dual)
    return pThis->get_Formula(retval);
}

HRESULT CQGroupBreak::XDual::put_Formula(BSTR arg0) {
    METHOD_PROLOGUE(CQGroupBreak, Dual)
    return pThis->put_Formula(arg0);
}

HRESULT CQGroupBreak::XDual::get_CaseSensitive(VARIANT_BOOL* retval) {
    METHOD_PROLOGUE(CQGroupBreak, Dual)
    return pThis->get_CaseSensitive(retval);
}

HRESULT CQGroupBreak::XDual::put_CaseSensitive(VARIANT_BOOL arg0) {
    METHOD_PROLOGUE(CQGroupBreak, Dual)
    return pThis->put_CaseSensitive(arg0);
}

// Both arguments are VARIANTs, so they can arrive as something other than strings, for example the
// omitted-argument value. Their order, formula before name, must match the class member; the two
// have the same type and a swap would go unnoticed.
HRESULT CQGroupBreak::XDual::CreateCalculation(VARIANT Formula, VARIANT Name,
                                               IQCalculation** retval) {
    METHOD_PROLOGUE(CQGroupBreak, Dual)
    if (!retval) return E_POINTER;
    CQCalculation* object = nullptr;
    const HRESULT hr = pThis->CreateCalculation(Formula, Name, &object);
    *retval = object ? &object->m_xDual : nullptr;
    return hr;
}

// ---- CQDataGrouper ----

BEGIN_INTERFACE_MAP(CQDataGrouper, CDispatchHelper)
INTERFACE_PART(CQDataGrouper, IID_IDispatch, Dual)
INTERFACE_PART(CQDataGrouper, IID_IQDataGrouper, Dual)
END_INTERFACE_MAP()
IMPLEMENT_DUAL_DISPATCH(CQDataGrouper, IQDataGrouper)

CQDataGrouper* ToCQDataGrouper(IQDataGrouper* object) {
    // A grouper is recovered from its interface pointer by the same type test and subtraction as
    // the other classes; as there, the caller's reference must outlast the use of the result.
    auto* part = dynamic_cast<CQDataGrouper::XDual*>(object);
    if (!part) return nullptr;
    return reinterpret_cast<CQDataGrouper*>(reinterpret_cast<BYTE*>(part) -
                                            offsetof(CQDataGrouper, m_xDual));
}

HRESULT CQDataGrouper::XDual::get_BreakActive(VARIANT_BOOL* retval) {
    METHOD_PROLOGUE(CQDataGrouper, Dual)
    return pThis->get_BreakActive(retval);
}

HRESULT CQDataGrouper::XDual::get_BreakLevel(INT* retval) {
    METHOD_PROLOGUE(CQDataGrouper, Dual)
    return pThis->get_BreakLevel(retval);
}

HRESULT CQDataGrouper::XDual::get_CurrentRow(LONG* retval) {
    METHOD_PROLOGUE(CQDataGrouper, Dual)
    return pThis->get_CurrentRow(retval);
}

// Returns the data set as a class pointer turned into its interface. The caller receives a
// reference of its own, separate from any that the grouper holds, and releases it when done.
HRESULT CQDataGrouper::XDual::get_Dataset(IQDataset** retval) {
    METHOD_PROLOGUE(CQDataGrouper, Dual)
    if (!retval) return E_POINTER;
    CQDataset* object = nullptr;
    const HRESULT hr = pThis->get_Dataset(&object);
    *retval = object ? &object->m_xDual : nullptr;
    return hr;
}

HRESULT CQDataGrouper::XDual::get_DetailCalculations(IQCalculations** retval) {
    METHOD_PROLOGUE(CQDataGrouper, Dual)
    if (!retval) return E_POINTER;
    CQCalculations* object = nullptr;
    const HRESULT hr = pThis->get_DetailCalculations(&object);
    *retval = object ? &object->m_xDual : nullptr;
    return hr;
}

// EndOfData is an INT, not a VARIANT_BOOL, and is not converted. A caller should test it for zero
// or non-zero rather than compare it with VARIANT_TRUE, which is -1.
HRESULT CQDataGrouper::XDual::get_EndOfData(INT* retval) {
    METHOD_PROLOGUE(CQDataGrouper, Dual)
    return pThis->get_EndOfData(retval);
}

HRESULT CQDataGrouper::XDual::get_GroupBreaks(IQGroupBreaks** retval) {
    METHOD_PROLOGUE(CQDataGrouper, Dual)
    if (!retval) return E_POINTER;
    CQGroupBreaks* object = nullptr;
    const HRESULT hr = pThis->get_GroupBreaks(&object);
    *retval = object ? &object->m_xDual : nullptr;
    return hr;
}

HRESULT CQDataGrouper::XDual::get_Page(INT* retval) {
    METHOD_PROLOGUE(CQDataGrouper, Dual)
    return pThis->get_Page(retval);
}

HRESULT CQDataGrouper::XDual::put_Page(INT arg0) {
    METHOD_PROLOGUE(CQDataGrouper, Dual)
    return pThis->put_Page(arg0);
}

// The detail, page and total getters differ here only in the class member they call. Since their
// types agree, a copied body with the wrong name would compile and hand out another list.
HRESULT CQDataGrouper::XDual::get_PageCalculations(IQCalculations** retval) {
    METHOD_PROLOGUE(CQDataGrouper, Dual)
    if (!retval) return E_POINTER;
    CQCalculations* object = nullptr;
    const HRESULT hr = pThis->get_PageCalculations(&object);
    *retval = object ? &object->m_xDual : nullptr;
    return hr;
}

HRESULT CQDataGrouper::XDual::get_TotalCalculations(IQCalculations** retval) {
    METHOD_PROLOGUE(CQDataGrouper, Dual)
    if (!retval) return E_POINTER;
    CQCalculations* object = nullptr;
    const HRESULT hr = pThis->get_TotalCalculations(&object);
    *retval = object ? &object->m_xDual : nullptr;
    return hr;
}

HRESULT CQDataGrouper::XDual::Clear() {
    METHOD_PROLOGUE(CQDataGrouper, Dual)
    return pThis->Clear();
}

// The formula is a VARIANT but the case flag is a plain VARIANT_BOOL. An omitted-argument value
// can therefore come in for the formula, while the flag has no such form and holds just a number.
HRESULT CQDataGrouper::XDual::CreateGroupBreak(VARIANT BreakFormula, VARIANT_BOOL bSensitive,
                                               IQGroupBreak** retval) {
    METHOD_PROLOGUE(CQDataGrouper, Dual)
    if (!retval) return E_POINTER;
    CQGroupBreak* object = nullptr;
    const HRESULT hr = pThis->CreateGroupBreak(BreakFormula, bSensitive, &object);
    *retval = object ? &object->m_xDual : nullptr;
    return hr;
}

HRESULT CQDataGrouper::XDual::CreateCalculation(VARIANT Formula, VARIANT Name,
                                                IQCalculation** retval) {
    METHOD_PROLOGUE(CQDataGrouper, Dual)
    if (!retval) return E_POINTER;
    CQCalculation* object = nullptr;
    const HRESULT hr = pThis->CreateCalculation(Formula, Name, &object);
    *retval = object ? &object->m_xDual : nullptr;
    return hr;
}

// InclRowNumsFlag is passed as a VARIANT without being read as a flag here, so the class decides
// what an absent or non-Boolean value means. BreakLevel is likewise not checked against the number
// of breaks.
HRESULT CQDataGrouper::XDual::ExtractDataset(INT BreakLevel, VARIANT InclRowNumsFlag,
                                             IQDataset** retval) {
    METHOD_PROLOGUE(CQDataGrouper, Dual)
    if (!retval) return E_POINTER;
    CQDataset* object = nullptr;
    const HRESULT hr = pThis->ExtractDataset(BreakLevel, InclRowNumsFlag, &object);
    *retval = object ? &object->m_xDual : nullptr;
    return hr;
}

// Takes a break level as ExtractDataset does and returns the same type, but reaches a different
// class member and has no row-number option.
HRESULT CQDataGrouper::XDual::GroupSubset(INT BreakLevel, IQDataset** retval) {
    METHOD_PROLOGUE(CQDataGrouper, Dual)
    if (!retval) return E_POINTER;
    CQDataset* object = nullptr;
    const HRESULT hr = pThis->GroupSubset(BreakLevel, &object);
    *retval = object ? &object->m_xDual : nullptr;
    return hr;
}

// There is no out parameter, so the HRESULT is all that this call reports directly. The code is
// passed on untouched, which keeps any distinction the class makes between success codes.
HRESULT CQDataGrouper::XDual::NextRow() {
    METHOD_PROLOGUE(CQDataGrouper, Dual)
    return pThis->NextRow();
}

HRESULT CQDataGrouper::XDual::ReleaseBreak() {
    METHOD_PROLOGUE(CQDataGrouper, Dual)
    return pThis->ReleaseBreak();
}

HRESULT CQDataGrouper::XDual::Reset() {
    METHOD_PROLOGUE(CQDataGrouper, Dual)
    return pThis->Reset();
}

// Six arguments in a fixed order, three of them LONG pointers of the same type. Exchanging ltype,
// lattr and lrange would compile and give the caller results in the wrong places.
HRESULT CQDataGrouper::XDual::IsValidGenericFormula(BSTR Formula, LONG* ltype, LONG* lattr,
                                                    LONG* lrange, VARIANT* ErrorMsg,
                                                    VARIANT_BOOL* retval) {
    METHOD_PROLOGUE(CQDataGrouper, Dual)
    return pThis->IsValidGenericFormula(Formula, ltype, lattr, lrange, ErrorMsg, retval);
}

// Eleven of the twelve arguments are SHORTs, so the compiler cannot notice two that are swapped.
// Their order has to agree in the interface, this forwarder and the class member, and a change in
// one needs the same change in the others.
HRESULT CQDataGrouper::XDual::_SetInternationalFormat(
    SHORT nThousandsSep, SHORT nDecimalPoint, BSTR bstrCurrencySymbol, SHORT bNegSignPrecedesNumber,
    SHORT bNegSignSepBySpace, SHORT bPosCurrencyPrecedesNumber, SHORT bPosCurrencySepBySpace,
    SHORT bNegCurrencyPrecedesNumber, SHORT bNegCurrencyNegSignPrecedesNumber,
    SHORT bNegCurrencyNegSignPrecedesCurrency, SHORT bNegCurrencySepBySpace,
    SHORT bDayMonthHasLeadingZeros) {
    METHOD_PROLOGUE(CQDataGrouper, Dual)
    return pThis->_SetInternationalFormat(
        nThousandsSep, nDecimalPoint, bstrCurrencySymbol, bNegSignPrecedesNumber,
        bNegSignSepBySpace, bPosCurrencyPrecedesNumber, bPosCurrencySepBySpace,
        bNegCurrencyPrecedesNumber, bNegCurrencyNegSignPrecedesNumber,
        bNegCurrencyNegSignPrecedesCurrency, bNegCurrencySepBySpace, bDayMonthHasLeadingZeros);
}

// The same care with order applies to these five SHORTs: numeric, money, date and time together,
// date, then time. They are passed on as plain numbers, without a check that they differ from one
// another.
HRESULT CQDataGrouper::XDual::_SetFormatMagicNums(SHORT nNumericFormat, SHORT nMoneyFormat,
                                                  SHORT nDateTimeFormat, SHORT nDateFormat,
                                                  SHORT nTimeFormat) {
    METHOD_PROLOGUE(CQDataGrouper, Dual)
    return pThis->_SetFormatMagicNums(nNumericFormat, nMoneyFormat, nDateTimeFormat, nDateFormat,
                                      nTimeFormat);
}
