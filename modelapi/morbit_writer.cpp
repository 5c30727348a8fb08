// HN_WriteMorbitModel: writes one diagram of the copied list to the Morbit engine, an in-process
// automation server. The diagram becomes an engine model, each entity a table, each attribute a
// column and each relationship an engine relationship, with the settings their entries give;
// last the caller's text goes to the model. The model is read through the client walks, so the
// host fills entity, attribute and relationship arrays on the way.
//
// While the run lasts each engine object is kept in the item it stands for; afterwards, on
// success and on failure alike, every object the run made is released and the items keep no
// engine pointer. A failure stops the run and is reported as the thread's error information
// (one of the library's texts 104-127). Costs: one engine call per setting, linear in the model.
#include <string>

#include "modelapi/error_info.h"
#include "modelapi/library_state.h"
#include "modelapi/library_texts.h"
#include "modelapi/modelapi.h"
#include "outside/morbit/morbit.h"
#include "platform/ole/oleauto.h"
#include "platform/ole/safearray.h"

namespace {

using modelapi::State;

// The engine class and the interface it is created with.
const CLSID kEngineClass = {
    0xDE665C21, 0xF158, 0x11CF, {0x95, 0x44, 0x00, 0xA0, 0x24, 0x4D, 0x41, 0xB4}};
const IID kEngineInterface = {
    0x618055C4, 0x468C, 0x11CF, {0x8A, 0x59, 0x00, 0xC0, 0x4F, 0xDE, 0x76, 0xF8}};

// A failure: the text reported and the code answered.
struct Failure {
    // Number of the library text, looked up in ReportWriterFailure; kNone carries 0 because no
    // text is fetched for it.
    UINT text;
    // Becomes the return value of HN_WriteMorbitModel. Failed tests this field alone, so a failure
    // has to carry a code other than HN_OK.
    int code;
};

constexpr Failure kNone{0, HN_OK};

// An OLE string that frees itself; an empty text gives an empty string, not a null one.
class OleText {
  public:
    // AllocateOleString answers null for a null text, which the callers would take for a failed
    // allocation, so null is turned into "" first. The cast is needed because that function
    // returns its BSTR as a char pointer.
    explicit OleText(const char* text)
        : bstr_(reinterpret_cast<BSTR>(AllocateOleString(text ? text : ""))) {}
    ~OleText() { SysFreeString(bstr_); }
    OleText(const OleText&) = delete;
    OleText& operator=(const OleText&) = delete;
    BSTR get() const { return bstr_; }
    // False only when the conversion or allocation failed. An empty text still holds a BSTR of
    // length 0, so the tests made after construction let empty names through.
    explicit operator bool() const { return bstr_ != nullptr; }

  private:
    BSTR bstr_;
};

// Automation marks an optional argument as left out with VT_ERROR and DISP_E_PARAMNOTFOUND;
// VT_EMPTY would count as a value that was passed. The result owns nothing, so it needs no
// VariantClear.
VARIANT Omitted() {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ERROR;
    v.scode = DISP_E_PARAMNOTFOUND;
    return v;
}

// Takes the field by reference so that the item itself loses the pointer; a second call on the
// same field then does nothing.
void ReleaseInto(IUnknown*& field) {
    if (field) field->Release();
    field = nullptr;
}

// Any failure above; 0 when the argument is not.
bool Failed(const Failure& f) {
    return f.code != HN_OK;
}

// "float" becomes "double" and "decimal" "numeric", case aside, answering 0; any other name
// answers -1 and leaves the output alone.
int MapDatatypeName(const hn_string& datatype, hn_string* mapped) {
    // The whole name has to match: "Decimal" maps to "numeric", while "decimal(9,2)" falls through
    // to -1.
    if (datatype.CompareNoCase("float") == 0) {
        mapped->Assign("double");
        return 0;
    }
    if (datatype.CompareNoCase("decimal") == 0) {
        mapped->Assign("numeric");
        return 0;
    }
    return -1;
}

// The engine's relationship kind: 2 for the types 2 and 7 with a cardinality other than 0.
int RelationKind(int type, int cardinality) {
    return (type == 2 || type == 7) && cardinality != 0 ? 2 : 0;
}

void ReportWriterFailure(const Failure& f) {
    modelapi::RaiseErrorInfo(&State().exceptionRecord, modelapi::kErrorGuid, f.code,
                             hn_string(modelapi::LibraryText(f.text).c_str()));
}

// Carries one run. The engine pointers stored in the model items serve as the map from item to
// engine object, which is how WriteColumn finds its table and WriteRelation its tables and
// columns. Since the destructor releases whatever the items hold, a write step may return at any
// point, provided it stores each new object in its item before the next step that can fail.
class MorbitWriter {
  public:
    MorbitWriter(int diagramIndex, CHNDiagramItem* diagram)
        : index_(diagramIndex), diagram_(diagram) {}
    ~MorbitWriter() { ReleaseAll(); }
    MorbitWriter(const MorbitWriter&) = delete;
    MorbitWriter& operator=(const MorbitWriter&) = delete;

