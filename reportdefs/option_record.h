// Inside the library: report options described by a constant record each (label, id, kind,
// class type, what the option shows or walks, its edit parameters). Report option classes have
// no names of their own: the family tables declare one record per option, and the generic
// option classes here take their constant operations from the record.
#pragma once

#include <functional>
#include <string>

#include "reportdefs/option.h"
#include "reportdefs/option_iterator.h"

namespace reportdefs {

// The text of a value column for the context's objects; *mustFree is set for a core copy.
using ValueGetter = const char* (*)(REPORTCONTEXT* context, int* mustFree);
// A new iterator over the objects of an option with children, or none.
using IteratorMaker = COptionIterator* (*)(REPORTCONTEXT* context, COption* option);

struct OptionRecord {
    const char* label;
    int id;
    REPORT_OPTION_KIND kind;
    REPORT_OPTION_CLASS_TYPE classType;
    ValueGetter value = nullptr;
    IteratorMaker iterator = nullptr;
    int editParamCount = 0;
    int editParams[3] = {0, 0, 0};
    int inTitle = 1;
    int startsSelected = 0;
    const char* displayLabel = nullptr; // the label shown to the user, when not the label
};

// A value column (kind 1).
class CRecordColumn : public COptionLeaf {
  public:
    explicit CRecordColumn(const OptionRecord& record) : m_record(record) {}
    int IsInTitle() override { return m_record.inTitle; }
    REPORT_OPTION_CLASS_TYPE GetClassType() override { return m_record.classType; }
    int GetId() override { return m_record.id; }
    REPORT_OPTION_KIND GetKind() override { return m_record.kind; }
    const char* GetLabel() override { return m_record.label; }
    const char* GetDisplayLabel() override {
        return m_record.displayLabel ? m_record.displayLabel : m_record.label;
    }
    int GetEditParamCount() override { return m_record.editParamCount; }
    int GetEditParamClass(int index) override {
        return index >= 0 && index < m_record.editParamCount ? m_record.editParams[index] : 0;
    }
    const char** GetValue(const char** out, REPORTCONTEXT* context, int* mustFree) override {
        *out = m_record.value ? m_record.value(context, mustFree) : nullptr;
        return out;
    }

  private:
    const OptionRecord& m_record;
};

// A flag or a choice (kinds 4, 5): a leaf that is never run; it starts in its record's state.
class CRecordSetting : public COptionLeaf {
  public:
    explicit CRecordSetting(const OptionRecord& record) : m_record(record) {
        SetSelected(record.startsSelected);
    }
    REPORT_OPTION_CLASS_TYPE GetClassType() override { return ROCT_PLAIN; }
    int GetId() override { return m_record.id; }
    REPORT_OPTION_KIND GetKind() override { return m_record.kind; }
    const char* GetLabel() override { return m_record.label; }
    const char** GetValue(const char** out, REPORTCONTEXT*, int*) override {
        *out = nullptr;
        return out;
    }

  private:
    const OptionRecord& m_record;
};

// A sub-report, group or settings group (kinds 2, 3, 6), and the roots of report classes.
class CRecordTree : public COptionTree {
  public:
    explicit CRecordTree(const OptionRecord& record) : m_record(record) {
        SetSelected(record.startsSelected);
    }
    int IsInTitle() override { return m_record.inTitle; }
    REPORT_OPTION_CLASS_TYPE GetClassType() override { return m_record.classType; }
    int GetId() override { return m_record.id; }
    REPORT_OPTION_KIND GetKind() override { return m_record.kind; }
    const char* GetLabel() override { return m_record.label; }
    COptionIterator* CreateIterator(REPORTCONTEXT* context) override {
        return m_record.iterator ? m_record.iterator(context, this) : nullptr;
    }

  private:
    const OptionRecord& m_record;
};

// A sub-report or group whose label is computed whenever it is asked for (a client's name, the
// DBMS's word for a synonym).
class CComputedLabelTree : public CRecordTree {
  public:
    CComputedLabelTree(const OptionRecord& record, std::function<std::string()> label)
        : CRecordTree(record), m_label(std::move(label)) {}
    const char* GetLabel() override {
        m_text = m_label();
        return m_text.c_str();
    }

