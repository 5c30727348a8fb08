// The DataWindow source writer: one table of the model and a chosen list of its attributes
// turned into the text of a DataWindow (release line, datawindow line, table clause, a text and a
// column object per attribute, band lines), compiled into the target library through the library
// session. Only made as one of the presentation styles (style_writers.h).
#pragma once

#include "formbuilder/attribute.h"
#include "formbuilder/entity.h"
#include "formbuilder/form.h"
#include "platform/mfc/mfc.h"
#include "platform/win/types.h"

class COrcaSession;
class CColumnWriter;
class CTableClauseWriter;
class CDetailBandWriter;

class SUITE_EXPORT CDataWindowWriter {
  public:
    CDataWindowWriter(CString library, CString entryName, CString comment, CForm* form,
                      CEntity* entity, int updatable, WORD release);
    virtual ~CDataWindowWriter();
    CDataWindowWriter(const CDataWindowWriter&) = delete;
    CDataWindowWriter& operator=(const CDataWindowWriter&) = delete;

    // Generates the source and imports and compiles it as the entry: 1 when compiled, else 0.
    virtual int Compile(COrcaSession* session);
    // Takes the attributes (item data) of the list box's items, in list order, as the columns.
    virtual void SetColumnAttributes(HWND listBox);
    // Builds the whole source: 1; 0 after a message when memory runs out, or when the table or a
    // chosen column has no physical name or no PowerBuilder type.
    virtual int Generate();
    virtual void WriteRelease();
    virtual void WriteHeader();
    virtual void BuildColumns();
    virtual void WriteTable();
    virtual void PrepareLayout() {}
    virtual void LayoutColumns() {}
    virtual void WriteBands();
    virtual void SetUpdatable(int updatable) { m_bUpdatable = updatable; }
    virtual void LoadSettings();

    // Appends an attribute to the columns.
    void AddColumnAttribute(CAttribute* attribute);
    const CString& GetSource() const { return m_source; }
    short GetColumnBorder() const { return m_nColumnBorder; }
    short GetLabelBorder() const { return m_nLabelBorder; }
    const char* GetColumnColor() const { return m_szColumnColor; }
    const char* GetLabelColor() const { return m_szLabelColor; }
    const char* GetSettingsFile() const { return m_szSettingsFile; }
    // The column writers, in column order, once the columns are built.
    CPtrList* GetColumnWriters() const { return m_pColumns; }

  protected:
    // Reads the five defaults of the style's key prefix from section "Data Window" of the
    // settings file.
    void ReadStyleDefaults(const char* prefix);

    char m_szBackgroundColor[32] = "";
    short m_nColumnBorder = 0;
    char m_szColumnColor[32] = "";
    short m_nLabelBorder = 0;
    char m_szLabelColor[32] = "";
    char m_szSettingsFile[260] = "";
    CString m_library;
    CString m_entryName;
    CString m_comment;
    CString m_source;
    CString m_tableName;
    CEntity* m_pEntity;
    CPtrList* m_pAttributes;
    CPtrList* m_pColumns;
    CTableClauseWriter* m_pTableClause;
    CForm* m_pForm;
    int m_bUpdatable;
    CDetailBandWriter* m_pDetailBand;
    WORD m_nRelease;
    bool m_bHasTableName = false;
};
