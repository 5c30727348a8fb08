// Report options: the nodes of a report definition's tree. The root names a report class;
// below it lie value columns, sub-reports and groups (walks over related objects with their
// own columns) and settings (flags and choices in "Filter" and "Sort By" groups) that steer the
// walks. The selected flags are the user's choices; the runner turns the selected options into
// row tables, the report image stores them.
//
// An option with children owns them: deleting it deletes its subtree, children first. Options
// are linked with AddChild only (a child belongs to one parent). REPORTCONTEXT holds the
// current objects of one run; iterators move its fields and put them back when their walk ends.
//
// Costs: AddChild is constant; IsFlagSet and GetChoice walk one group; HasAncestorOfClass and
// GetOptionDepth walk the parent chain.
#pragma once

#include <stdint.h>

#include "platform/win/types.h"

#define REPORTDEFS_API extern "C" SUITE_EXPORT
#define REPORTDEFS_CLASS SUITE_EXPORT

enum REPORT_OPTION_KIND {
    ROK_COLUMN = 1,
    ROK_SUBREPORT = 2,
    ROK_GROUP = 3,
    ROK_FLAG = 4,
    ROK_CHOICE = 5,
    ROK_SETTINGS = 6,
    ROK_UDP_COLUMN = 7,
};

enum REPORT_OPTION_CLASS_TYPE {
    ROCT_NONE = 0,
    ROCT_FILTER = 1,
    ROCT_SORT_BY = 2,
    ROCT_PLAIN = 3,
    ROCT_ENTITY = 4,
    ROCT_ATTRIBUTE = 5,
    ROCT_TABLE = 6,
    ROCT_COLUMN = 7,
    ROCT_INDEX = 8,
    ROCT_KEY_GROUP = 9,
    ROCT_VALIDATION = 10,
    ROCT_DEFAULT = 11,
    ROCT_STYLE = 12,
    ROCT_FORMAT = 13,
    ROCT_DOMAIN = 14,
    ROCT_RELATIONSHIP = 15,
    ROCT_RELATIONSHIP_PHYSICAL = 16,
    ROCT_SUBJECT_AREA = 17,
    ROCT_STORED_DISPLAY = 18,
    ROCT_DIAGRAM = 19,
    ROCT_KEY_GROUP_MEMBER = 20,
    ROCT_RESERVED_21 = 21,
    ROCT_VIEW = 22,
    ROCT_VIEW_COLUMN = 23,
    ROCT_TRIGGER = 24,
    ROCT_VALID_VALUE = 25,
    ROCT_STORED_PROCEDURE = 26,
    ROCT_SCRIPT = 27,
    ROCT_TABLE_STORED_PROCEDURE = 28,
    ROCT_TABLE_SCRIPT = 29,
    ROCT_PHYSICAL_OBJECT = 30,
    ROCT_DOMAIN_PHYSICAL = 31,
    ROCT_SYNONYM = 32,
    ROCT_SUBJECT_AREA_ENTITIES = 33,
    ROCT_SUBJECT_AREA_TABLES = 34,
    ROCT_SUBCATEGORY = 35,
    ROCT_ONE_ENTITY = 36,
    ROCT_UDP_META_LOGICAL = 37,
    ROCT_UDP_CLASS = 38,
    ROCT_DW_TABLE_RULE = 39,
    ROCT_DW_RULE = 40,
    ROCT_DW_SOURCE = 41,
    ROCT_DW_SOURCE_TABLE = 42,
    ROCT_DW_SOURCE_COLUMN = 43,
    ROCT_MODEL_VALIDATION_PHYSICAL = 44,
    ROCT_MODEL_VALIDATION_LOGICAL = 45,
    ROCT_UDP_META_PHYSICAL = 46,
};

// Edit parameter ids: the value of GetEditParamClass, the "Parameter Id" of edit tables and
// the index of the runner's level array (so below REPEDIT_LEVELS).
enum REPEDIT {
    REPEDIT_ENTITY = 2,
    REPEDIT_ENTITY_NAME = 3,
    REPEDIT_ENTITY_DEFINITION = 4,
    REPEDIT_ENTITY_UDP = 5,
    REPEDIT_TABLE = 6,
    REPEDIT_TABLE_NAME = 7,
    REPEDIT_TABLE_COMMENT = 8,
    REPEDIT_TABLE_UDP = 9,
    REPEDIT_ATTRIBUTE = 10,
    REPEDIT_ATTRIBUTE_NAME = 11,
    REPEDIT_ATTRIBUTE_DEFINITION = 12,
    REPEDIT_ATTRIBUTE_UDP = 13,
    REPEDIT_COLUMN = 14,
    REPEDIT_COLUMN_PROPERTY = 15,
    REPEDIT_COLUMN_UDP = 16,
    REPEDIT_LEVELS = 17,
};

// Ids of the settings groups and of the options every family shares.
enum {
    OPTION_ID_SORT_BY = 78,
    OPTION_ID_FILTER = 79,
};

class COption;
class COptionIterator;

