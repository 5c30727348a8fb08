// The collections' enumerator.
#include "queryrpt/enum_variant.h"

#include "queryrpt/dispatch_helper.h"

// Walks a SAFEARRAY of VARIANTs for automation clients. NewItemEnumerator fills the array from a
// collection's items up front, so items added or removed later don't show in a running
// enumeration. The XEnum methods are the COM face: they recover the enclosing object through
// METHOD_PROLOGUE and forward to it, so elements and position live in CEnumVariant alone.
// m_position never exceeds m_count, which Next and Skip rely on.
IMPLEMENT_DYNAMIC(CEnumVariant, CCmdTarget)

BEGIN_INTERFACE_MAP(CEnumVariant, CCmdTarget)
INTERFACE_PART(CEnumVariant, IID_IEnumVARIANT, Enum)
END_INTERFACE_MAP()

CEnumVariant::CEnumVariant(SAFEARRAY* elements, ULONG count)
    : m_elements(elements), m_count(elements ? count : 0) {}

// A failed copy leaves m_elements null and the count 0, which Clone takes as its sign of failure.
CEnumVariant::CEnumVariant(const SAFEARRAY* elements) {
    if (elements && SUCCEEDED(SafeArrayCopy(const_cast<SAFEARRAY*>(elements), &m_elements)))
        m_count = m_elements->rgsabound[0].cElements;
}

CEnumVariant::~CEnumVariant() {
    if (m_elements) SafeArrayDestroy(m_elements);
}

HRESULT CEnumVariant::Next(ULONG wanted, VARIANT* out, ULONG* fetched) {
    if (fetched) *fetched = 0;
    for (ULONG i = 0; i < wanted; ++i)
        VariantInit(&out[i]);
    ULONG copied = 0;
    for (; copied < wanted && m_position + copied < m_count; ++copied) {
        LONG index = static_cast<LONG>(m_position + copied);
        const HRESULT hr = SafeArrayGetElement(m_elements, &index, &out[copied]);
        if (FAILED(hr)) {
            // Every slot was initialised above, so clearing all of them is valid and drops the
            // references already copied. m_position has not moved yet.
            for (ULONG i = 0; i < wanted; ++i)
                VariantClear(&out[i]);
            return hr;
        }
    }
    m_position += copied;
    if (fetched) *fetched = copied;
    // With 5 elements and position 3, asking for 4 copies 2, moves to 5 and returns S_FALSE.
    return copied < wanted ? S_FALSE : S_OK;
}

HRESULT CEnumVariant::Skip(ULONG count) {
    // Compares with what is left instead of adding first, so a huge count cannot wrap the position
    // around.
    if (count < m_count - m_position) {
        m_position += count;
        return S_OK;
    }
    m_position = m_count;
    return S_FALSE;
}

HRESULT CEnumVariant::Reset() {
    m_position = 0;
    return S_OK;
}

CEnumVariant* CEnumVariant::Clone() {
    auto* copy = new CEnumVariant(m_elements);
    if (m_elements && !copy->m_elements) {
        copy->InternalRelease();
        return nullptr;
    }
    return copy;
}

ULONG CEnumVariant::XEnum::AddRef() {
    METHOD_PROLOGUE(CEnumVariant, Enum)
    return pThis->ExternalAddRef();
}

ULONG CEnumVariant::XEnum::Release() {
    METHOD_PROLOGUE(CEnumVariant, Enum)
    return pThis->ExternalRelease();
}

HRESULT CEnumVariant::XEnum::QueryInterface(REFIID iid, LPVOID* out) {
    METHOD_PROLOGUE(CEnumVariant, Enum)
    return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, out));
}

HRESULT CEnumVariant::XEnum::Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) {
    METHOD_PROLOGUE(CEnumVariant, Enum)
    return pThis->Next(celt, rgVar, pCeltFetched);
}

HRESULT CEnumVariant::XEnum::Skip(ULONG celt) {
    METHOD_PROLOGUE(CEnumVariant, Enum)
    return pThis->Skip(celt);
}

HRESULT CEnumVariant::XEnum::Reset() {
    METHOD_PROLOGUE(CEnumVariant, Enum)
    return pThis->Reset();
}

HRESULT CEnumVariant::XEnum::Clone(IEnumVARIANT** ppEnum) {
    METHOD_PROLOGUE(CEnumVariant, Enum)
    if (!ppEnum) return E_POINTER;
    // The reference the new object starts with passes to the caller, so a successful clone is not
    // released here.
    CEnumVariant* copy = pThis->Clone();
    *ppEnum = copy ? &copy->m_xEnum : nullptr;
    return copy ? S_OK : E_FAIL;
}

HRESULT NewItemEnumerator(const std::vector<CDispatchHelper*>& items, IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    const auto count = static_cast<ULONG>(items.size());
    SAFEARRAY* elements = SafeArrayCreateVector(VT_VARIANT, 0, count);
    if (!elements) return E_OUTOFMEMORY;
    for (ULONG i = 0; i < count; ++i) {
        VARIANT item;
        VariantInit(&item);
        item.vt = VT_DISPATCH;
        // FALSE takes no reference, and the array's copy holds its own, so item is not cleared.
        item.pdispVal = items[i]->GetIDispatch(FALSE);
        LONG index = static_cast<LONG>(i);
        const HRESULT hr = SafeArrayPutElement(elements, &index, &item); // adds its reference
        if (FAILED(hr)) {
            SafeArrayDestroy(elements);
            return hr;
        }
    }
    auto* enumerator = new CEnumVariant(elements, count);
    const HRESULT hr = static_cast<HRESULT>(
        enumerator->ExternalQueryInterface(&IID_IUnknown, reinterpret_cast<void**>(out)));
    // Drops the constructor's reference and leaves the caller's; if the query failed, this
    // destroys the enumerator and its array.
    enumerator->InternalRelease();
    return hr;
}