    // The order is fixed: tables are made through the stored model, and relationships look up the
    // tables and columns that WriteEntities stored. Nothing here initialises COM, so the calling
    // thread must have done so; otherwise CoCreateInstance fails and the answer is text 104, code
    // 12.
    Failure Run(const char* callerText) {
        if (FAILED(CoCreateInstance(kEngineClass, nullptr, CLSCTX_INPROC_SERVER, kEngineInterface,
                                    reinterpret_cast<void**>(&engine_))) ||
            !engine_) {
            // Leaves null for ReleaseAll, which calls Release on any engine pointer that is set.
            engine_ = nullptr;
            return {104, 12};
        }
        if (Failure f = WriteModel(); Failed(f)) return f;
        if (Failure f = WriteEntities(); Failed(f)) return f;
        if (Failure f = WriteRelations(); Failed(f)) return f;

        VARIANT text;
        VariantInit(&text);
        text.vt = VT_BSTR;
        // A null callerText gives a null BSTR, which automation treats as an empty string, so it
        // is no failure. VariantClear below frees the string after the call.
        text.bstrVal = reinterpret_cast<BSTR>(AllocateOleString(callerText));
        Model()->PutCallerText(text);
        VariantClear(&text);
        return kNone;
    }

  private:
    // Usable only after WriteModel has stored the model; the item keeps it as IUnknown, hence the
    // cast back.
    IMorbitModel* Model() const { return static_cast<IMorbitModel*>(diagram_->m_engineModel); }

    Failure WriteModel() {
        IMorbitModel* model = nullptr;
        if (FAILED(engine_->NewModel(Omitted(), &model)) || !model) return {105, 13};
        // Stored before the name and type are set, so that a failure in those steps still leaves
        // the model where ReleaseAll finds it.
        diagram_->m_engineModel = static_cast<IUnknown*>(model);

        OleText name(diagram_->m_name.GetText());
        if (!name) return {106, 18};
        model->PutName(name.get());
        OleText type("ODBC");
        if (!type) return {107, 18};
        model->PutDatabaseType(type.get());
        // The entry must exist, or the run stops with text 108. Its text may be empty, and a text
        // that cannot be converted merely leaves the database name unset.
        const CHNPropertyEntry* database =
            diagram_->m_properties.FindEntry("DIAG_PROP", "DatabaseName");
        if (!database) return {108, 20};
        if (OleText text(database->m_text.GetText()); text) model->PutDatabaseName(text.get());
        return kNone;
    }

    // Each walk call yields an index, and the item is then read from the diagram's own array at
    // that index. The property list the walk also hands out is not used. A table is written before
    // its attributes because NewColumn is called on it.
    Failure WriteEntities() {
        int entity = 0;
        CHNPropertyList* list = nullptr;
        for (int status = HN_GetFirstEntity(index_, &entity, &list); status == HN_OK;
             status = HN_GetNextEntity(index_, &entity, &list)) {
            auto* item = static_cast<CHNEntityItem*>(diagram_->m_entities.Item(entity));
            if (Failure f = WriteTable(item); Failed(f)) return f;
            int attribute = 0;
            for (int a = HN_GetFirstAttribute(index_, entity, &attribute, &list); a == HN_OK;
                 a = HN_GetNextAttribute(index_, entity, &attribute, &list)) {
                auto* column = static_cast<CHNAttributeItem*>(item->m_attributes.Item(attribute));
                if (Failure f = WriteColumn(item, column); Failed(f)) return f;
            }
        }
        return kNone;
    }