// The state of one report run: 33 consecutive pointer-sized words in this order. Object fields
// hold core handles of the current objects.
struct REPORTCONTEXT {
    HWND hWindow;
    uintptr_t nDBMS;
    uintptr_t nClient;
    uintptr_t hEntity;
    uintptr_t hAttribute;
    uintptr_t hTable;
    uintptr_t hColumn;
    uintptr_t hTrigger;
    uintptr_t hIndex;
    uintptr_t hIndexMember;
    uintptr_t hKeyGroup;
    uintptr_t dwReserved1;
    uintptr_t hDomain;
    uintptr_t hValidationRule;
    uintptr_t hValidValue;
    uintptr_t hDefault;
    uintptr_t hStyle;
    uintptr_t hFormat;
    uintptr_t dwReserved2;
    uintptr_t hRelationship;
    uintptr_t hSubjectArea;
    uintptr_t hStoredDisplay;
    uintptr_t hStoredProcTemplate;
    uintptr_t hScriptTemplate;
    uintptr_t hPhysicalObject;
    COption* pOption;
    uintptr_t hSynonym;
    uintptr_t hUdpKeyList;
    uintptr_t hUdpKey;
    uintptr_t hDWRule;
    uintptr_t hDWSource;
    uintptr_t hDWSourceTable;
    uintptr_t hDWSourceColumn;
};
static_assert(sizeof(REPORTCONTEXT) == 33 * sizeof(void*), "REPORTCONTEXT is 33 words");

class REPORTDEFS_CLASS COption {
  public:
    COption() = default;
    COption(const COption&) = delete;
    COption& operator=(const COption&) = delete;

    // The virtual operations, in the order of the class's table of them.
    virtual int IsInTitle() { return 1; }
    virtual COption* GetNext() { return m_pNext; }
    virtual COption* GetPrev() { return m_pPrev; }
    virtual COption* GetFirstChild() = 0;
    virtual REPORT_OPTION_CLASS_TYPE GetClassType() { return ROCT_PLAIN; }
    virtual int GetId() { return 0; }
    virtual int GetInstanceId() { return 0; }
    virtual REPORT_OPTION_KIND GetKind() = 0;
    virtual const char* GetLabel() = 0;
    virtual const char* GetDisplayLabel() { return GetLabel(); }
    virtual int IsEditable() { return GetEditParamCount() > 0 ? 1 : 0; }
    virtual int GetEditParamCount() { return 0; }
    virtual int GetEditParamClass(int index) {
        (void)index;
        return 0;
    }
    virtual int HasEditArgument() { return 0; }
    // A new iterator over the objects the option reports on, or none; the caller deletes it.
    virtual COptionIterator* CreateIterator(REPORTCONTEXT* context) {
        (void)context;
        return nullptr;
    }
    virtual ~COption() = default;

    // Appends the child as the last child of an option with children; a null child is
    // ignored. An option without children takes none (the child stays the caller's).
    void AddChild(COption* child);
    int IsSelected() const { return m_bSelected; }
    void SetSelected(int selected) { m_bSelected = selected ? 1 : 0; }
    COption* GetParent() const { return m_pParent; }
    // The selected state of flag flagId in the first child with id groupId; 0 when missing.
    int IsFlagSet(int groupId, int flagId);
    // The id of the first selected choice in the first child with id groupId; 0 when none.
    int GetChoice(int groupId);

  protected:
    friend class COptionTree;
    int m_bSelected = 0;
    COption* m_pParent = nullptr;
    COption* m_pNext = nullptr;
    COption* m_pPrev = nullptr;
};

class REPORTDEFS_CLASS COptionTree : public COption {
  public:
    COption* GetFirstChild() override { return m_pFirstChild; }
    REPORT_OPTION_KIND GetKind() override { return ROK_SUBREPORT; }
    // Deletes every child, first to last.
    ~COptionTree() override;
    COption* GetLastChild() const { return m_pLastChild; }

  private:
    friend class COption;
    COption* m_pFirstChild = nullptr;
    COption* m_pLastChild = nullptr;
};

class REPORTDEFS_CLASS COptionGroup : public COptionTree {
  public:
    REPORT_OPTION_KIND GetKind() override { return ROK_GROUP; }
};

class REPORTDEFS_CLASS COptionLeaf : public COption {
  public:
    COption* GetFirstChild() override { return nullptr; }
    REPORT_OPTION_KIND GetKind() override { return ROK_COLUMN; }
    // Writes the option's text for the context's current objects into *out and returns out.
    // The caller sets *mustFree to 0; a getter that hands out a core copy sets it to 1.
    virtual const char** GetValue(const char** out, REPORTCONTEXT* context, int* mustFree) = 0;
};

// 1 when the option or one of its ancestors reports on classType; 0 for a null option.
REPORTDEFS_CLASS int HasAncestorOfClass(COption* option, REPORT_OPTION_CLASS_TYPE classType);
// The number of ancestors (0 at the root).
REPORTDEFS_CLASS int GetOptionDepth(COption* option);
// Selects the option's parent and the parent's ancestors up to the root.
REPORTDEFS_API void UpdateParents(COption* option);
// Deselects every other child of the option's parent.
REPORTDEFS_CLASS void DeselectSiblings(COption* option);
// Copies the selections of a tree of the same report class into target (step by step through
// both child lists; target children beyond the source's keep their state).
REPORTDEFS_CLASS void CopySelections(COption* target, COption* source);
