// The report classes: their root options, the walks of the roots, and the default trees.
#include "outside/modelcore/appserver.h"
#include "outside/modelcore/model/kdmmodel.h"
#include "reportdefs/option_record.h"
#include "reportdefs/report_classes.h"

using namespace reportdefs;

namespace {

int FilterFlag(COption* root, int flag) {
    return root->IsFlagSet(OPTION_ID_FILTER, flag);
}

// Entity and table roots: two slots over an entity list.
class EntityListWalk : public COptionIterator {
  public:
    EntityListWalk(COption* root, ContextField field, int side, bool views)
        : root_(root), field_(field), side_(side), views_(views) {}

    int Start(REPORTCONTEXT* c) override {
        HUDS list;
        if (views_)
            list = EntListCreate(0, 1, 1, 0, 0, 1, 1, 0);
        else if (FilterFlag(root_, 276))
            list = EntListCreateFromSelections(c->hWindow, side_ == 2 ? 1 : 0);
        else
            list = EntListCreate(FilterFlag(root_, 275), 0, 0, 0, 0, 1, side_, 0);
        if (!list) return 0;
        m_list = list;
        m_nIndex = 0;
        m_nCount = static_cast<int>(EntListNumEnts(list));
        saved_ = c->*field_;
        return Next(c);
    }
    int Next(REPORTCONTEXT* c) override {
        if (!m_list) return 0;
        uintptr_t element = 0;
        if (m_nIndex < m_nCount)
            element = EntListGetEnt(static_cast<HUDS>(m_list), static_cast<unsigned>(m_nIndex++));
        if (!element) {
            uds_delete(static_cast<HUDS>(m_list));
            m_list = 0;
            element = saved_;
            c->*field_ = element;
            return 0;
        }
        c->*field_ = element;
        return static_cast<int>(element);
    }

  private:
    COption* root_;
    ContextField field_;
    int side_;
    bool views_;
    uintptr_t saved_ = 0;
};

COptionIterator* EntityRootWalk(REPORTCONTEXT*, COption* root) {
    return new EntityListWalk(root, &REPORTCONTEXT::hEntity, 2, false);
}
COptionIterator* TableRootWalk(REPORTCONTEXT*, COption* root) {
    return new EntityListWalk(root, &REPORTCONTEXT::hTable, 1, false);
}
COptionIterator* ViewRootWalk(REPORTCONTEXT*, COption* root) {
    return new EntityListWalk(root, &REPORTCONTEXT::hTable, 1, true);
}

COptionIterator* OneEntityWalk(REPORTCONTEXT*, COption* root) {
    const uintptr_t entity = GetReportEntity(root);
    // The entity stays current after the walk: the report is about it alone.
    return new CSinglePassIterator([entity](REPORTCONTEXT* c) -> uintptr_t {
        c->hEntity = entity;
        return entity;
    });
}

COptionIterator* AttributeRootWalk(REPORTCONTEXT*, COption* root) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hAttribute;
    s.ownerField = &REPORTCONTEXT::hEntity;
    s.canStart = [](REPORTCONTEXT* c) { return c->hWindow != nullptr; };
    s.makeList = [root](REPORTCONTEXT* c) -> uintptr_t {
        return DiagramGetAttributes(c->hWindow, 1, FilterFlag(root, 5), FilterFlag(root, 6),
                                    FilterFlag(root, 231));
    };
    return new CUdsRowIterator(s);
}

COptionIterator* ColumnRootWalk(REPORTCONTEXT*, COption* root) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hColumn;
    s.ownerField = &REPORTCONTEXT::hTable;
    s.canStart = [](REPORTCONTEXT* c) { return c->hWindow != nullptr; };
    s.makeList = [root](REPORTCONTEXT* c) -> uintptr_t {
        return DiagramGetAttributes(c->hWindow, 0, FilterFlag(root, 236), FilterFlag(root, 235), 1);
    };
    return new CUdsRowIterator(s);
}

COptionIterator* LogicalDomainRootWalk(REPORTCONTEXT*, COption* root) {
    return DomainListWalk(root, true);
}

COptionIterator* PhysicalDomainRootWalk(REPORTCONTEXT*, COption* root) {
    return DomainListWalk(root, false);
}

int LogicalSortCode(int choice) {
    switch (choice) {
    case 52:
        return 1;
    case 53:
        return 2;
    case 56:
        return 3;
    case 57:
        return 4;
    default:
        return 0;
    }
}

