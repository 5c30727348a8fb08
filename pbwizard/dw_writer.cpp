// The DataWindow source writer's base: settings, columns, release and header lines, table
// clause, bands, generation and compilation.
#include "pbwizard/dw_writer.h"

#include <cstring>
#include <new>
#include <string>

#include "pbwizard/band_writer.h"
#include "pbwizard/clause_writers.h"
#include "pbwizard/column_writer.h"
#include "pbwizard/library_texts.h"
#include "pbwizard/pbwizard.h"
#include "pbwizard/property_access.h"
#include "pbwizard/resource_ids.h"
#include "pbwizard/table_clause.h"
#include "platform/win/filesearch.h"
#include "platform/win/profile.h"

// Turns one entity and a list of its attributes into DataWindow source and has it compiled into a
// library. Generate sets the order: settings and column writers first, then the completeness
// check, then the text, which the Write steps append to m_source piece by piece. PrepareLayout and
// LayoutColumns do nothing here and run just before the bands, so a derived style can place the
// columns there. The attributes must be chosen before Generate runs, and they, the form and the
// entity must outlive the writer, which only borrows them.
CDataWindowWriter::CDataWindowWriter(CString library, CString entryName, CString comment,
                                     CForm* form, CEntity* entity, int updatable, WORD release)
    : m_library(library), m_entryName(entryName), m_comment(comment), m_pEntity(entity),
      m_pAttributes(new CPtrList(10)), m_pColumns(new CPtrList(10)),
      m_pTableClause(new CTableClauseWriter(updatable)), m_pForm(form), m_bUpdatable(updatable),
      m_pDetailBand(new CDetailBandWriter), m_nRelease(release) {
    auto name = pbwizard::EntityProperty(entity, "PHYSICAL_NAME");
    const char* text = pbwizard::TextOf(name.get());
    // Kept apart from the name itself, because m_tableName is empty both for a missing name and
    // for an empty one.
    m_bHasTableName = text != nullptr;
    m_tableName = text ? text : "";
}

// The attributes are only dropped from their list, as they belong to the model. The column writers
// were made in BuildColumns and are deleted here, before the list that holds them.
CDataWindowWriter::~CDataWindowWriter() {
    m_pAttributes->RemoveAll();
    for (POSITION pos = m_pColumns->GetHeadPosition(); pos;)
        delete static_cast<CColumnWriter*>(m_pColumns->GetNext(pos));
    delete m_pAttributes;
    delete m_pColumns;
    delete m_pTableClause;
    delete m_pDetailBand;
}

int CDataWindowWriter::Compile(COrcaSession* session) {
    if (Generate() == 0) return 0;
    return CompileDWSyntax(m_library, m_entryName, m_comment, m_source, m_source.GetLength(),
                           session);
}

// Replaces the earlier choice, while AddColumnAttribute adds to it. If the window is not a list
// box the count is not positive, the loop does not run and the choice ends up empty.
void CDataWindowWriter::SetColumnAttributes(HWND listBox) {
    m_pAttributes->RemoveAll();
    const LRESULT count = SendMessageA(listBox, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT data = SendMessageA(listBox, LB_GETITEMDATA, static_cast<WPARAM>(i), 0);
        if (data != LB_ERR) m_pAttributes->AddTail(reinterpret_cast<void*>(data));
    }
}

void CDataWindowWriter::AddColumnAttribute(CAttribute* attribute) {
    m_pAttributes->AddTail(attribute);
}

int CDataWindowWriter::Generate() {
    try {
        LoadSettings();
        // Has to come before the check below, because the table clause can only judge the columns
        // it has been given.
        BuildColumns();
        // A table or a column without a physical name or type cannot be written.
        if (!m_bHasTableName || !m_pTableClause->IsComplete()) {
            const CString text = pbwizard::LibraryText(IDS_MISSING_NAME_OR_TYPE);
            const CString caption = pbwizard::LibraryText(IDS_GENERATION_ERROR);
            MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONEXCLAMATION);
            // Leaves before WriteRelease, so m_source still holds whatever an earlier run
            // produced.
            return 0;
        }
        WriteRelease();
        WriteHeader();
        WriteTable();
        PrepareLayout();
        LayoutColumns();
        WriteBands();
        return 1;
    } catch (CMemoryException* e) {
        // MFC throws this exception by pointer, so the handler has to release it. Both handlers
        // then fall through to the one message below.
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    AfxMessageBox(pbwizard::LibraryText(IDS_OUT_OF_MEMORY), MB_OK);
    return 0;
}

