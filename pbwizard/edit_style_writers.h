// The edit-style writers: one per column, chosen by the column's edit-style code, each sizing the
// column and appending the clauses of its style (plain edit, drop-down list, check box, edit
// mask, radio buttons, drop-down DataWindow) from the attribute's properties. A property the
// model does not carry writes no clause.
#pragma once

#include "formbuilder/attribute.h"
#include "formbuilder/entity.h"
#include "formbuilder/form.h"
#include "pbwizard/column_size.h"
#include "platform/mfc/mfc.h"

class SUITE_EXPORT CEditStyleWriter {
  public:
    CEditStyleWriter(CForm* form, CEntity* entity, CAttribute* attribute)
        : m_pForm(form), m_pEntity(entity), m_pAttribute(attribute) {}
    virtual ~CEditStyleWriter() = default;
    CEditStyleWriter(const CEditStyleWriter&) = delete;
    CEditStyleWriter& operator=(const CEditStyleWriter&) = delete;

    // Appends the style's clauses, each led by one blank.
    virtual void Write(CString& out) = 0;
    // The column's rectangle: preset sizes, else measured in the column font at 12 points.
    virtual void GetSize(COLUMNRECT* rect);
    virtual void WriteCase(CString& out, const char* style);
    virtual void WriteLimit(CString& out, const char* style);
    virtual void WritePassword(CString& out, const char* style);
    virtual void WriteAccelerator(CString& out);
    virtual const char* GetCaseProperty() const { return "ESECAS"; }
    virtual const char* GetLimitProperty() const { return "ESELIM"; }
    virtual const char* GetAcceleratorProperty() const { return "ESEACC"; }

  protected:
    // The column font's face ("pbd_ffce" of the entity, "Arial" without it).
    CString ColumnFace() const;
    // Presets the rectangle; true when both height and width were preset (x, y are then 0).
    bool Preset(COLUMNRECT* rect, int* bits) const;

    CForm* m_pForm;
    CEntity* m_pEntity;
    CAttribute* m_pAttribute;
};

class SUITE_EXPORT CEditWriter : public CEditStyleWriter {
  public:
    using CEditStyleWriter::CEditStyleWriter;
    void Write(CString& out) override;
};

class SUITE_EXPORT CDdlbWriter : public CEditStyleWriter {
  public:
    using CEditStyleWriter::CEditStyleWriter;
    void Write(CString& out) override;
    const char* GetCaseProperty() const override { return "ESLCAS"; }
    const char* GetLimitProperty() const override { return "ESLLIM"; }
    const char* GetAcceleratorProperty() const override { return "ESLACC"; }
};

class SUITE_EXPORT CCheckBoxWriter : public CEditStyleWriter {
  public:
    using CEditStyleWriter::CEditStyleWriter;
    void Write(CString& out) override;
    // The text, on, off and other values from the first three entries of the valid-value list.
    virtual void WriteCheckValues(CString& out);
};

class SUITE_EXPORT CEditMaskWriter : public CEditStyleWriter {
  public:
    using CEditStyleWriter::CEditStyleWriter;
    void Write(CString& out) override;
    const char* GetAcceleratorProperty() const override { return "ESMACC"; }
    virtual void WriteSpinRange(CString& out);
    virtual void WriteSpinIncrement(CString& out);
};

class SUITE_EXPORT CRadioButtonsWriter : public CEditStyleWriter {
  public:
    using CEditStyleWriter::CEditStyleWriter;
    void Write(CString& out) override;
    // As wide as the display name times the columns of buttons, as high as their rows.
    void GetSize(COLUMNRECT* rect) override;
};

class SUITE_EXPORT CDddwWriter : public CEditStyleWriter {
  public:
    using CEditStyleWriter::CEditStyleWriter;
    void Write(CString& out) override;
    const char* GetCaseProperty() const override { return "ESDCAS"; }
    const char* GetLimitProperty() const override { return "ESDLIM"; }
    const char* GetAcceleratorProperty() const override { return "ESDACC"; }
};

// The writer of the edit-style code: 0 check box, 1 radio buttons, 2 drop-down list, 3 drop-down
// DataWindow, 5 edit mask, any other the plain edit. Null when out of memory.
SUITE_EXPORT CEditStyleWriter* CreateEditStyleWriter(int code, CForm* form, CEntity* entity,
                                                     CAttribute* attribute);
