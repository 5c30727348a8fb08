// The Visual Basic 4 client adapter over the environment's projects, forms and controls.
#include "vbadapter/vb4_client.h"

#include <cstring>
#include <new>

#include "vbadapter/automation.h"
#include "vbadapter/ide_wrappers.h"
#include "vbide_objects.h"

namespace {

// An entry of the form list: two texts.
struct VBFormEntry {
    CString name;
    CString file;
};

// The controls the generated forms use, added to the project's toolbox in this order.
struct ToolboxReference {
    const char* file;
    const char* typeLibrary;
};

// GenerateForm asks for each entry as version 1.0 on every new form, without checking first
// whether the project already has it.
const ToolboxReference kToolboxReferences[] = {
    {"DBGRID16.OCX", "{00028C01-0000-0000-0000-000000000046}"}, // the data-bound grid
    {"THREED16.OCX", "{0BA686C6-F7D3-101A-993E-0000C0EF6F5E}"},
    {"MSMASK16.OCX", "{C932BA88-4374-101B-A56C-00AA003668DC}"},
    {"GAUGE16.OCX", "{7A080CC8-26E2-101B-AEBD-04021C009402}"},
};

// The properties set on a control's font object instead of the control.
struct FontProperty {
    const char* name;
    const char* onFont;
};

// The left name is matched exactly, including its case. "FontSize", for example, becomes "Size" in
// the collection of the object behind the control's "Font" property.
const FontProperty kFontProperties[] = {
    {"FontName", "Name"},
    {"FontSize", "Size"},
    {"FontBold", "Bold"},
    {"FontItalic", "Italic"},
};

// A VARIANT holding a new BSTR of the text, cleared by its destructor.
struct TextArgument : VARIANT {
    explicit TextArgument(const char* text) {
        VariantInit(this);
        vt = VT_BSTR;
        bstrVal = AnsiToBstr(text);
    }
    // VariantClear frees the BSTR because vt says VT_BSTR. Copying is ruled out below, since two
    // destructors would free the same string.
    ~TextArgument() { VariantClear(this); }
    TextArgument(const TextArgument&) = delete;
    TextArgument& operator=(const TextArgument&) = delete;
};

// A value as the environment takes it: an ANSI text becomes a BSTR of its own (freed by the
// destructor); every other value is handed on as it is.
class OleValue {
  public:
    // Starts from a flat copy and replaces the pointer in that copy only, so the caller's VARIANT
    // keeps its text.
    explicit OleValue(const VARIANT& value) : value_(value) {
        if (value.vt == VT_BSTR) {
            // VT_BSTR here means a char text behind byref, as the generator passes it. A real BSTR
            // given to this class would be read as narrow characters.
            value_.bstrVal = AnsiToBstr(static_cast<const char*>(value.byref));
            owned_ = true;
        }
    }
    ~OleValue() {
        // Only the string made here is freed. An object or string pointer in any other kind of
        // value stays the caller's.
        if (owned_) SysFreeString(value_.bstrVal);
    }
    OleValue(const OleValue&) = delete;
    OleValue& operator=(const OleValue&) = delete;
    const VARIANT& Get() const { return value_; }

  private:
    VARIANT value_;
    bool owned_ = false;
};

// Looks the property up in the collection: null when it cannot be had.
IVBProperty* FindProperty(IVBProperties* properties, const char* name) {
    // A property returned from here carries a reference that the caller has to release. SetValue
    // does that for the callers that go on to write.
    TextArgument key(name);
    IVBProperty* property = nullptr;
    if (FAILED(properties->Item(key, &property))) return nullptr;
    return property;
}

// Uses up the caller's reference: the property is released whether or not the writing succeeds, so
// it must not be touched afterwards.
UINT SetValue(IVBProperty* property, const VARIANT& value) {
    OleValue converted(value);
    const HRESULT hr = property->put_Value(converted.Get());
    property->Release();
    return SUCCEEDED(hr) ? 0 : 9;
}

IDispatch* AsDispatch(IUnknown* object) {
    return static_cast<IDispatch*>(object);
}

} // namespace

CVB4ClntDesc::CVB4ClntDesc() {
    m_nVersion = 4;
    m_bCanGenerate = 1;
    m_bCanWriteToFile = 1;
    m_bCanWriteToVirtualSpace = 1;
}

CVB4ClntDesc::CVB4ClntDesc(const CVB4ClntDesc& other)
    : CClntDesc(other), m_pVBApp(other.m_pVBApp), m_pfnOldVBProjProc(other.m_pfnOldVBProjProc),
      m_bReadyToSendKeys(other.m_bReadyToSendKeys), m_hCurrentForm(other.m_hCurrentForm) {
    // The base's copy leaves the capability flags and the process to the derived class.
    m_bCanGenerate = other.m_bCanGenerate;
    m_bCanWriteToFile = other.m_bCanWriteToFile;
    m_bCanWriteToVirtualSpace = other.m_bCanWriteToVirtualSpace;
    m_hProcess = other.m_hProcess;
}

