// The clauses of the six edit styles.
#include "pbwizard/edit_style_writers.h"

#include <cstring>
#include <new>

#include "formbuilder/format_ids.h"
#include "modelapi/variant_helpers.h"
#include "pbwizard/clause_writers.h"
#include "pbwizard/dw_text.h"
#include "pbwizard/library_texts.h"
#include "pbwizard/property_access.h"
#include "pbwizard/resource_ids.h"

using pbwizard::GroupProperty;

namespace {

// Writes the part of a column's source that depends on its edit style, and works out the column's
// size. CreateEditStyleWriter picks the class for a style code; its Write then appends one clause
// after another to the caller's text, reading the attribute's properties afresh for each. Case,
// limit and accelerator are written by shared base methods that ask the style for the property to
// read, so one method serves several styles. GetSize keeps the sides that are preset and measures
// the others from the font.
const GUID& EST = FMTID_CP_EST;

// The point size at which columns are measured.
constexpr int kColumnPoints = 12;

} // namespace

// The face is a property of the entity, so all columns of a table are measured in the same one;
// without a text there the library's default face is used.
CString CEditStyleWriter::ColumnFace() const {
    auto face = pbwizard::EntityProperty(m_pEntity, "pbd_ffce");
    const char* text = pbwizard::TextOf(face.get());
    return text ? CString(text) : pbwizard::LibraryText(IDS_DEFAULT_FACE);
}

// True only when both height and width are preset, and the rectangle is then finished. On false
// the bits still tell which single side is given, and the callers leave that side as it is.
bool CEditStyleWriter::Preset(COLUMNRECT* rect, int* bits) const {
    *bits = GetPresetColumnSize(m_pAttribute, rect);
    if ((*bits & (PRESET_HEIGHT | PRESET_WIDTH)) != (PRESET_HEIGHT | PRESET_WIDTH)) return false;
    rect->x = 0;
    rect->y = 0;
    return true;
}

// The width is the character width times the length of the datatype: at 30 units a character, a
// length of 10 gives 300. The height is one line. With only the width preset, just the height is
// worked out.
void CEditStyleWriter::GetSize(COLUMNRECT* rect) {
    int bits = 0;
    if (Preset(rect, &bits)) return;
    const CString face = ColumnFace();
    // An attribute without a datatype text counts as one with an empty text.
    auto type = pbwizard::OwnProperty(m_pAttribute, "CD_TYP");
    const int characters = GetTypeLength(pbwizard::TextOf(type.get()));
    FONTMETRICS metrics{0, 0};
    GetFontMetrics(&metrics, face, kColumnPoints);
    rect->x = 0;
    rect->y = 0;
    if (!(bits & PRESET_WIDTH)) rect->width = static_cast<short>(metrics.charWidth * characters);
    if (!(bits & PRESET_HEIGHT)) rect->height = static_cast<short>(metrics.lineHeight);
}

// Sized as a grid of buttons instead of a single line. Each of the columns is as wide as the
// attribute's display name, and the rows come from the number of valid values plus one: 5 values
// in 2 columns count as 6 items, which makes 3 rows.
void CRadioButtonsWriter::GetSize(COLUMNRECT* rect) {
    int bits = 0;
    if (Preset(rect, &bits)) return;
    const CString face = ColumnFace();
    int columns = 1;
    if (auto value = GroupProperty(m_pAttribute, EST, "ESRACC"))
        columns = pbwizard::NumberOf(value.get());
    // The column count divides the items below, so a stored 0 or negative number must not get
    // through.
    if (columns < 1) columns = 1;
    const int items = 1 + CountValidValues(m_pAttribute, "EST_VLDLIST", m_pForm);
    int rows = items / columns;
    // Whole-number division gives 0 when there are more columns than items, and the height would
    // then be 0.
    if (rows < 1) rows = 1;
    auto name = pbwizard::OwnProperty(m_pAttribute, "DISPLAY_NAME");
    const char* text = pbwizard::TextOf(name.get());
    const int characters = text ? static_cast<int>(std::strlen(text)) : 0;
    FONTMETRICS metrics{0, 0};
    GetFontMetrics(&metrics, face, kColumnPoints);
    rect->x = 0;
    rect->y = 0;
    if (!(bits & PRESET_WIDTH))
        rect->width = static_cast<short>(metrics.charWidth * columns * characters);
    if (!(bits & PRESET_HEIGHT)) rect->height = static_cast<short>(metrics.lineHeight * rows);
}