int PhysicalSortCode(int choice) {
    switch (choice) {
    case 228:
        return 3;
    case 229:
        return 4;
    case 230:
        return 1;
    default:
        return 0;
    }
}

COptionIterator* RelationshipRootWalk(REPORTCONTEXT*, COption* root) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hRelationship;
    s.canStart = [](REPORTCONTEXT* c) { return c->hWindow != nullptr; };
    s.makeList = [root](REPORTCONTEXT* c) -> uintptr_t {
        return DiagramGetRelationshipList(c->hWindow, 1,
                                          LogicalSortCode(root->GetChoice(OPTION_ID_SORT_BY)),
                                          FilterFlag(root, 58), FilterFlag(root, 277));
    };
    return new CUdsRowIterator(s);
}

COptionIterator* RelationshipPhysicalRootWalk(REPORTCONTEXT*, COption* root) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hRelationship;
    s.canStart = [](REPORTCONTEXT* c) { return c->hWindow != nullptr; };
    s.makeList = [root](REPORTCONTEXT* c) -> uintptr_t {
        return DiagramGetRelationshipList(
            c->hWindow, 0, PhysicalSortCode(root->GetChoice(OPTION_ID_SORT_BY)), 0, 0);
    };
    return new CUdsRowIterator(s);
}

COptionIterator* SubcategoryRootWalk(REPORTCONTEXT*, COption*) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hEntity;
    s.canStart = [](REPORTCONTEXT* c) { return c->hWindow != nullptr; };
    s.makeList = [](REPORTCONTEXT* c) -> uintptr_t { return DiagramGetSubcats(c->hWindow, 0); };
    return new CUdsRowIterator(s);
}

// Every diagram: hWindow itself moves, so the options below run once per diagram.
class DiagramWalk : public CHandleListIterator {
  public:
    using CHandleListIterator::CHandleListIterator;

  protected:
    uintptr_t* GetContextSlot(REPORTCONTEXT* c) override {
        return reinterpret_cast<uintptr_t*>(&c->hWindow);
    }
};

COptionIterator* DiagramRootWalk(REPORTCONTEXT*, COption*) {
    CListIterator::Setup s;
    s.makeList = [](REPORTCONTEXT*) -> uintptr_t {
        return reinterpret_cast<uintptr_t>(KadmoGetDiagrams());
    };
    return new DiagramWalk(s);
}

// Rows of a list the core keeps for the window, not released.
template <int Property, ContextField Field>
COptionIterator* WindowRowsWalk(REPORTCONTEXT*, COption*) {
    CListIterator::Setup s;
    s.field = Field;
    s.storeRow = true;
    s.releaseList = false;
    s.canStart = [](REPORTCONTEXT* c) { return c->hWindow != nullptr; };
    s.makeList = [](REPORTCONTEXT* c) -> uintptr_t { return GetWindowProp(c->hWindow, Property); };
    return new CUdsRowIterator(s);
}

// The edit styles and script templates: lists the core keeps for the current window.
COptionIterator* StyleRowsWalk(REPORTCONTEXT*, COption*) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hStyle;
    s.storeRow = true;
    s.releaseList = false;
    s.canStart = [](REPORTCONTEXT* c) { return c->hWindow != nullptr; };
    s.makeList = [](REPORTCONTEXT* c) -> uintptr_t { return PBStylesGet(c->hWindow); };
    return new CUdsRowIterator(s);
}

COptionIterator* ScriptRowsWalk(REPORTCONTEXT*, COption*) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hScriptTemplate;
    s.storeRow = true;
    s.releaseList = false;
    s.canStart = [](REPORTCONTEXT* c) { return c->hWindow != nullptr; };
    s.makeList = [](REPORTCONTEXT*) -> uintptr_t { return TPPGet(0, 0); };
    return new CUdsRowIterator(s);
}

COptionIterator* FormatRootWalk(REPORTCONTEXT*, COption*) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hFormat;
    s.storeRow = true;
    s.releaseList = false;
    s.canStart = [](REPORTCONTEXT* c) { return c->hWindow != nullptr; };
    s.makeList = [](REPORTCONTEXT* c) -> uintptr_t { return PBFormatsGet(c->hWindow); };
    return new CUdsRowIterator(s);
}

