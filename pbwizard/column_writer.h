// The objects of one column of a DataWindow: the column object with its edit style, and the text
// object that labels it (in the detail band beside the column, or as its heading in the header
// band). Sizes come from the edit style and from the heading font; the layout of the style sets
// the positions.
#pragma once

#include "formbuilder/attribute.h"
#include "formbuilder/entity.h"
#include "formbuilder/form.h"
#include "pbwizard/column_size.h"
#include "platform/mfc/mfc.h"

class CDataWindowWriter;
class CEditStyleWriter;

class SUITE_EXPORT CLabelWriter {
  public:
    CLabelWriter(CEntity* entity, CAttribute* attribute, const CString& heading,
                 const CString& label, CDataWindowWriter* writer);
    virtual ~CLabelWriter() = default;
    CLabelWriter(const CLabelWriter&) = delete;
    CLabelWriter& operator=(const CLabelWriter&) = delete;

    // Appends the text object and a line feed.
    virtual void Write(CString& source);
    virtual void WriteFont(CString& source);
    // The label text's width in the heading font and that font's line height; x and y 0.
    virtual void Measure(COLUMNRECT* rect);
    virtual void ReadAlignment();

    CString m_band;
    short m_nWidth = 0;
    short m_nHeight = 0;
    short m_nX = 0;
    short m_nY = 0;

  private:
    CDataWindowWriter* m_pWriter;
    CEntity* m_pEntity;
    CAttribute* m_pAttribute;
    short m_nAlignment = 0;
    CString m_heading;
    CString m_label;
    short m_nBorder;
};

class SUITE_EXPORT CColumnWriter {
  public:
    CColumnWriter(CForm* form, CEntity* entity, CAttribute* attribute, short tabSequence,
                  short columnNumber, CDataWindowWriter* writer);
    virtual ~CColumnWriter();
    CColumnWriter(const CColumnWriter&) = delete;
    CColumnWriter& operator=(const CColumnWriter&) = delete;

    virtual void SetLabelBand(CString band) { m_pLabel->m_band = band; }
    // Appends the label's text object and the column object.
    virtual void Write(CString& source);
    virtual void WriteFont(CString& source);
    virtual short GetLabelWidth() const { return m_pLabel->m_nWidth; }
    virtual void SetLabelWidth(short width) { m_pLabel->m_nWidth = width; }
    virtual short GetLabelHeight() const { return m_pLabel->m_nHeight; }
    virtual void SetWidth(short width) { m_nWidth = width; }
    virtual void SetLabelX(short x) { m_pLabel->m_nX = x; }
    virtual void SetX(short x) { m_nX = x; }
    virtual void SetLabelY(short y) { m_pLabel->m_nY = y; }
    virtual void SetY(short y) { m_nY = y; }
    virtual short GetHeight() const { return m_nHeight; }
    virtual void ReadAlignment();
    virtual short GetRowHeight() const;
    virtual short GetMaximumWidth() const;

    // Sizes set by a layout that does not measure (the wizard's own layouts only read them).
    void SetHeight(short height) { m_nHeight = height; }
    void SetLabelHeight(short height) { m_pLabel->m_nHeight = height; }
    short GetWidth() const { return m_nWidth; }
    const CLabelWriter& Label() const { return *m_pLabel; }

  private:
    CDataWindowWriter* m_pWriter;
    CForm* m_pForm;
    CEntity* m_pEntity;
    CAttribute* m_pAttribute;
    CEditStyleWriter* m_pEditStyle = nullptr;
    CLabelWriter* m_pLabel = nullptr;
    short m_nAlignment = 0;
    CString m_band;
    short m_nTabSequence;
    CString m_columnName;
    CString m_format;
    short m_nBorder;
    short m_nX = 0;
    short m_nY = 0;
    short m_nHeight = 0;
    short m_nWidth = 0;
    short m_nColumnNumber;
};

// Appends the font attributes of a column ("pbd_"), a label in the detail band ("pbl_") or a
// heading ("pbh_") from the entity's properties of that prefix.
SUITE_EXPORT void WriteFontAttributes(const CEntity* entity, const char* prefix, CString& source);
