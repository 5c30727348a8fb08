// Projects, their forms, the controls of a form and the properties of forms, controls and fonts.
// A control's "Font" property has the font's own property collection as its value; what is set
// through it shows in the control's properties as "Font.<name>".
#pragma once

#include <string>
#include <vector>

#include "outside/vbide/ide_object.h"

namespace vbide {

class Properties;
class Control;
class Form;

class Property final : public Dual<IVBProperty> {
  public:
    // A plain property of `owner`, or (with font) the property whose value is the font's
    // collection.
    Property(std::shared_ptr<IdeState> state, std::string name, Properties* owner,
             Properties* font = nullptr);
    ~Property() override;
    const std::string& Name() const { return name_; }
    const VARIANT& Value() const { return value_; }
    void Orphan() { owner_ = nullptr; }
    std::string Describe() const override { return "Property " + name_; }

    HRESULT get_Name(BSTR* name) override;
    HRESULT get_Value(VARIANT* value) override;
    HRESULT put_Value(VARIANT value) override;

  private:
    std::string name_;
    Properties* owner_;
    Held<Properties> font_;
    VARIANT value_;
};

class Properties final : public Dual<IVBProperties> {
  public:
    // The collection of `owner` ("Form Form1", "Control TextBox1", "Font of TextBox1"). A
    // control's collection answers "Font" with its font; a font's collection reports what is set
    // on it to the control's collection (`fontOf`).
    Properties(std::shared_ptr<IdeState> state, std::string owner, bool hasFont,
               Properties* fontOf = nullptr);
    ~Properties() override;
    std::string Describe() const override { return "Properties of " + owner_; }

    struct Setting {
        std::string name;   // "Caption", or "Font.Size" for one set on the font
        Property* property; // held
    };
    // The properties set, in the order first set.
    const std::vector<Setting>& Settings() const { return settings_; }
    // The value of a set property, null when it is not set.
    const VARIANT* ValueOf(const std::string& name) const;
    void NoteSet(Property* property);
    void Orphan() { fontOf_ = nullptr; }

    HRESULT Item(VARIANT name, IVBProperty** property) override;

  private:
    std::string owner_;
    bool hasFont_;
    Properties* fontOf_;
    std::vector<Held<Property>> properties_;
    std::vector<Setting> settings_;
    Held<Properties> font_;
};

class Control final : public Dual<IVBControl> {
  public:
    Control(std::shared_ptr<IdeState> state, std::string className, std::string defaultName,
            Control* container);
    const std::string& ClassName() const { return className_; }
    std::string Name() const;
    Control* Container() const { return container_; }
    Properties* Props() const { return properties_.get(); }
    std::string Describe() const override { return "Control " + Name(); }

    HRESULT get_ClassName(BSTR* className) override;
    HRESULT get_Properties(IVBProperties** properties) override;

  private:
    std::string className_;
    std::string defaultName_;
    Control* container_;
    Held<Properties> properties_;
};

class Controls final : public Dual<IVBControls> {
  public:
    Controls(std::shared_ptr<IdeState> state, Form* form);
    void Orphan() { form_ = nullptr; }
    const std::vector<Held<Control>>& List() const { return controls_; }
    std::string Describe() const override { return "Controls"; }

    HRESULT get_Count(SHORT* count) override;
    HRESULT Item(VARIANT name, VARIANT index, IVBControl** control) override;
    HRESULT Add(BSTR className, VARIANT container, IVBControl** control) override;

  private:
    Form* form_;
    std::vector<Held<Control>> controls_;
    int made_ = 0;
};

class Form final : public Dual<IVBForm> {
  public:
    Form(std::shared_ptr<IdeState> state, std::string defaultName);
    ~Form() override;
    std::string Name() const;
    std::string Describe() const override { return "Form " + Name(); }
    // The form as form text: its block with the properties set and its controls, then its code.
    std::string Text() const;

    HRESULT get_Properties(IVBProperties** properties) override;
    HRESULT get_ControlTemplates(IVBControls** controls) override;
    HRESULT InsertFile(BSTR path) override;

  private:
    std::string defaultName_;
    Held<Properties> properties_;
    Held<Controls> controls_;
    std::string code_;
};

class Project final : public Dual<IVBProject> {
  public:
    Project(std::shared_ptr<IdeState> state, std::string name);
    const std::vector<std::string>& References() const { return references_; }
    const std::vector<Held<Form>>& Forms() const { return forms_; }
    std::string Describe() const override { return "Project " + name_; }

    HRESULT get_Name(BSTR* name) override;
    HRESULT AddToolboxReference(BSTR typeLibrary, SHORT major, SHORT minor, VARIANT file) override;
    HRESULT AddForm(IVBForm** form) override;

  private:
    std::string name_;
    std::vector<std::string> references_;
    std::vector<Held<Form>> forms_;
};

} // namespace vbide