CVB4ClntDesc& CVB4ClntDesc::operator=(const CVB4ClntDesc& other) {
    if (this == &other) return *this;
    // The target keeps its own form list and its own held references. Taking over the other's
    // pointers would make two destructors free the same objects.
    CClntDesc::operator=(other);
    m_pVBApp = other.m_pVBApp;
    m_pfnOldVBProjProc = other.m_pfnOldVBProjProc;
    m_bReadyToSendKeys = other.m_bReadyToSendKeys;
    m_hCurrentForm = other.m_hCurrentForm;
    return *this;
}

CVB4ClntDesc::~CVB4ClntDesc() {
    // The held references are released before the array that lists them is deleted.
    ReleaseKept();
    delete m_pKept;
    FreeFormList();
}

// The list stores untyped pointers, so each entry is cast back before its delete to run the
// CString destructors. The pointer ends up null, which lets Init and the destructor both call this
// at any time.
void CVB4ClntDesc::FreeFormList() {
    if (!m_pFormList) return;
    for (POSITION pos = m_pFormList->GetHeadPosition(); pos;)
        delete static_cast<VBFormEntry*>(m_pFormList->GetNext(pos));
    m_pFormList->RemoveAll();
    delete m_pFormList;
    m_pFormList = nullptr;
}

// Takes over the reference that came with the object, so there is no AddRef here and the caller
// must not release it.
void CVB4ClntDesc::Keep(IUnknown* object) {
    if (!object) return;
    try {
        if (!m_pKept) m_pKept = new CPtrArray;
        m_pKept->Add(object);
    } catch (const std::bad_alloc&) {
        // Not kept: the environment's own hold keeps the object alive while its form exists.
        object->Release();
    }
}

void CVB4ClntDesc::ReleaseKept() {
    if (!m_pKept) return;
    // Goes from the newest handle to the oldest, so controls are released before the form they
    // were added to. A control that was also looked up by name is listed more than once, with one
    // reference for each entry.
    for (INT_PTR i = m_pKept->GetSize(); i > 0; --i)
        static_cast<IUnknown*>(m_pKept->GetAt(i - 1))->Release();
    m_pKept->RemoveAll();
}

UINT CVB4ClntDesc::Init() {
    FreeFormList();
    m_pFormList = new (std::nothrow) CPtrList;
    return m_pFormList ? 0 : 1;
}

// This and the following reading and running operations answer 4 and leave their out arguments as
// they were.
UINT CVB4ClntDesc::GetFormName(void*, void**) {
    return 4;
}
UINT CVB4ClntDesc::GetChildCount(void*, unsigned short*) {
    return 4;
}
UINT CVB4ClntDesc::GetChildList(void*, void**) {
    return 4;
}
UINT CVB4ClntDesc::GetFormCtrlCount(void*, unsigned short*) {
    return 4;
}
UINT CVB4ClntDesc::GetFormCtrlList(void*, void**) {
    return 4;
}
UINT CVB4ClntDesc::GetControl(void*, void*, int, void**) {
    return 4;
}
UINT CVB4ClntDesc::LoadForm(char*) {
    return 4;
}
UINT CVB4ClntDesc::LoadCodeWindow(void*, void**) {
    return 4;
}
UINT CVB4ClntDesc::PasteCode(void*, void*) {
    return 4;
}
UINT CVB4ClntDesc::RunProj() {
    return 4;
}

UINT CVB4ClntDesc::GenerateForm(void** form, HWND* window) {
    // The environment makes no window of its own for a new form.
    if (window) *window = nullptr;
    if (!form) return 4;
    IVBProject* project = m_pVBApp ? m_pVBApp->ActiveProject() : nullptr;
    // This test comes before the old handles are released. With status 4 the last form's handles
    // are still held; with status 6 they are already gone.
    if (!project) return 4;
    // A new form: the handles of the last one are no longer used.
    ReleaseKept();
    for (const ToolboxReference& reference : kToolboxReferences) {
        BSTR typeLibrary = AnsiToBstr(reference.typeLibrary);
        TextArgument file(reference.file);
        // A reference that cannot be added does not stop the generation.
        project->AddToolboxReference(typeLibrary, 1, 0, file);
        SysFreeString(typeLibrary);
    }
    IVBForm* made = nullptr;
    // A success code without a form counts as a failure too, so a caller that gets 0 has a usable
    // handle.
    if (FAILED(project->AddForm(&made)) || !made) return 6;
    Keep(made);
    *form = made;
    return 0;
}

UINT CVB4ClntDesc::AddFormProperty(char* name, VARIANT* value, void* form) {
    if (!form) return 4;
    if (!value) return 5;
    if (!name) return 6;
    IVBProperties* properties = nullptr;
    if (FAILED(static_cast<IVBForm*>(form)->get_Properties(&properties)) || !properties) return 7;
    IVBProperty* property = FindProperty(properties, name);
    // The property found has a reference of its own, so the collection can go before the value is
    // set, on the failing path as well.
    properties->Release();
    if (!property) return 8;
    return SetValue(property, *value);
}