  private:
    std::function<std::string()> m_label;
    std::string m_text;
};

// The root of the one-entity report class: it carries the entity to report on (0 until the
// host sets it).
class COneEntityRoot : public CRecordTree {
  public:
    using CRecordTree::CRecordTree;
    uint32_t m_entity = 0;
};

// A new option for the record: the class its kind calls for.
COption* MakeOption(const OptionRecord& record);

// The class guard of a family's builder: false (and the option deleted) when the parent chain
// already reports on the family's class own; else the option is attached to the parent, if any.
bool AttachUnlessNested(COption* parent, COption* option, REPORT_OPTION_CLASS_TYPE own);

// The settings groups and the options several families share.
extern const OptionRecord kFilterGroup;
extern const OptionRecord kSortByGroup;
extern const OptionRecord kLogicalOrderChoice;
extern const OptionRecord kAlphabeticalChoice;
extern const OptionRecord kUdpSubReport;
extern const OptionRecord kColumnUdpSubReport;

// The walk of the physical "Primary Key Column" sub-report (the table family's variant of
// "Primary Key Attribute"): the primary-key columns of hTable into hColumn.
COptionIterator* PhysicalKeyWalk(REPORTCONTEXT* context, COption* option);

// The domain list of the domain report roots: the diagram's domains into hDomain, as the
// option's "Filter" (built-in domains) and "Sort By" (alphabetical) ask; logical leaves out the
// physical-only domains.
COptionIterator* DomainListWalk(COption* option, bool logical);

// The subject areas of the window (the "Subject Area" sub-report and the root of the subject-area
// reports): all of them, or only the current one as the option's "Filter" asks.
COptionIterator* SubjectAreaRootWalk(REPORTCONTEXT* context, COption* option);

// The walk of the "Is In Subject Area" sub-reports: the subject areas that hold the context's
// entity (of an entity) or table or view.
COptionIterator* IsInSubjectAreaWalk(ContextField owner);

// The "Child Relationship" and "Parent Relationship" sub-reports of tables and views: the
// relationships in which hTable is the child (or the parent) into hRelationship.
extern const OptionRecord kTableChildRelationship;
extern const OptionRecord kTableParentRelationship;

// The options of the logical relationship family that the physical one shows too.
extern const OptionRecord kRelationshipType;
extern const OptionRecord kRelationshipNullOption;
extern const OptionRecord kRelationshipCardinality;

// The four include flags of index and key-group filters (ids 237 to 240, all on), in the index
// wording or the key-group wording.
void AddIncludeFlags(COption* filter, bool keyGroupWording);

// The group of a client's datatype properties below option, labelled with the client's name
// and run as its record walks: those of the current column, or of the current domain
// (forDomain).
void AddClientPropertyGroup(COption* option, const OptionRecord& group, int client, bool forDomain);

// The value column of one datatype-property code: of the current column (editable as the
// code's value type allows), or of the current domain (forDomain).
COption* MakeDatatypePropertyColumn(int code, bool forDomain);

// A single pass over the context's current object of field: yields it when it is set and leaves
// the context as it is.
COptionIterator* CurrentObjectPass(ContextField field);

// The families with a server and a client side (defaults, formats, validation rules): a side's
// builder, and the groups and builders of the two sides.
using SideBuilder = void (*)(COption* parent, COption* option, int dbms, int client);
struct TwoSides {
    const OptionRecord& serverGroup;
    const OptionRecord& clientGroup;
    SideBuilder buildServer;
    SideBuilder buildClient;
};

// The server side when there is a DBMS and the client side when there is a client, each in its
// group (serverGroup, clientGroup) or straight inside the option.
void AddTwoSides(const TwoSides& sides, COption* option, int dbms, int client, int serverGroup,
                 int clientGroup);

// The columns and domains that use a side's value, unless the option stands for the side
// straight inside a group of the family's class (built without a parent below it).
void AddSideUsers(REPORT_OPTION_CLASS_TYPE familyClass, COption* parent, COption* option, int dbms,
                  int client, const OptionRecord& columns, const OptionRecord& domains);

// Text helpers of value getters.
const char* YesNo(int value);

} // namespace reportdefs