COptionIterator* WindowPass(REPORTCONTEXT*, COption*) {
    return new CSinglePassIterator(
        [](REPORTCONTEXT* c) -> uintptr_t { return c->hWindow ? 1 : 0; });
}

COptionIterator* OnePass(REPORTCONTEXT*, COption*) {
    return new CSinglePassIterator([](REPORTCONTEXT*) -> uintptr_t { return 1; });
}

using Builder = void (*)(COptionTree* root, int dbms, int client);

struct ReportClass {
    int classType;
    OptionRecord root;
    Builder build;
};

const ReportClass kClasses[] = {
    {4,
     {"Entity", 93, ROK_SUBREPORT, ROCT_ENTITY, nullptr, EntityRootWalk},
     [](COptionTree* r, int d, int c) { BuildEntityOptions(nullptr, r, d, c, 1, 0); }},
    {5,
     {"Attribute", 94, ROK_SUBREPORT, ROCT_ATTRIBUTE, nullptr, AttributeRootWalk},
     [](COptionTree* r, int d, int c) { BuildAttributeOptions(nullptr, r, d, c, 1, 0, 0); }},
    {6,
     {"Table", 104, ROK_SUBREPORT, ROCT_TABLE, nullptr, TableRootWalk},
     [](COptionTree* r, int d, int c) { BuildTableOptions(nullptr, r, d, c, 1, 0); }},
    {7,
     {"Column", 108, ROK_SUBREPORT, ROCT_COLUMN, nullptr, ColumnRootWalk},
     [](COptionTree* r, int d, int c) { BuildColumnOptions(nullptr, r, d, c, 1, 0, 0); }},
    {10,
     {"Validation", 0, ROK_SUBREPORT, ROCT_VALIDATION, nullptr,
      WindowRowsWalk<122, &REPORTCONTEXT::hValidationRule>},
     [](COptionTree* r, int d, int c) { BuildValidationOptions(nullptr, r, d, c, 1, 1); }},
    {11,
     {"Default", 0, ROK_SUBREPORT, ROCT_DEFAULT, nullptr,
      WindowRowsWalk<124, &REPORTCONTEXT::hDefault>},
     [](COptionTree* r, int d, int c) { BuildDefaultValueOptions(nullptr, r, d, c, 1, 1); }},
    {12,
     {"Style", 0, ROK_SUBREPORT, ROCT_STYLE, nullptr, StyleRowsWalk},
     [](COptionTree* r, int d, int c) { BuildStyleOptions(nullptr, r, d, c, 1); }},
    {13,
     {"Format", 0, ROK_SUBREPORT, ROCT_FORMAT, nullptr, FormatRootWalk},
     [](COptionTree* r, int d, int c) { BuildFormatOptions(nullptr, r, d, c, 1, 1); }},
    {14,
     {"Domain", 109, ROK_SUBREPORT, ROCT_DOMAIN, nullptr, LogicalDomainRootWalk},
     [](COptionTree* r, int d, int c) { BuildDomainOptions(nullptr, r, d, c, 1, 1, 0); }},
    {15,
     {"Relationship", 92, ROK_SUBREPORT, ROCT_RELATIONSHIP, nullptr, RelationshipRootWalk},
     [](COptionTree* r, int d, int c) { BuildRelationshipOptions(nullptr, r, d, c, 1, 0); }},
    {16,
     {"Relationship", 227, ROK_SUBREPORT, ROCT_RELATIONSHIP_PHYSICAL, nullptr,
      RelationshipPhysicalRootWalk},
     [](COptionTree* r, int d, int c) { BuildRelationshipPhysicalOptions(nullptr, r, d, c, 0); }},
    {19,
     {"Diagram", 80, ROK_SUBREPORT, ROCT_DIAGRAM, nullptr, DiagramRootWalk},
     [](COptionTree* r, int d, int c) { BuildDiagramOptions(nullptr, r, d, c, 0); }},
    {22,
     {"View", 105, ROK_SUBREPORT, ROCT_VIEW, nullptr, ViewRootWalk},
     [](COptionTree* r, int d, int c) { BuildViewOptions(nullptr, r, d, c, 0); }},
    {26,
     {"Stored Procedure", 0, ROK_SUBREPORT, ROCT_STORED_PROCEDURE, nullptr,
      WindowRowsWalk<24, &REPORTCONTEXT::hStoredProcTemplate>},
     [](COptionTree* r, int d, int c) { BuildStoredProcedureOptions(nullptr, r, d, c, 0); }},
    {27,
     {"Script", 0, ROK_SUBREPORT, ROCT_SCRIPT, nullptr, ScriptRowsWalk},
     [](COptionTree* r, int d, int c) { BuildScriptOptions(nullptr, r, d, c, 0); }},
    {30,
     {"Physical Object", 0, ROK_SUBREPORT, ROCT_PHYSICAL_OBJECT, nullptr, WindowPass},
     [](COptionTree* r, int d, int c) { BuildPhysicalObjectTypeOptions(0, r, d, c); }},
    {31,
     {"Domain", 241, ROK_SUBREPORT, ROCT_DOMAIN_PHYSICAL, nullptr, PhysicalDomainRootWalk},
     [](COptionTree* r, int d, int c) { BuildDomainPhysicalOptions(nullptr, r, d, c, 1, 1, 0); }},
    {33,
     {"Subject Area", 81, ROK_SUBREPORT, ROCT_SUBJECT_AREA, nullptr, SubjectAreaRootWalk},
     [](COptionTree* r, int d, int c) { BuildSubjectAreaOptions(nullptr, r, d, c, 0); }},
    {34,
     {"Subject Area", 81, ROK_SUBREPORT, ROCT_SUBJECT_AREA, nullptr, SubjectAreaRootWalk},
     [](COptionTree* r, int d, int c) { BuildSubjectAreaOptions(nullptr, r, d, c, 1); }},
    {35,
     {"Subcategory", 257, ROK_SUBREPORT, ROCT_SUBCATEGORY, nullptr, SubcategoryRootWalk},
     [](COptionTree* r, int d, int c) { BuildSubcategoryOptions(nullptr, r, d, c); }},
    {36,
     {"Entity", 93, ROK_SUBREPORT, ROCT_ENTITY, nullptr, OneEntityWalk},
     [](COptionTree* r, int d, int c) { BuildEntityOptions(nullptr, r, d, c, 1, 0); }},
    {37,
     {"UDP Meta - Logical", 281, ROK_SUBREPORT, ROCT_UDP_META_LOGICAL, nullptr, OnePass, 0, {}, 0},
     [](COptionTree* r, int d, int c) { BuildUdpMetaOptions(nullptr, r, d, c, 1); }},
    {44,
     {"Model Validation", 302, ROK_SUBREPORT, ROCT_MODEL_VALIDATION_PHYSICAL, nullptr, OnePass},
     [](COptionTree* r, int d, int c) { BuildModelValidationPhysicalOptions(nullptr, r, d, c); }},
    {45,
     {"Model Validation", 301, ROK_SUBREPORT, ROCT_MODEL_VALIDATION_LOGICAL, nullptr, OnePass},
     [](COptionTree* r, int d, int c) { BuildModelValidationLogicalOptions(nullptr, r, d, c); }},
    {46,
     {"UDP Meta - Physical",
      344,
      ROK_SUBREPORT,
      ROCT_UDP_META_PHYSICAL,
      nullptr,
      OnePass,
      0,
      {},
      0},
     [](COptionTree* r, int d, int c) { BuildUdpMetaOptions(nullptr, r, d, c, 0); }},
};

const ReportClass* FindClass(int classType) {
    for (const ReportClass& rc : kClasses)
        if (rc.classType == classType) return &rc;
    return nullptr;
}

} // namespace

int IsReportClass(int classType) {
    return FindClass(classType) ? 1 : 0;
}

COptionTree* CreateDefaultOptions(REPORT_OPTION_CLASS_TYPE classType) {
    const ReportClass* rc = FindClass(classType);
    if (!rc) return nullptr;
    const HWND window = kdmGetCurrentWindow();
    const int dbms = KadmoGetDBMS(window);
    const int client = KadmoGetClient(window);
    COptionTree* root =
        classType == ROCT_ONE_ENTITY ? new COneEntityRoot(rc->root) : new CRecordTree(rc->root);
    if (rc->build) rc->build(root, dbms, client);
    return root;
}

void SetReportEntity(COption* root, uint32_t entity) {
    if (auto* one = dynamic_cast<COneEntityRoot*>(root)) one->m_entity = entity;
}

uint32_t GetReportEntity(COption* root) {
    auto* one = dynamic_cast<COneEntityRoot*>(root);
    return one ? one->m_entity : 0;
}
