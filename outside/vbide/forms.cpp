// Projects, forms, controls and properties of the environment.
#include "outside/vbide/forms.h"

#include <fstream>
#include <iterator>

namespace vbide {

namespace {

// Names are padded to this width before the equals sign: "Name" gets 16 spaces, while a name of 20
// characters or more gets none.
constexpr size_t kNameColumn = 20;

void AppendTabs(std::string& text, int count) {
    text.append(static_cast<size_t>(count), '\t');
}

// Writes the settings in the order in which they were first set. A property that was looked up but
// never given a value has no setting and does not appear.
void AppendSettings(std::string& text, const Properties* properties, int indent) {
    for (const Properties::Setting& setting : properties->Settings()) {
        AppendTabs(text, indent);
        text += setting.name;
        if (setting.name.size() < kNameColumn) text.append(kNameColumn - setting.name.size(), ' ');
        text += "=    ";
        text += ValueText(setting.property->Value());
        text += "\r\n";
    }
}

// A control's block with its children, without its closing line.
void AppendControl(std::string& text, const Control* control, const std::vector<Held<Control>>& all,
                   int indent) {
    AppendTabs(text, indent);
    text += "Begin " + control->ClassName() + " " + control->Name() + "\r\n";
    AppendSettings(text, control->Props(), indent + 1);
    for (const Held<Control>& child : all) {
        // The list is flat, so the children are found by comparing containers. The recursion ends
        // because a container is fixed when a control is made and must already be in the list,
        // which rules out cycles.
        if (child->Container() != control) continue;
        AppendControl(text, child.get(), all, indent + 1);
        AppendTabs(text, indent + 1);
        text += "End\r\n";
    }
}

// Gives an empty string for anything but a BSTR, so callers can report the argument first and
// check its type afterwards.
std::string TextOf(const VARIANT& value) {
    return value.vt == VT_BSTR ? FromBstr(value.bstrVal) : std::string();
}

} // namespace

// ---- Property ------------------------------------------------------------------------------

Property::Property(std::shared_ptr<IdeState> state, std::string name, Properties* owner,
                   Properties* font)
    : Dual(std::move(state), "Property", IID_IVBProperty), name_(std::move(name)), owner_(owner),
      font_(font) {
    // VariantCopy clears its target before writing, so value_ must be a valid empty variant before
    // the first put_Value.
    VariantInit(&value_);
}

Property::~Property() {
    VariantClear(&value_);
}

HRESULT Property::get_Name(BSTR* name) {
    if (!name) return E_POINTER;
    *name = nullptr;
    if (state_->Call("Property.Name", name_)) return E_FAIL;
    *name = MakeBstr(name_);
    return S_OK;
}

HRESULT Property::get_Value(VARIANT* value) {
    if (!value) return E_POINTER;
    // The caller's variant counts as uninitialised output: it is set to empty without freeing what
    // it held, and stays empty if the call fails.
    VariantInit(value);
    if (state_->Call("Property.Value", name_)) return E_FAIL;
    if (font_) {
        value->vt = VT_DISPATCH;
        value->pdispVal = font_->Face();
        // The caller receives its own reference and will release it, so one is added here.
        value->pdispVal->AddRef();
        return S_OK;
    }
    return VariantCopy(value, &value_);
}

HRESULT Property::put_Value(VARIANT value) {
    if (state_->Call("Property.Value=", name_ + " " + ValueText(value))) return E_FAIL;
    if (font_) return E_INVALIDARG; // the font object itself is not replaced
    // VariantCopy duplicates a string, so the caller keeps its own. If the copy fails, the
    // property is not noted as set.
    const HRESULT hr = VariantCopy(&value_, &value);
    if (FAILED(hr)) return hr;
    if (owner_) owner_->NoteSet(this);
    return S_OK;
}

// ---- Properties ----------------------------------------------------------------------------

Properties::Properties(std::shared_ptr<IdeState> state, std::string owner, bool hasFont,
                       Properties* fontOf)
    : Dual(std::move(state), "Properties", IID_IVBProperties), owner_(std::move(owner)),
      hasFont_(hasFont), fontOf_(fontOf) {}

// A client may still hold a property or the font after this collection is gone. Both point back
// here with plain pointers, so they are told before the memory goes.
Properties::~Properties() {
    for (Held<Property>& property : properties_)
        property->Orphan();
    if (font_) font_->Orphan();
}

// Null means that the property was never set, which is how the Name methods know to use the
// default name.
const VARIANT* Properties::ValueOf(const std::string& name) const {
    for (const Setting& setting : settings_)
        if (setting.name == name) return &setting.property->Value();
    return nullptr;
}

// Notes a property the first time it is set. Later sets return early, because the setting refers
// to the property and so shows its new value at its old place.
void Properties::NoteSet(Property* property) {
    for (const Setting& setting : settings_)
        if (setting.property == property) return;
    settings_.push_back({property->Name(), property});
    // A font's setting also goes into the list of the control that owns it, so Size appears there
    // as "Font.Size". The prefix keeps the font's Name apart from the control's own Name.
    if (fontOf_) fontOf_->settings_.push_back({"Font." + property->Name(), property});
}

// Makes a property on first request for any non-empty name and returns the same object afterwards,
// so a misspelt name is not refused.
HRESULT Properties::Item(VARIANT name, IVBProperty** property) {
    if (!property) return E_POINTER;
    *property = nullptr;
    const std::string wanted = TextOf(name);
    // Reported to the state before the arguments are checked, so a refused request is reported
    // too.
    if (state_->Call("Properties.Item", owner_ + " " + wanted)) return E_FAIL;
    if (name.vt != VT_BSTR || wanted.empty()) return E_INVALIDARG;
    for (Held<Property>& existing : properties_)
        if (existing->Name() == wanted) return HandOut(existing.get(), property);
    Properties* font = nullptr;
    // The font's own collection is made with hasFont false, so "Font" inside it is an ordinary
    // property and the nesting stops there.
    if (hasFont_ && wanted == "Font") {
        if (!font_)
            font_ = Held<Properties>(new Properties(state_, "Font of " + owner_, false, this));
        font = font_.get();
    }
    properties_.emplace_back(new Property(state_, wanted, this, font));
    return HandOut(properties_.back().get(), property);
}

// ---- Control and Controls --------------------------------------------------------------------

Control::Control(std::shared_ptr<IdeState> state, std::string className, std::string defaultName,
                 Control* container)
    : Dual(state, "Control", IID_IVBControl), className_(std::move(className)),
      defaultName_(std::move(defaultName)), container_(container),
      properties_(new Properties(state, defaultName_, true)) {}

// Follows the Name property once it holds a string; a value of another type leaves the default
// name in use.
std::string Control::Name() const {
    const VARIANT* name = properties_->ValueOf("Name");
    return name && name->vt == VT_BSTR ? FromBstr(name->bstrVal) : defaultName_;
}

HRESULT Control::get_ClassName(BSTR* className) {
    if (!className) return E_POINTER;
    *className = nullptr;
    if (state_->Call("Control.ClassName", Name())) return E_FAIL;
    *className = MakeBstr(className_);
    return S_OK;
}

HRESULT Control::get_Properties(IVBProperties** properties) {
    if (!properties) return E_POINTER;
    *properties = nullptr;
    if (state_->Call("Control.Properties", Name())) return E_FAIL;
    return HandOut(properties_.get(), properties);
}

Controls::Controls(std::shared_ptr<IdeState> state, Form* form)
    : Dual(std::move(state), "Controls", IID_IVBControls), form_(form) {}

HRESULT Controls::get_Count(SHORT* count) {
    if (!count) return E_POINTER;
    if (state_->Call("Controls.Count")) return E_FAIL;
    *count = static_cast<SHORT>(controls_.size());
    return S_OK;
}

HRESULT Controls::Item(VARIANT name, VARIANT index, IVBControl** control) {
    if (!control) return E_POINTER;
    *control = nullptr;
    const std::string wanted = TextOf(name);
    if (state_->Call("Controls.Item", wanted)) return E_FAIL;
    // Only index 0, passed as a 16-bit integer, is accepted, and it finds the first control with
    // that name. Names are compared exactly and as they are now, so a renamed control is no longer
    // found under its old name.
    if (name.vt != VT_BSTR || index.vt != VT_I2 || index.iVal != 0) return E_INVALIDARG;
    for (Held<Control>& existing : controls_)
        if (existing->Name() == wanted) return HandOut(existing.get(), control);
    return E_INVALIDARG;
}

HRESULT Controls::Add(BSTR className, VARIANT container, IVBControl** control) {
    if (!control) return E_POINTER;
    *control = nullptr;
    const std::string kind = FromBstr(className);
    if (state_->Call("Controls.Add", kind)) return E_FAIL;
    // form_ is checked because a client may keep this collection after its form has been
    // destroyed.
    if (!form_ || kind.empty() || container.vt != VT_DISPATCH || !container.pdispVal)
        return E_INVALIDARG;
    Control* parent = nullptr;
    // The container is recognised by its dispatch pointer. The form itself leaves parent null,
    // which marks a top-level control.
    if (container.pdispVal != form_->Dispatch()) {
        for (Held<Control>& existing : controls_)
            if (existing->Dispatch() == container.pdispVal) parent = existing.get();
        if (!parent) return E_INVALIDARG; // neither this form nor one of its controls
    }
    // Takes what follows the last dot. Without a dot rfind gives npos, and adding 1 wraps to 0, so
    // the whole name is kept.
    const std::string shortName = kind.substr(kind.rfind('.') + 1);
    // made_ is shared by all classes: a VB.Label added right after TextBox1 becomes Label2. It
    // rises only after the checks, so a refused call uses up no number.
    controls_.emplace_back(new Control(state_, kind, shortName + std::to_string(++made_), parent));
    return HandOut(controls_.back().get(), control);
}

// ---- Form ------------------------------------------------------------------------------------

Form::Form(std::shared_ptr<IdeState> state, std::string defaultName)
    : Dual(state, "Form", IID_IVBForm), defaultName_(std::move(defaultName)),
      properties_(new Properties(state, defaultName_, false)),
      controls_(new Controls(state, this)) {}

// The collection may outlive the form through a client's reference, and its form_ is a plain
// pointer back here.
Form::~Form() {
    controls_->Orphan();
}

std::string Form::Name() const {
    const VARIANT* name = properties_->ValueOf("Name");
    return name && name->vt == VT_BSTR ? FromBstr(name->bstrVal) : defaultName_;
}

// Builds the form's text afresh from the current settings and controls, with CRLF line ends, and
// puts the inserted code after the closing End.
std::string Form::Text() const {
    std::string text = "Begin Form " + Name() + "\r\n";
    AppendSettings(text, properties_.get(), 1);
    const std::vector<Held<Control>>& all = controls_->List();
    for (const Held<Control>& control : all) {
        // A control inside another is written by AppendControl within its container's block;
        // writing it here too would repeat it.
        if (control->Container()) continue;
        AppendControl(text, control.get(), all, 1);
        text += "\tEnd\r\n";
    }
    text += "End\r\n";
    return text + code_;
}

HRESULT Form::get_Properties(IVBProperties** properties) {
    if (!properties) return E_POINTER;
    *properties = nullptr;
    if (state_->Call("Form.Properties", Name())) return E_FAIL;
    return HandOut(properties_.get(), properties);
}

HRESULT Form::get_ControlTemplates(IVBControls** controls) {
    if (!controls) return E_POINTER;
    *controls = nullptr;
    if (state_->Call("Form.ControlTemplates", Name())) return E_FAIL;
    return HandOut(controls_.get(), controls);
}

HRESULT Form::InsertFile(BSTR path) {
    const std::string file = FromBstr(path);
    if (state_->Call("Form.InsertFile", Name())) return E_FAIL;
    std::ifstream in(file, std::ios::binary);
    if (!in) return STG_E_FILENOTFOUND;
    // The bytes are appended as they are, so several inserted files follow one another in call
    // order. A file that cannot be opened leaves code_ unchanged.
    code_.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return S_OK;
}

// ---- Project ---------------------------------------------------------------------------------

Project::Project(std::shared_ptr<IdeState> state, std::string name)
    : Dual(std::move(state), "Project", IID_IVBProject), name_(std::move(name)) {}

HRESULT Project::get_Name(BSTR* name) {
    if (!name) return E_POINTER;
    *name = nullptr;
    if (state_->Call("Project.Name", name_)) return E_FAIL;
    *name = MakeBstr(name_);
    return S_OK;
}

HRESULT Project::AddToolboxReference(BSTR typeLibrary, SHORT major, SHORT minor, VARIANT file) {
    const std::string fileName = TextOf(file);
    // File grid.ocx with library Grid, major 1 and minor 0 gives "grid.ocx Grid 1.0".
    const std::string reference = fileName + " " + FromBstr(typeLibrary) + " " +
                                  std::to_string(major) + "." + std::to_string(minor);
    if (state_->Call("Project.AddToolboxReference", reference)) return E_FAIL;
    if (file.vt != VT_BSTR || fileName.empty() || !typeLibrary) return E_INVALIDARG;
    // The state lists file names whose loading is to fail. Such a reference is reported to the
    // state but not added to references_.
    if (state_->failingReferences.count(fileName)) return TYPE_E_CANTLOADLIBRARY;
    references_.push_back(reference);
    return S_OK;
}

HRESULT Project::AddForm(IVBForm** form) {
    if (!form) return E_POINTER;
    *form = nullptr;
    if (state_->Call("Project.AddForm", name_)) return E_FAIL;
    // The count lives in the shared state, so form numbers run on across projects and two projects
    // do not both get a Form1.
    forms_.emplace_back(new Form(state_, "Form" + std::to_string(++state_->formsMade)));
    return HandOut(forms_.back().get(), form);
}

} // namespace vbide