// Without the property no clause is written. Code 26 gives "any", 27 "upper" and every other code
// "lower", so 27 in an edit column becomes " edit.case= upper".
void CEditStyleWriter::WriteCase(CString& out, const char* style) {
    auto value = GroupProperty(m_pAttribute, EST, GetCaseProperty());
    if (!value) return;
    const short code = pbwizard::NumberOf(value.get());
    out += ' ';
    out += style;
    out += ".case= ";
    out += code == 26 ? "any" : code == 27 ? "upper" : "lower";
}

// An explicit limit property wins. Without one, the limit is taken from the PowerBuilder type, and
// only if that begins with CHAR( in upper or lower case: "char(30)" leaves "30)" after the cut and
// gives 30. Any other type leaves the limit empty, and no clause is written.
void CEditStyleWriter::WriteLimit(CString& out, const char* style) {
    CString limit;
    if (auto value = GroupProperty(m_pAttribute, EST, GetLimitProperty())) {
        limit.Format("%d", static_cast<int>(pbwizard::NumberOf(value.get())));
    } else {
        auto type = GroupProperty(m_pAttribute, FMTID_COL_PROP, "CD_PBT");
        if (!type) return;
        const CString text = pbwizard::TextOrNumber(type.get());
        if (text.GetLength() >= 5 && text.Left(5).CompareNoCase("CHAR(") == 0) {
            const CString rest = text.Mid(5);
            const int close = rest.Find(')');
            // Without a closing parenthesis the whole rest of the type is taken.
            limit = close < 0 ? rest : rest.Left(close);
        }
    }
    if (limit.IsEmpty()) return;
    out += ' ';
    out += style;
    out += ".limit= ";
    out += limit;
}

// The presence of the property is enough; its value is not looked at.
void CEditStyleWriter::WritePassword(CString& out, const char* style) {
    if (!GroupProperty(m_pAttribute, EST, "ESEPAS")) return;
    out += ' ';
    out += style;
    out += ".password= yes";
}

void CEditStyleWriter::WriteAccelerator(CString& out) {
    auto value = GroupProperty(m_pAttribute, EST, GetAcceleratorProperty());
    if (!value) return;
    // A string of one character, made from the low byte. It still goes through DwString, because a
    // double quote as the key would otherwise end the clause early; it is written as ~".
    const char key[2] = {static_cast<char>(pbwizard::CharacterOf(value.get()) & 0xFF), 0};
    out += " accelerator=\"";
    out += pbwizard::DwString(key);
    out += '"';
}

// Not everything here comes from the edit style's own group: "required" is read from the column
// properties and the format from FMTID_CP_DFM.
void CEditWriter::Write(CString& out) {
    WriteYesNoClause(m_pAttribute, "edit.autohscroll", EST, "ESEHSC", out, 0);
    WriteYesNoClause(m_pAttribute, "edit.autoselect", EST, "ESESEL", out, 0);
    WriteCase(out, "edit");
    WriteYesNoClause(m_pAttribute, "edit.required", FMTID_COL_PROP, "CD_REQ", out, 1);
    WriteYesNoClause(m_pAttribute, "edit.focusrectangle", EST, "ESEFOC", out, 0);
    WriteQuotedClause(m_pAttribute, "edit.format", FMTID_CP_DFM, "FORMAT", out, '"');
    WriteYesNoClause(m_pAttribute, "edit.hscrollbar", EST, "ESEHBR", out, 0);
    WriteLimit(out, "edit");
    WriteYesNoClause(m_pAttribute, "edit.nilisnull", EST, "ESEEIN", out, 1);
    WritePassword(out, "edit");
    WriteAccelerator(out);
}