    // Needs a PHYSICAL_NAME entry, whose text names the table; without one the whole run ends with
    // text 109, not just this entity.
    Failure WriteTable(CHNEntityItem* entity) {
        const CHNPropertyEntry* physical =
            entity->m_properties.FindEntry("ENT_PROP", "PHYSICAL_NAME");
        if (!physical) return {109, 15};
        OleText name(physical->m_text.GetText());
        if (!name) return {110, 18};
        IMorbitTable* table = nullptr;
        if (FAILED(Model()->NewTable(name.get(), "", Omitted(), &table)) || !table)
            return {111, 14};
        // Has to be set before WriteColumn runs for this entity, and WriteRelation later skips
        // relationships whose entities have no table here.
        entity->m_engineTable = static_cast<IUnknown*>(table);
        // The entity's definition and owner are made ready but no engine operation takes them.
        if (const CHNPropertyEntry* e = entity->m_properties.FindEntry("ENT_PROP", "DEFINITION")) {
            if (OleText text(e->m_text.GetText()); !text) return {112, 18};
        }
        if (const CHNPropertyEntry* e = entity->m_properties.FindEntry("ENT_PROP", "DB_OWNER")) {
            if (OleText text(e->m_text.GetText()); !text) return {113, 18};
        }
        return kNone;
    }

    // Settings go to the column one by one as their entries are found. PHYSICAL_NAME,
    // AttributeODBCDatatype and ATTRIB_TYPE are required and end the run when absent; the other
    // entries are optional, and the engine call for a missing one is normally left out.
    Failure WriteColumn(CHNEntityItem* entity, CHNAttributeItem* attribute) {
        const CHNPropertyList& entries = attribute->m_properties;
        const CHNPropertyEntry* physical = entries.FindEntry("ATTRIB_INFO", "PHYSICAL_NAME");
        if (!physical) return {114, 16};
        OleText name(physical->m_text.GetText());
        if (!name) return {115, 18};
        IMorbitColumn* column = nullptr;
        auto* table = static_cast<IMorbitTable*>(entity->m_engineTable);
        if (FAILED(table->NewColumn(name.get(), &column)) || !column) return {116, 17};
        attribute->m_engineColumn = static_cast<IUnknown*>(column);

        const CHNPropertyEntry* datatype =
            entries.FindEntry("ATTRIB_INFO", "AttributeODBCDatatype");
        if (!datatype) return {117, 16};
        // Stays empty when the datatype entry has no text. The scale and precision rules below
        // compare against this mapped name, so an empty one matches none of them.
        hn_string mapped;
        if (datatype->m_text.GetLength() > 0) {
            const bool known = MapDatatypeName(datatype->m_text, &mapped) == 0;
            if (!known) mapped.Assign(datatype->m_text);
            OleText text(mapped.GetText());
            // The two texts tell a mapped name (118) from one passed on unchanged (119).
            if (!text) return known ? Failure{118, 18} : Failure{119, 18};
            column->PutDatatype(text.get());
        }

        if (const CHNPropertyEntry* scale = entries.FindEntry("ATTRIB_INFO", "AttributeScale")) {
            // A stored 0 counts as not set and becomes -1, the mark for making no call. The
            // numeric rule comes after it and wins: a "decimal" attribute with scale 2 is mapped
            // to "numeric" and gets scale 4.
            int value = scale->m_value != 0 ? scale->m_value : -1;
            if (mapped.CompareNoCase("numeric") == 0) value = 4;
            if (value != -1) column->PutScale(value);
        }

        // Starts from the entry, again with 0 as not set, and the table below then overrides it by
        // datatype. A "float" attribute with precision 15 is mapped to "double" and ends with 8; a
        // type outside the table, such as "varchar" with 30, keeps 30.
        int precision = -1;
        if (const CHNPropertyEntry* p = entries.FindEntry("ATTRIB_INFO", "AttributePrecision");
            p && p->m_value != 0)
            precision = p->m_value;
        static const struct {
            const char* name;
            int precision;
        } kPrecisions[] = {{"double", 8},    {"integer", 4},  {"smallint", 2},
                           {"datetime", 16}, {"numeric", 23}, {"real", 4}};
        for (const auto& known : kPrecisions)
            if (mapped.CompareNoCase(known.name) == 0) precision = known.precision;
        if (precision != -1) column->PutPrecision(precision);

        if (const CHNPropertyEntry* d = entries.FindEntry("ATTRIB_INFO", "AttributeDefinition")) {
            OleText text(d->m_text.GetText());
            if (!text) return {120, 18};
            column->PutDefinition(text.get());
        }

        const CHNPropertyEntry* kind = entries.FindEntry("ATTRIB_INFO", "ATTRIB_TYPE");
        if (!kind) return {121, 16};
        // -1 is the automation value for true. For any other kind PutKey is not called at all.
        if (kind->m_text.Equals("AT_PK")) column->PutKey(-1);

        if (const CHNPropertyEntry* label = entries.FindEntry("COL_PROP", "CD_PLB")) {
            OleText text(label->m_text.GetText());
            if (!text) return {122, 18};
            column->PutLabel(text.get());
        }
        // The sense is inverted: a nonzero entry sends 0, and an entry of 0 sends -1.
        if (const CHNPropertyEntry* nulls = entries.FindEntry("COL_PROP", "CD_NUL"))
            column->PutNulls(nulls->m_value != 0 ? 0 : -1);
        // The entry holds a character code in its number, so only a capital 'Y' gives -1; 'y'
        // gives 0.
        if (const CHNPropertyEntry* ro = entries.FindEntry("COL_PROP", "CD_RO"))
            column->PutReadOnly(ro->m_value == 'Y' ? -1 : 0);
        return kNone;
    }

