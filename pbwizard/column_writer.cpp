// Column objects and their labels.
#include "pbwizard/column_writer.h"

#include <memory>

#include "formbuilder/format_ids.h"
#include "pbwizard/dw_text.h"
#include "pbwizard/dw_writer.h"
#include "pbwizard/edit_style_writers.h"
#include "pbwizard/library_texts.h"
#include "pbwizard/property_access.h"
#include "pbwizard/resource_ids.h"

using pbwizard::FormatLibraryText;
using pbwizard::LibraryText;

namespace {

// The alignment of a justification property: 24 gives 1, 25 gives 2, anything else 0.
short AlignmentOf(const CAttribute* attribute, const char* property) {
    auto value = pbwizard::GroupProperty(attribute, FMTID_COL_PROP, property);
    if (!value) return 0;
    switch (pbwizard::NumberOf(value.get())) {
    case 24:
        return 1;
    case 25:
        return 2;
    default:
        return 0;
    }
}

// The text of a column property, or the fallback without it.
CString ColumnText(const CAttribute* attribute, const char* property, const CString& fallback) {
    // A property that exists wins even when its text is empty; the fallback stands in only for a
    // missing one.
    auto value = pbwizard::GroupProperty(attribute, FMTID_COL_PROP, property);
    return value ? pbwizard::TextOrNumber(value.get()) : fallback;
}

} // namespace

// Builds each property name from the prefix and a suffix, so "pbh_" and "ffce" read "pbh_ffce".
// One routine thus serves labels, headings and columns, which differ only in the prefix.
void WriteFontAttributes(const CEntity* entity, const char* prefix, CString& source) {
    const CString p(prefix);
    auto property = [&](const char* suffix) {
        return pbwizard::EntityProperty(entity, p + suffix);
    };
    // Writes the attribute in either case, with the fallback when the model has no value. The
    // opening text already holds the first quote, and the lambda adds the closing one.
    auto number = [&](const char* opening, const char* suffix, const char* fallback) {
        source += opening;
        if (auto value = property(suffix)) {
            CString text;
            text.Format("%d", static_cast<int>(pbwizard::NumberOf(value.get())));
            source += text;
        } else {
            source += fallback;
        }
        source += '"';
    };
    // Unlike the numbers, a missing flag writes nothing at all; a flag that exists gives 1 for 'Y'
    // or 'y' and 0 for any other character.
    auto flag = [&](const char* opening, const char* suffix) {
        auto value = property(suffix);
        if (!value) return;
        const int code = pbwizard::CharacterOf(value.get());
        source += opening;
        source += (code == 'Y' || code == 'y') ? "1" : "0";
        source += '"';
    };

    source += " font.face=\"";
    auto face = property("ffce");
    // Only the face from the model is escaped; the default face is inserted as the library text
    // stands.
    source += face ? pbwizard::DwString(pbwizard::TextOrNumber(face.get()))
                   : LibraryText(IDS_DEFAULT_FACE);
    source += '"';
    number(" font.height=\"", "fhgt", "-10");
    number(" font.weight=\"", "fwgt", "400");
    number(" font.pitch=\"", "fptc", "2");
    number(" font.charset=\"", "fchr", "0");
    flag(" font.italic=\"", "fitl");
    flag(" font.underline=\"", "funl");
}

// Keeps the pointers without owning them. The writer is asked for the border here and for the
// colour in Write, so it must not be null and must outlive the label.
CLabelWriter::CLabelWriter(CEntity* entity, CAttribute* attribute, const CString& heading,
                           const CString& label, CDataWindowWriter* writer)
    : m_pWriter(writer), m_pEntity(entity), m_pAttribute(attribute), m_heading(heading),
      m_label(label), m_nBorder(writer->GetLabelBorder()) {
    COLUMNRECT rect{0, 0, 0, 0};
    Measure(&rect);
    m_nX = rect.x;
    m_nY = rect.y;
    m_nWidth = rect.width;
    m_nHeight = rect.height;
}

// Estimates the size of the label text from the face and point size in the "pbh_" properties,
// falling back to the library's default face and 12 points. Nothing is drawn: the width is the
// character count times a fixed width per character.
void CLabelWriter::Measure(COLUMNRECT* rect) {
    rect->x = 0;
    rect->y = 0;
    auto face = pbwizard::EntityProperty(m_pEntity, "pbh_ffce");
    const char* faceText = pbwizard::TextOf(face.get());
    const CString faceName = faceText ? CString(faceText) : LibraryText(IDS_DEFAULT_FACE);
    auto size = pbwizard::EntityProperty(m_pEntity, "pbh_fhgt");
    const int points = size ? pbwizard::NumberOf(size.get()) : 12;
    FONTMETRICS metrics{0, 0};
    // An unmeasurable font leaves a size of zero, so the column's own size decides in GetRowHeight
    // and GetMaximumWidth.
    if (!GetFontMetrics(&metrics, faceName, points)) {
        rect->width = 0;
        rect->height = 0;
        return;
    }
    // With a font height of 16 a character counts 8 pixels, so a label of 10 characters is 80
    // wide.
    rect->width = static_cast<short>(m_label.GetLength() * metrics.charWidth);
    rect->height = static_cast<short>(metrics.lineHeight);
}

void CLabelWriter::ReadAlignment() {
    m_nAlignment = AlignmentOf(m_pAttribute, m_band == "detail" ? "CD_PLP" : "CD_PHP");
}

