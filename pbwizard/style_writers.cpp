// The layouts, bands and defaults of the three presentation styles.
#include "pbwizard/style_writers.h"

#include <new>

#include "pbwizard/band_writer.h"
#include "pbwizard/column_writer.h"

namespace {

// Gives a DataWindow one of three looks by overriding steps of CDataWindowWriter. The overrides
// run the base step first and then add their own part, except LayoutColumns, which does the whole
// layout itself. Both layouts need two passes: the first measures all columns, the second places
// each one and writes it to m_source at once, so its position and width must be final by then. The
// grid reuses the tabular layout.
template <typename Action> void ForEachColumn(CPtrList* columns, Action action) {
    for (POSITION pos = columns->GetHeadPosition(); pos;)
        action(*static_cast<CColumnWriter*>(columns->GetNext(pos)));
}

} // namespace

void CFreeformWriter::WriteHeader() {
    CDataWindowWriter::WriteHeader();
    m_source += " processing=0)\n";
}

void CFreeformWriter::BuildColumns() {
    CDataWindowWriter::BuildColumns();
    ForEachColumn(m_pColumns, [](CColumnWriter& c) { c.SetLabelBand("detail"); });
}

void CFreeformWriter::LayoutColumns() {
    short widest = 0;
    short y = 10;
    ForEachColumn(m_pColumns, [&](CColumnWriter& c) {
        if (widest < c.GetLabelWidth()) widest = c.GetLabelWidth();
    });
    ForEachColumn(m_pColumns, [&](CColumnWriter& c) {
        c.SetLabelWidth(widest);
        const short height = c.GetRowHeight();
        c.SetLabelX(10);
        // One x for all columns keeps them aligned: with labels 200 and 350 wide, the labels end
        // at 360 and every column starts at 370.
        c.SetX(static_cast<short>(widest + 20));
        c.SetLabelY(y);
        c.SetY(y);
        y = static_cast<short>(y + height + 10);
        c.Write(m_source);
    });
    // y already includes the gap below the last row: rows 60 and 80 high stand at 10 and 80 and
    // give a band height of 170. Without columns it is 10.
    m_pDetailBand->SetHeight(y);
}

void CFreeformWriter::LoadSettings() {
    CDataWindowWriter::LoadSettings();
    ReadStyleDefaults("new_form_");
}

CTabularWriter::CTabularWriter(CString library, CString entryName, CString comment, CForm* form,
                               CEntity* entity, int updatable, WORD release)
    : CDataWindowWriter(library, entryName, comment, form, entity, updatable, release),
      m_pHeaderBand(new CHeaderBandWriter) {}

CTabularWriter::~CTabularWriter() {
    delete m_pHeaderBand;
}

void CTabularWriter::WriteHeader() {
    CDataWindowWriter::WriteHeader();
    // A virtual call, so the grid ends the same line with processing=1 without a WriteHeader of
    // its own.
    m_source += Processing();
}

void CTabularWriter::BuildColumns() {
    CDataWindowWriter::BuildColumns();
    ForEachColumn(m_pColumns, [](CColumnWriter& c) { c.SetLabelBand("header"); });
}

void CTabularWriter::LayoutColumns() {
    short highestLabel = 0;
    short highestColumn = 0;
    short x = 10;
    ForEachColumn(m_pColumns, [&](CColumnWriter& c) {
        // Label and column get the same width, so each heading spans exactly its column.
        const short width = c.GetMaximumWidth();
        c.SetLabelWidth(width);
        c.SetWidth(width);
        if (c.GetLabelHeight() > highestLabel) highestLabel = c.GetLabelHeight();
        if (highestColumn < c.GetHeight()) highestColumn = c.GetHeight();
    });
    ForEachColumn(m_pColumns, [&](CColumnWriter& c) {
        c.SetLabelX(x);
        c.SetX(x);
        c.SetLabelY(10);
        c.SetY(10);
        // Widths 200 and 300 put the columns at 10 and 220, with a gap of 10 between them.
        x = static_cast<short>(x + c.GetLabelWidth() + 10);
        c.Write(m_source);
    });
    // The 20 is the 10 above the row, set as y in the loop, and another 10 below it.
    m_pDetailBand->SetHeight(static_cast<short>(highestColumn + 20));
    m_pHeaderBand->SetHeight(static_cast<short>(highestLabel + 20));
}

void CTabularWriter::WriteBands() {
    CDataWindowWriter::WriteBands();
    m_pHeaderBand->Write(m_source);
}

void CTabularWriter::LoadSettings() {
    CDataWindowWriter::LoadSettings();
    ReadStyleDefaults("new_tabular_");
}

void CGridWriter::LoadSettings() {
    // Calls the base class directly, not CTabularWriter, so that the "new_tabular_" defaults are
    // not read for a grid.
    CDataWindowWriter::LoadSettings();
    ReadStyleDefaults("new_grid_");
}

// The caller owns the returned writer and must test it: null stands for an unknown style and also
// for a failed allocation of the writer.
CDataWindowWriter* CreateStyleWriter(int style, CString library, CString entryName, CString comment,
                                     CForm* form, CEntity* entity, int updatable, WORD release) {
    switch (style) {
    case DW_STYLE_FREEFORM:
        return new (std::nothrow)
            CFreeformWriter(library, entryName, comment, form, entity, updatable, release);
    case DW_STYLE_GRID:
        return new (std::nothrow)
            CGridWriter(library, entryName, comment, form, entity, updatable, release);
    case DW_STYLE_TABULAR:
        return new (std::nothrow)
            CTabularWriter(library, entryName, comment, form, entity, updatable, release);
    default:
        return nullptr;
    }
}
