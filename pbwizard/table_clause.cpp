// The table clause: column items, the retrieve statement and the update settings.
#include "pbwizard/table_clause.h"

#include "formbuilder/format_ids.h"
#include "pbwizard/clause_writers.h"
#include "pbwizard/dw_text.h"
#include "pbwizard/library_texts.h"
#include "pbwizard/property_access.h"
#include "pbwizard/resource_ids.h"

using pbwizard::FormatLibraryText;
using pbwizard::LibraryText;

// Builds the table clause of the DataWindow source from column descriptors. A CTableColumnWriter
// reads its name and type once, at construction, and notes whether both were there;
// CTableClauseWriter owns the columns added to it and writes them in the order of adding. Write
// does not test for completeness, so IsComplete has to be asked beforehand. RemoveUntypedColumns
// works apart from these classes, on a list box whose item data are attribute pointers.
CTableColumnWriter::CTableColumnWriter(CAttribute* attribute, const CString& tableName, CForm* form,
                                       int updatable)
    : m_pAttribute(attribute), m_bUpdatable(updatable), m_tableName(tableName), m_pForm(form) {
    auto name = pbwizard::OwnProperty(attribute, "PHYSICAL_NAME");
    auto type = pbwizard::GroupProperty(attribute, FMTID_COL_PROP, "CD_PBT");
    const char* nameText = pbwizard::TextOf(name.get());
    const char* typeText = pbwizard::TextOf(type.get());
    // Recorded here because the members below turn a missing text into an empty one. A text that
    // is present but empty still counts as complete.
    m_bComplete = nameText && typeText;
    m_columnName = nameText ? nameText : "";
    m_type = typeText ? typeText : "";
    m_qualifiedName = tableName + "." + m_columnName;
}

void CTableColumnWriter::Write(CString& source) {
    source += FormatLibraryText(IDS_COLUMN_ITEM, static_cast<const char*>(m_type));
    if (m_bUpdatable) source += LibraryText(IDS_UPDATE_YES);
    // Column id of table customer gets the name id and the dbname customer.id; only the latter
    // stands in quotes and so passes through DwString.
    source += FormatLibraryText(IDS_COLUMN_DBNAME, static_cast<const char*>(m_columnName),
                                static_cast<const char*>(pbwizard::DwString(m_qualifiedName)));
    WriteQuotedClause(m_pAttribute, "initial", FMTID_INIT_VALUE, "VALUE", source, '"');
    WriteQuotedClause(m_pAttribute, "validation", FMTID_COL_VLD_RULE, "RULE", source, '"');
    WriteQuotedClause(m_pAttribute, "validationmsg", FMTID_COL_VLD_RULE, "MESSAGE", source, '"');
    WriteValuesClause(m_pAttribute, "values", "EST_VLDLIST", source, m_pForm, '/');
    source += LibraryText(IDS_COLUMN_ITEM_END);
    source += '\n';
}

CTableClauseWriter::CTableClauseWriter(int updatable)
    : m_pColumns(new CPtrList(10)), m_bUpdatable(updatable) {}

CTableClauseWriter::~CTableClauseWriter() {
    RemoveColumns();
    delete m_pColumns;
}

void CTableClauseWriter::RemoveColumns() {
    for (POSITION pos = m_pColumns->GetHeadPosition(); pos;)
        delete static_cast<CTableColumnWriter*>(m_pColumns->GetNext(pos));
    // The list holds bare pointers, so they are dropped once their objects are deleted; the list
    // itself can then be filled again.
    m_pColumns->RemoveAll();
}

// Takes ownership: the column must come from new and be added only once, or RemoveColumns would
// delete it twice.
void CTableClauseWriter::AddColumn(CTableColumnWriter* column) {
    m_pColumns->AddTail(column);
}

void CTableClauseWriter::SetTableName(CString tableName) {
    m_tableName = tableName;
}

// True for a clause without columns.
bool CTableClauseWriter::IsComplete() const {
    for (POSITION pos = m_pColumns->GetHeadPosition(); pos;)
        if (!static_cast<CTableColumnWriter*>(m_pColumns->GetNext(pos))->IsComplete()) return false;
    return true;
}

void CTableClauseWriter::Write(CString& source) {
    // The names in the retrieve statement stand in strings nested in the retrieve string.
    CString retrieve = LibraryText(IDS_RETRIEVE_START) + pbwizard::DwNestedString(m_tableName) +
                       LibraryText(IDS_QUOTED_NAME_END);
    source += "table(";
    // One pass feeds both texts, so the retrieve statement names the columns in the order of the
    // column items, as a DataWindow requires.
    for (POSITION pos = m_pColumns->GetHeadPosition(); pos;) {
        auto* column = static_cast<CTableColumnWriter*>(m_pColumns->GetNext(pos));
        column->Write(source);
        retrieve += LibraryText(IDS_RETRIEVE_COLUMN) +
                    pbwizard::DwNestedString(column->GetQualifiedName()) +
                    LibraryText(IDS_QUOTED_NAME_END);
    }
    retrieve += ")\" ";
    source += retrieve;
    // Either branch closes the parenthesis opened by "table("; in the updatable case it is part of
    // the IDS_UPDATE_SPEC text.
    if (m_bUpdatable) {
        source += FormatLibraryText(IDS_UPDATE_SPEC,
                                    static_cast<const char*>(pbwizard::DwString(m_tableName)));
        source += '\n';
    } else {
        source += ")\n";
    }
}

void RemoveUntypedColumns(HWND listBox) {
    LRESULT index = 0;
    // The count is read anew each round because deletions shrink it; an LB_ERR of -1 ends the loop
    // at once.
    while (index < SendMessageA(listBox, LB_GETCOUNT, 0, 0)) {
        const LRESULT data = SendMessageA(listBox, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
        // LB_ERR would otherwise pass for a non-null pointer.
        auto* attribute = data == LB_ERR ? nullptr : reinterpret_cast<CAttribute*>(data);
        if (attribute) {
            auto type = pbwizard::GroupProperty(attribute, FMTID_COL_PROP, "CD_PBT");
            const char* text = type ? pbwizard::TextOf(type.get()) : nullptr;
            // An attribute that lacks the property altogether stays in the list; only a property
            // without usable text removes the item.
            if (type && (!text || !*text)) {
                SendMessageA(listBox, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
                // The index stays, since the next item has moved into the freed place: after item
                // 2 is deleted, the old item 3 is item 2.
                continue;
            }
        }
        ++index;
    }
}