void CDataWindowWriter::WriteRelease() {
    // Format replaces the whole text, which lets a second Generate start afresh; the later steps
    // only append.
    m_source.Format("release %d;\n", static_cast<int>(m_nRelease));
}

// The parenthesis stays open and the text ends in a blank, so further settings can follow
// directly.
void CDataWindowWriter::WriteHeader() {
    m_source += "datawindow(units=1 color=";
    m_source += m_szBackgroundColor;
    m_source += ' ';
}

// Starts by discarding the columns of an earlier run, so generating twice does not double them.
// Three attributes get the column numbers 1, 2, 3 and, when updatable, the tab sequences 10, 20,
// 30; otherwise each tab sequence is 0. A null attribute uses up neither number.
void CDataWindowWriter::BuildColumns() {
    short columnNumber = 1;
    short tabSequence = m_bUpdatable ? 10 : 0;
    for (POSITION pos = m_pColumns->GetHeadPosition(); pos;)
        delete static_cast<CColumnWriter*>(m_pColumns->GetNext(pos));
    m_pColumns->RemoveAll();
    m_pTableClause->RemoveColumns();
    m_pTableClause->SetTableName(m_tableName);
    for (POSITION pos = m_pAttributes->GetHeadPosition(); pos;) {
        auto* attribute = static_cast<CAttribute*>(m_pAttributes->GetNext(pos));
        if (!attribute) continue;
        m_pColumns->AddTail(
            new CColumnWriter(m_pForm, m_pEntity, attribute, tabSequence, columnNumber++, this));
        m_pTableClause->AddColumn(
            new CTableColumnWriter(attribute, m_tableName, m_pForm, m_bUpdatable));
        if (m_bUpdatable) tabSequence = static_cast<short>(tabSequence + 10);
    }
}

void CDataWindowWriter::WriteTable() {
    m_pTableClause->Write(m_source);
}

void CDataWindowWriter::WriteBands() {
    m_pDetailBand->Write(m_source);
}

void CDataWindowWriter::LoadSettings() {
    // The file search gives the whole path of the settings file found, however deep it lies.
    const std::string found = platform::SearchFileOnPath("PB.INI");
    // The strict comparison leaves room for the terminating zero, so the longest path taken has
    // 259 characters. Otherwise the bare file name is kept, which Windows looks for in its own
    // directory.
    if (!found.empty() && found.size() < sizeof m_szSettingsFile) {
        std::strcpy(m_szSettingsFile, found.c_str());
    } else {
        std::strcpy(m_szSettingsFile, "PB.INI");
    }
}

// LoadSettings must have run, since it fills in the file name used here. The prefix is put before
// every key, so "x_" reads "x_column_border". Border words are turned into codes, while colours
// stay as text, cut to 31 characters if longer. A missing key gives the default named in its call.
void CDataWindowWriter::ReadStyleDefaults(const char* prefix) {
    const CString key(prefix);
    char border[64];
    GetPrivateProfileStringA("Data Window", key + "column_border", "None", border, sizeof border,
                             m_szSettingsFile);
    m_nColumnBorder = GetBorderCode(border);
    GetPrivateProfileStringA("Data Window", key + "text_border", "None", border, sizeof border,
                             m_szSettingsFile);
    m_nLabelBorder = GetBorderCode(border);
    GetPrivateProfileStringA("Data Window", key + "color", "16777215", m_szBackgroundColor,
                             sizeof m_szBackgroundColor, m_szSettingsFile);
    GetPrivateProfileStringA("Data Window", key + "column_color", "0", m_szColumnColor,
                             sizeof m_szColumnColor, m_szSettingsFile);
    GetPrivateProfileStringA("Data Window", key + "text_color", "0", m_szLabelColor,
                             sizeof m_szLabelColor, m_szSettingsFile);
}