// Unlike the plain edit, "required" is read here from the edit style group, so the two styles do
// not share that setting.
void CDdlbWriter::Write(CString& out) {
    WriteYesNoClause(m_pAttribute, "ddlb.allowedit", EST, "ESLEDT", out, 0);
    WriteYesNoClause(m_pAttribute, "ddlb.autohscroll", EST, "ESLHSC", out, 0);
    WriteCase(out, "ddlb");
    WriteYesNoClause(m_pAttribute, "ddlb.required", EST, "ESLREQ", out, 0);
    WriteYesNoClause(m_pAttribute, "ddlb.showlist", EST, "ESLLST", out, 0);
    WriteYesNoClause(m_pAttribute, "ddlb.useasborder", EST, "ESLARR", out, 0);
    WriteYesNoClause(m_pAttribute, "ddlb.vscrollbar", EST, "ESLVSC", out, 0);
    WriteYesNoClause(m_pAttribute, "ddlb.sorted", EST, "ESLSRT", out, 0);
    WriteLimit(out, "ddlb");
    WriteAccelerator(out);
    WriteYesNoClause(m_pAttribute, "ddlb.nilisnull", EST, "ESLNUL", out, 0);
}

// Reads the valid values from the end of the list: the last entry is the "on" value and its name
// the box's text, the one before it is "off" and the third from the end "other". For entries A, B,
// C that makes C on, B off and A other; anything before those three is ignored.
void CCheckBoxWriter::WriteCheckValues(CString& out) {
    CHNPropertySection* list = FindValidValueList(m_pAttribute, "EST_VLDLIST", m_pForm);
    if (!list) return;
    static const char* const kParts[] = {" checkbox.on", " checkbox.off", " checkbox.other"};
    int step = 0;
    for (HNPOSITION pos = list->Properties().GetTailPosition(); pos && step < 3; ++step) {
        auto* entry = static_cast<CHNProperty*>(list->Properties().GetPrev(pos));
        pbwizard::VariantPtr value{entry ? PropertyToVariant(entry) : nullptr};
        // An entry without a value still uses up its step, so the remaining entries keep their
        // meaning. If it is the last entry, the box's text is left out too.
        if (!value) continue;
        if (step == 0) {
            out += " checkbox.text= \"";
            out += pbwizard::DwString(entry->GetName());
            out += "\" ";
        }
        out += kParts[step];
        out += "= \"";
        out += pbwizard::DwString(pbwizard::TextOrNumber(value.get()));
        out += "\" ";
    }
}

void CCheckBoxWriter::Write(CString& out) {
    WriteCheckValues(out);
    WriteYesNoClause(m_pAttribute, "checkbox.scale", EST, "ESCSCL", out, 0);
    WriteYesNoClause(m_pAttribute, "checkbox.3d", EST, "ESC3D", out, 0);
    WriteYesNoClause(m_pAttribute, "checkbox.lefttext", EST, "ESCLFT", out, 0);
}

// Needs both ends, and writes nothing if either is missing.
void CEditMaskWriter::WriteSpinRange(CString& out) {
    auto minimum = GroupProperty(m_pAttribute, EST, "ESMMIN");
    auto maximum = GroupProperty(m_pAttribute, EST, "ESMMAX");
    if (!minimum || !maximum) return;
    out += " editmask.spinrange= \"";
    out += pbwizard::DwString(pbwizard::TextOrNumber(minimum.get()));
    // Inside a DataWindow string ~~ stands for a single tilde, which separates the two ends: 1 and
    // 10 are written as "1~~10". The ends are escaped one by one, so that this separator is not
    // escaped a second time.
    out += "~~";
    out += pbwizard::DwString(pbwizard::TextOrNumber(maximum.get()));
    out += '"';
}

void CEditMaskWriter::WriteSpinIncrement(CString& out) {
    auto value = GroupProperty(m_pAttribute, EST, "ESMINC");
    if (!value) return;
    CString clause;
    clause.Format(" editmask.spinincr= %d", static_cast<int>(pbwizard::NumberOf(value.get())));
    out += clause;
}

