// The table clause of a DataWindow: one column item per column (PowerBuilder type, database
// name, initial value, validation and list of values), the retrieve statement naming the table
// and its columns, and for an updatable DataWindow its update settings (the table written and
// how rows are found and keys changed).
#pragma once

#include "formbuilder/attribute.h"
#include "formbuilder/form.h"
#include "platform/mfc/mfc.h"
#include "platform/win/types.h"

class SUITE_EXPORT CTableColumnWriter {
  public:
    CTableColumnWriter(CAttribute* attribute, const CString& tableName, CForm* form, int updatable);
    virtual ~CTableColumnWriter() = default;
    CTableColumnWriter(const CTableColumnWriter&) = delete;
    CTableColumnWriter& operator=(const CTableColumnWriter&) = delete;

    // Appends the column's item.
    virtual void Write(CString& source);
    CString GetQualifiedName() const { return m_qualifiedName; }
    // False when the attribute has no "PHYSICAL_NAME" or no "CD_PBT": such a column cannot be
    // written.
    bool IsComplete() const { return m_bComplete; }

  private:
    CAttribute* m_pAttribute;
    CString m_type;
    CString m_columnName;
    int m_bUpdatable;
    CString m_qualifiedName;
    CString m_tableName;
    CForm* m_pForm;
    bool m_bComplete = false;
};

class SUITE_EXPORT CTableClauseWriter {
  public:
    explicit CTableClauseWriter(int updatable);
    virtual ~CTableClauseWriter();
    CTableClauseWriter(const CTableClauseWriter&) = delete;
    CTableClauseWriter& operator=(const CTableClauseWriter&) = delete;

    // Appends the whole clause and a line feed.
    virtual void Write(CString& source);
    // Appends the column, which the clause owns from then on.
    virtual void AddColumn(CTableColumnWriter* column);
    virtual void SetTableName(CString tableName);
    // Deletes every column.
    void RemoveColumns();
    // True when every column can be written.
    bool IsComplete() const;

  private:
    CPtrList* m_pColumns;
    CString m_tableName;
    int m_bUpdatable;
};

// Deletes the items of the list box whose attribute has a "CD_PBT" property with an empty text;
// items without data and attributes without the property stay.
SUITE_EXPORT void RemoveUntypedColumns(HWND listBox);