void CLabelWriter::Write(CString& source) {
    source += "text( ";
    // The alignment property depends on the band, so it is read at the time of writing, when the
    // band is settled. The same test then picks the label or the heading text and, in WriteFont,
    // the font prefix.
    ReadAlignment();
    const CString& text = m_band == "detail" ? m_label : m_heading;
    // The arguments must match the placeholders of the library text in number, order and type;
    // height goes before width. The temporary from DwString lives until the whole statement ends,
    // so its pointer stays valid for the call.
    source += FormatLibraryText(
        IDS_TEXT_OBJECT, static_cast<const char*>(m_band), static_cast<int>(m_nAlignment),
        static_cast<const char*>(pbwizard::DwString(text)), static_cast<int>(m_nBorder),
        m_pWriter->GetLabelColor(), static_cast<int>(m_nX), static_cast<int>(m_nY),
        static_cast<int>(m_nHeight), static_cast<int>(m_nWidth));
    WriteFont(source);
    source += LibraryText(IDS_TEXT_BACKGROUND);
    source += '\n';
}

void CLabelWriter::WriteFont(CString& source) {
    WriteFontAttributes(m_pEntity, m_band == "detail" ? "pbl_" : "pbh_", source);
}

// Gathers everything Write needs. The column name is read first because it stands in for a missing
// label or heading, and the edit style comes before the geometry because it supplies the size.
CColumnWriter::CColumnWriter(CForm* form, CEntity* entity, CAttribute* attribute, short tabSequence,
                             short columnNumber, CDataWindowWriter* writer)
    : m_pWriter(writer), m_pForm(form), m_pEntity(entity), m_pAttribute(attribute),
      m_band("detail"), m_nTabSequence(tabSequence), m_nBorder(writer->GetColumnBorder()),
      m_nColumnNumber(columnNumber) {
    auto name = pbwizard::OwnProperty(attribute, "PHYSICAL_NAME");
    m_columnName = pbwizard::TextOrNumber(name.get());
    ReadAlignment();
    const CString label = ColumnText(attribute, "CD_PLB", m_columnName);
    const CString heading = ColumnText(attribute, "CD_PHD", m_columnName);
    // Edit style 4 is used when the model names none.
    int code = 4;
    if (auto style = pbwizard::GroupProperty(attribute, FMTID_CP_EST, "ES_TYP"))
        code = pbwizard::NumberOf(style.get());
    m_pEditStyle = CreateEditStyleWriter(code, form, entity, attribute);
    // Write and the destructor rely on the edit style, so a column without one is not allowed to
    // exist. The label has not been created yet at this point, so nothing is left behind.
    if (!m_pEditStyle) AfxThrowMemoryException();
    auto format = pbwizard::GroupProperty(attribute, FMTID_CP_DFM, "FORMAT");
    m_format = format ? pbwizard::TextOrNumber(format.get()) : LibraryText(IDS_GENERAL_FORMAT);
    COLUMNRECT rect{0, 0, 0, 0};
    // The rectangle starts at zero, so whatever the edit style does not set stays 0.
    m_pEditStyle->GetSize(&rect);
    m_nX = rect.x;
    m_nY = rect.y;
    m_nWidth = rect.width;
    m_nHeight = rect.height;
    m_pLabel = new CLabelWriter(entity, attribute, heading, label, writer);
}

// The column owns its edit style and its label; the form, entity, attribute and writer belong to
// others and are left alone.
CColumnWriter::~CColumnWriter() {
    delete m_pEditStyle;
    delete m_pLabel;
}

void CColumnWriter::ReadAlignment() {
    // The property does not depend on the band, so one reading in the constructor is enough.
    m_nAlignment = AlignmentOf(m_pAttribute, "CD_PJT");
}

// The larger of the two heights, so that neither is cut off when label and column share a row: a
// label of 16 and a column of 20 give 20.
short CColumnWriter::GetRowHeight() const {
    return m_pLabel->m_nHeight > m_nHeight ? m_pLabel->m_nHeight : m_nHeight;
}

short CColumnWriter::GetMaximumWidth() const {
    return m_pLabel->m_nWidth > m_nWidth ? m_pLabel->m_nWidth : m_nWidth;
}

void CColumnWriter::Write(CString& source) {
    // The label's text object goes out first and complete, with its own line end, before the
    // column object is opened.
    m_pLabel->Write(source);
    source += "column( ";
    source += FormatLibraryText(
        IDS_COLUMN_OBJECT, static_cast<const char*>(m_band), static_cast<int>(m_nColumnNumber),
        static_cast<int>(m_nAlignment), static_cast<int>(m_nTabSequence),
        static_cast<int>(m_nBorder), m_pWriter->GetColumnColor(), static_cast<int>(m_nX),
        static_cast<int>(m_nY), static_cast<int>(m_nHeight), static_cast<int>(m_nWidth));
    source += FormatLibraryText(IDS_COLUMN_FORMAT,
                                static_cast<const char*>(pbwizard::DwString(m_format)));
    source += FormatLibraryText(IDS_COLUMN_NAME, static_cast<const char*>(m_columnName));
    // The edit style's own name, when the model gives one.
    if (auto name = pbwizard::GroupProperty(m_pAttribute, FMTID_CP_EST, "NAME")) {
        CString text = pbwizard::TextOrNumber(name.get());
        // An empty name becomes a single blank, as in WriteQuotedClause.
        if (text.IsEmpty()) text = " ";
        source += " edit.name= \"";
        source += pbwizard::DwString(text);
        source += '"';
    }
    // The edit style adds its clauses inside the open column object, so it must run before the
    // background text and the line end that finish it.
    m_pEditStyle->Write(source);
    WriteFont(source);
    source += LibraryText(IDS_COLUMN_BACKGROUND);
    source += '\n';
}

void CColumnWriter::WriteFont(CString& source) {
    WriteFontAttributes(m_pEntity, "pbd_", source);
}