UINT CVB4ClntDesc::GenerateCtrl(char* className, void** control, void* form, void* container) {
    if (!form) return 4;
    if (!control) return 5;
    if (!className) return 6;
    IVBControls* controls = nullptr;
    if (FAILED(static_cast<IVBForm*>(form)->get_ControlTemplates(&controls)) || !controls) return 7;
    BSTR kind = AnsiToBstr(className);
    VARIANT parent;
    VariantInit(&parent);
    parent.vt = VT_DISPATCH;
    // The pointer is borrowed from the caller without an AddRef, so parent is never cleared:
    // VariantClear would release a reference that is not ours. Each handle is first cast back to
    // the interface type it was given out as.
    parent.pdispVal = container ? AsDispatch(static_cast<IVBControl*>(container))
                                : AsDispatch(static_cast<IVBForm*>(form));
    IVBControl* made = nullptr;
    const HRESULT hr = controls->Add(kind, parent, &made);
    SysFreeString(kind);
    controls->Release();
    if (FAILED(hr) || !made) return 8;
    Keep(made);
    *control = made;
    return 0;
}

UINT CVB4ClntDesc::AddCtrlProperty(char* name, VARIANT* value, void* control) {
    if (!control) return 4;
    if (!value) return 5;
    if (!name) return 6;
    IVBProperties* properties = nullptr;
    if (FAILED(static_cast<IVBControl*>(control)->get_Properties(&properties)) || !properties)
        return 7;
    const FontProperty* font = nullptr;
    // No match leaves font null, and the property is then set on the control itself.
    for (const FontProperty& entry : kFontProperties)
        if (std::strcmp(entry.name, name) == 0) font = &entry;
    if (!font) {
        IVBProperty* property = FindProperty(properties, name);
        properties->Release();
        if (!property) return 8;
        return SetValue(property, *value);
    }

    IVBProperty* fontProperty = FindProperty(properties, "Font");
    properties->Release();
    if (!fontProperty) return 8;
    VARIANT fontObject;
    VariantInit(&fontObject);
    const HRESULT read = fontProperty->get_Value(&fontObject);
    fontProperty->Release();
    IVBProperties* fontProperties = nullptr;
    // Status 10 covers a value that cannot be read, a value that is no object, and an object
    // without a property collection. Clearing after a failed read works because VariantInit has
    // made the VARIANT empty beforehand.
    if (FAILED(read) || fontObject.vt != VT_DISPATCH || !fontObject.pdispVal ||
        FAILED(fontObject.pdispVal->QueryInterface(IID_IVBProperties,
                                                   reinterpret_cast<void**>(&fontProperties)))) {
        VariantClear(&fontObject);
        return 10;
    }
    // Releases the font object. The collection stays usable through the reference that
    // QueryInterface added.
    VariantClear(&fontObject);
    IVBProperty* property = FindProperty(fontProperties, font->onFont);
    fontProperties->Release();
    if (!property) return 8;
    return SetValue(property, *value);
}

UINT CVB4ClntDesc::CtrlNameToHandle(void* form, char* name, void** control) {
    IVBControls* controls = nullptr;
    // The null test comes first and stops the evaluation, so a null form is never used.
    if (!form || FAILED(static_cast<IVBForm*>(form)->get_ControlTemplates(&controls)) || !controls)
        return 4;
    // Tested only once the collection is held, so it has to be released here. A null form together
    // with a null name therefore answers 4, not 5.
    if (!name || !control) {
        controls->Release();
        return 5;
    }
    TextArgument key(name);
    VARIANT index;
    VariantInit(&index);
    index.vt = VT_I2;
    index.iVal = 0;
    IVBControl* found = nullptr;
    const HRESULT hr = controls->Item(key, index, &found);
    controls->Release();
    if (FAILED(hr) || !found) return 5;
    // Each successful lookup adds one more held reference, even for a control already handed out.
    // They are released together when the next form is started.
    Keep(found);
    *control = found;
    return 0;
}

UINT CVB4ClntDesc::InsertCode(void* form, char* path) {
    if (!form) return 4;
    if (!path) return 5;
    BSTR file = AnsiToBstr(path);
    const HRESULT hr = static_cast<IVBForm*>(form)->InsertFile(file);
    SysFreeString(file);
    return SUCCEEDED(hr) ? 0 : 6;
}

// Unlike the operations answering 4, this one and the grid binding operations below report
// success, or no binding info, without doing anything.
UINT CVB4ClntDesc::SendKeys(char*, int) {
    return 0;
}
UINT CVB4ClntDesc::AddGridBindingInfo(char*, char*) {
    return 0;
}
GRIDBINDINFO* CVB4ClntDesc::GetGridBindingInfo(char*) {
    return nullptr;
}
UINT CVB4ClntDesc::BindGrids(HWND) {
    return 0;
}