// The spin range and increment depend only on their own properties, so they are written even when
// the spin setting itself is absent.
void CEditMaskWriter::Write(CString& out) {
    WriteYesNoClause(m_pAttribute, "editmask.spin", EST, "ESMSPN", out, 0);
    WriteYesNoClause(m_pAttribute, "editmask.focusrectangle", EST, "ESMREC", out, 0);
    WriteQuotedClause(m_pAttribute, "editmask.mask", EST, "ESMMSK", out, '"');
    WriteSpinRange(out);
    WriteSpinIncrement(out);
    WriteAccelerator(out);
}

// The column count comes from the same property that GetSize reads. GetSize falls back to one
// column when it is missing, so keep the two in step when changing either.
void CRadioButtonsWriter::Write(CString& out) {
    WriteNumberClause(m_pAttribute, "radiobuttons.columns", EST, "ESRACC", out);
    WriteYesNoClause(m_pAttribute, "radiobuttons.3d", EST, "ESR3D", out, 0);
    WriteYesNoClause(m_pAttribute, "radiobuttons.lefttext", EST, "ESRLFT", out, 0);
    WriteYesNoClause(m_pAttribute, "radiobuttons.scale", EST, "ESRSCL", out, 0);
}

// The three names are passed a blank where the other styles' quoted clauses pass a double quote.
void CDddwWriter::Write(CString& out) {
    WriteQuotedClause(m_pAttribute, "dddw.name", EST, "ESDNAM", out, ' ');
    WriteQuotedClause(m_pAttribute, "dddw.datacolumn", EST, "ESDDAT", out, ' ');
    WriteQuotedClause(m_pAttribute, "dddw.displaycolumn", EST, "ESDDIS", out, ' ');
    WriteYesNoClause(m_pAttribute, "dddw.allowedit", EST, "ESDEDT", out, 0);
    WriteYesNoClause(m_pAttribute, "dddw.autohscroll", EST, "ESDHSC", out, 0);
    WriteNumberClause(m_pAttribute, "dddw.percentwidth", EST, "ESDWID", out);
    WriteCase(out, "dddw");
    WriteYesNoClause(m_pAttribute, "dddw.required", EST, "ESDREQ", out, 0);
    WriteYesNoClause(m_pAttribute, "dddw.showlist", EST, "ESDLST", out, 0);
    WriteYesNoClause(m_pAttribute, "dddw.useasborder", EST, "ESDARR", out, 0);
    WriteYesNoClause(m_pAttribute, "dddw.vscrollbar", EST, "ESDVSC", out, 0);
    WriteYesNoClause(m_pAttribute, "dddw.sorted", EST, "ESDSRT", out, 0);
    WriteYesNoClause(m_pAttribute, "dddw.hsplitscroll", EST, "ESDSPL", out, 0);
    WriteLimit(out, "dddw");
    WriteYesNoClause(m_pAttribute, "dddw.nilisnull", EST, "ESDNUL", out, 0);
    WriteAccelerator(out);
}

// Any code without a case of its own, 4 and negative ones included, gets the plain edit style. The
// caller owns the new writer and must expect null when memory runs out, since the allocation does
// not throw.
CEditStyleWriter* CreateEditStyleWriter(int code, CForm* form, CEntity* entity,
                                        CAttribute* attribute) {
    switch (code) {
    case 0:
        return new (std::nothrow) CCheckBoxWriter(form, entity, attribute);
    case 1:
        return new (std::nothrow) CRadioButtonsWriter(form, entity, attribute);
    case 2:
        return new (std::nothrow) CDdlbWriter(form, entity, attribute);
    case 3:
        return new (std::nothrow) CDddwWriter(form, entity, attribute);
    case 5:
        return new (std::nothrow) CEditMaskWriter(form, entity, attribute);
    default:
        return new (std::nothrow) CEditWriter(form, entity, attribute);
    }
}
