// Inside the library: report options described by a constant record each (label, id, kind,
// class type, what the option shows or walks, its edit parameters). Report option classes have
// no names of their own: the family tables declare one record per option, and the generic
// option classes here take their constant operations from the record.
#pragma once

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

// The root of the one-entity report class: it carries the entity to report on (0 until the
// host sets it).
class COneEntityRoot : public CRecordTree {
  public:
    using CRecordTree::CRecordTree;
    uint32_t m_entity = 0;
};

// A new option for the record: the class its kind calls for.
COption* MakeOption(const OptionRecord& record);

// The settings groups and the options several families share.
extern const OptionRecord kFilterGroup;
extern const OptionRecord kSortByGroup;
extern const OptionRecord kLogicalOrderChoice;
extern const OptionRecord kAlphabeticalChoice;
extern const OptionRecord kUdpSubReport;

// The walk of the physical "Primary Key Column" sub-report (the table family's variant of
// "Primary Key Attribute"): the primary-key columns of hTable into hColumn.
COptionIterator* PhysicalKeyWalk(REPORTCONTEXT* context, COption* option);

// Text helpers of value getters.
const char* YesNo(int value);

} // namespace reportdefs