    // Runs after all entities are written, since a relationship may join any two of them. The list
    // and the last output of the walk are required by the call but not read.
    Failure WriteRelations() {
        int relation = 0;
        int unused = 0;
        CHNPropertyList* list = nullptr;
        for (int status = HN_GetFirstRelation(index_, &relation, &list, &unused); status == HN_OK;
             status = HN_GetNextRelation(index_, &relation, &list, &unused)) {
            auto* item = static_cast<CHNRelationItem*>(diagram_->m_relations.Item(relation));
            if (Failure f = WriteRelation(item); Failed(f)) return f;
        }
        return kNone;
    }

    // Finds both entities by id, builds two parallel arrays of key columns, and asks the parent's
    // table for the relationship. The kind is set only once the relationship exists.
    Failure WriteRelation(CHNRelationItem* relation) {
        const CHNPropertyList& entries = relation->m_properties;
        const CHNPropertyEntry* parentId = entries.FindEntry("RELATION", "PARENT_ENTITY");
        if (!parentId) return {123, 21};
        const CHNPropertyEntry* childId = entries.FindEntry("RELATION", "CHILD_ENTITY");
        if (!childId) return {124, 21};
        CHNEntityItem* parent = diagram_->FindEntityById(static_cast<DWORD>(parentId->m_value));
        CHNEntityItem* child = diagram_->FindEntityById(static_cast<DWORD>(childId->m_value));
        // A relationship with an end that is missing or has no table is passed over, and the run
        // goes on as a success.
        if (!parent || !child || !parent->m_engineTable || !child->m_engineTable) return kNone;

        const int n = relation->m_count;
        // One array per side, each with m_count elements. Element i of both arrays belongs to the
        // same key pair, so both must be filled with the same index.
        SAFEARRAY* childColumns = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(n));
        SAFEARRAY* parentColumns = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(n));
        for (LONG i = 0; i < n; ++i) {
            PutColumn(childColumns, i, child, relation->m_childNames[i]);
            PutColumn(parentColumns, i, parent, relation->m_parentNames[i]);
        }

        const CHNPropertyEntry* physical = entries.FindEntry("RELATION", "RelationPhysName");
        // NAME is used only when the physical name entry is absent; a physical name that is
        // present but empty does not fall back to it, and the name is then passed as omitted.
        if (!physical) physical = entries.FindEntry("RELATION", "NAME");
        VARIANT name = Omitted();
        if (physical && physical->m_text.GetLength() > 0) {
            // Works on a copy, so the model's text keeps its blanks: "places order" reaches the
            // engine as "places_order".
            std::string text(physical->m_text.GetText());
            for (char& c : text)
                if (c == ' ') c = '_';
            if (BSTR bstr = reinterpret_cast<BSTR>(AllocateOleString(text.c_str()));
                bstr && SysStringLen(bstr) > 0) {
                name.vt = VT_BSTR;
                name.bstrVal = bstr;
            } else {
                SysFreeString(bstr);
            }
        }

        // From here the VARIANT owns the array: clearing it destroys the array and releases the
        // column references its elements took.
        VARIANT parents;
        VariantInit(&parents);
        parents.vt = VT_ARRAY | VT_VARIANT;
        parents.parray = parentColumns;
        VARIANT children;
        VariantInit(&children);
        children.vt = VT_ARRAY | VT_VARIANT;
        children.parray = childColumns;
        IMorbitRelation* made = nullptr;
        const HRESULT hr = static_cast<IMorbitTable*>(parent->m_engineTable)
                               ->NewRelation(static_cast<IMorbitTable*>(child->m_engineTable),
                                             parents, children, name, &made);
        // Done before the result is tested, so the name and both arrays are freed when the call
        // fails too.
        VariantClear(&name);
        VariantClear(&parents);
        VariantClear(&children);
        if (FAILED(hr) || !made) return {125, 19};
        // Stored ahead of the two required entries below, so that failures 126 and 127 still leave
        // the relationship to ReleaseAll.
        relation->m_engineRelation = static_cast<IUnknown*>(made);

        const CHNPropertyEntry* type = entries.FindEntry("RELATION", "RelationType");
        if (!type) return {126, 21};
        const CHNPropertyEntry* cardinality = entries.FindEntry("RELATION", "RelationCardinality");
        if (!cardinality) return {127, 21};
        // Kind 0 makes no call and leaves the engine's own setting: type 2 with cardinality 1
        // sends 2, while type 2 with cardinality 0 sends nothing.
        if (const int kind = RelationKind(type->m_value, cardinality->m_value))
            made->PutKind(static_cast<SHORT>(kind));
        return kNone;
    }

    // Element i: the column of the entity's attribute with that role name, as a VT_DISPATCH
    // (the array takes its own reference); empty when there is none.
    static void PutColumn(SAFEARRAY* array, LONG i, CHNEntityItem* entity, const hn_string& role) {
        if (!array) return;
        CHNAttributeItem* attribute = entity->FindAttributeByRoleName(role.GetText());
        // The element stays VT_EMPTY, as the array was created, so later elements keep their
        // positions.
        if (!attribute || !attribute->m_engineColumn) return;
        VARIANT element;
        VariantInit(&element);
        element.vt = VT_DISPATCH;
        // Borrowed from the attribute without AddRef. The element must therefore not be cleared
        // after the put, or the attribute's own reference would be lost.
        element.pdispVal = static_cast<IMorbitColumn*>(attribute->m_engineColumn);
        SafeArrayPutElement(array, &i, &element);
    }

    // Releases every engine object this run stored and clears the items' fields.
    void ReleaseAll() {
        // Goes from the dependent objects up: relationships, columns, tables, then the model and
        // the engine. It walks the arrays by size rather than through the client walks, so the
        // host is not called, and empty slots are skipped.
        for (int r = 0; r < diagram_->m_relations.GetSize(); ++r)
            if (auto* relation = static_cast<CHNRelationItem*>(diagram_->m_relations.Item(r)))
                ReleaseInto(relation->m_engineRelation);
        for (int e = 0; e < diagram_->m_entities.GetSize(); ++e) {
            auto* entity = static_cast<CHNEntityItem*>(diagram_->m_entities.Item(e));
            if (!entity) continue;
            for (int a = 0; a < entity->m_attributes.GetSize(); ++a)
                if (auto* attribute = static_cast<CHNAttributeItem*>(entity->m_attributes.Item(a)))
                    ReleaseInto(attribute->m_engineColumn);
            ReleaseInto(entity->m_engineTable);
        }
        ReleaseInto(diagram_->m_engineModel);
        if (engine_) engine_->Release();
        engine_ = nullptr;
    }

    int index_;
    CHNDiagramItem* diagram_;
    IMorbitEngine* engine_ = nullptr;
};

} // namespace

extern "C" int WINAPI HN_WriteMorbitModel(int diagram, const char* text) {
    // These early answers come back as plain codes without error information; only failures inside
    // Run raise it.
    if (!modelapi::IsHostRegistered() || !modelapi::IsHostLibraryBound()) return HN_NO_HOST;
    if (diagram < 0 || diagram >= State().diagrams.GetSize()) return HN_BAD_DIAGRAM;
    auto* item = static_cast<CHNDiagramItem*>(State().diagrams.Item(diagram));
    // An index within range can still name an emptied slot, which gives null.
    if (!item) return HN_NO_MORE_ITEMS;
    MorbitWriter writer(diagram, item);
    const Failure outcome = writer.Run(text);
    if (Failed(outcome)) ReportWriterFailure(outcome);
    return outcome.code; // the writer releases what the run made on its way out
}
