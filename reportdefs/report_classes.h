// Report classes: each class names the root option of a report's tree and the builder that
// hangs its default options under it. Builders share one calling form: (parent option or none
// at a report root, the option to fill, DBMS code, client code, flags of their own). With a
// parent, a builder first applies its class guard (HasAncestorOfClass on the parent) and then
// either links the option under the parent or deletes it; so a class never nests into itself.
//
// The table, column and index builders (and the physical domain's) add no sub-reports below
// an option with more than four ancestors; the class guards end the mutual recursion of the
// builders: a path of the tree reports on each class once.
#pragma once

#include "reportdefs/option.h"

// A fresh default tree of the report class (the caller owns and deletes it), or none when the
// value is no report class. The DBMS and client codes are those of the current window.
REPORTDEFS_CLASS COptionTree* CreateDefaultOptions(REPORT_OPTION_CLASS_TYPE classType);
// Nonzero for the values that are report classes.
REPORTDEFS_CLASS int IsReportClass(int classType);
// The entity of a one-entity report's root (class 36); 0 for other options.
REPORTDEFS_API void SetReportEntity(COption* root, uint32_t entity);
REPORTDEFS_API uint32_t GetReportEntity(COption* root);

REPORTDEFS_CLASS void BuildEntityOptions(COption* parent, COption* option, int dbms, int client,
                                         int keepWhenNested, int nameOnly);
REPORTDEFS_CLASS void BuildSubcategoryOptions(COption* parent, COption* option, int dbms,
                                              int client);
REPORTDEFS_CLASS void BuildAttributeOptions(COption* parent, COption* option, int dbms, int client,
                                            int withFilter, int withSort, int nameOnly);
REPORTDEFS_CLASS void BuildRelationshipOptions(COption* parent, COption* option, int dbms,
                                               int client, int withSubcatFilter, int brief);
REPORTDEFS_CLASS void BuildRITriggerOptions(COption* relationshipOption, COption* riOption,
                                            int dbms, int client);

REPORTDEFS_CLASS void BuildTableOptions(COption* parent, COption* option, int dbms, int client,
                                        int keepWhenNested, int nameOnly);
REPORTDEFS_CLASS void BuildColumnOptions(COption* parent, COption* option, int dbms, int client,
                                         int withFilter, int withSort, int nameOnly);
REPORTDEFS_CLASS void BuildIndexOptions(COption* parent, COption* option, int dbms, int client,
                                        int withFilter, int nameOnly);
REPORTDEFS_CLASS void BuildIndexMemberColumnOptions(COption* parent, COption* memberOption,
                                                    int dbms, int client);
REPORTDEFS_CLASS void BuildIndexPhysicalPropertyOptions(COption* parent, COption* option, int dbms,
                                                        int client);
REPORTDEFS_CLASS void BuildKeyGroupOptions(COption* parent, COption* option, int dbms, int client,
                                           int withFilter, int nameOnly);
REPORTDEFS_CLASS void BuildDomainOptions(COption* parent, COption* option, int dbms, int client,
                                         int withFilter, int withSort, int nameOnly);
REPORTDEFS_CLASS void BuildDomainPhysicalOptions(COption* parent, COption* option, int dbms,
                                                 int client, int withFilter, int withSort,
                                                 int nameOnly);
// The datatype properties under a column, view column or physical domain option: one value
// column per plain property code of the DBMS (or, with dbms 0, of the client) and one group
// per code that refers to another model object.
REPORTDEFS_CLASS void BuildDatatypePropertyOptions(int forDomain, COption* option, int dbms,
                                                   int client, int withProperties,
                                                   int withReferenceGroups);
// The property code after previous (0 starts) of the DBMS, or with dbms 0 of the client; 0 at
// the end.
REPORTDEFS_CLASS int NextDatatypePropertyCode(int previous, int dbms, int client);

// The diagram, subject-area, stored-display and data-warehouse source families.
REPORTDEFS_CLASS void BuildDiagramOptions(COption* parent, COption* option, int dbms, int client,
                                          int nameOnly);
REPORTDEFS_CLASS void BuildSubjectAreaOptions(COption* parent, COption* option, int dbms,
                                              int client, int tables);
REPORTDEFS_CLASS void BuildStoredDisplayOptions(COption* parent, COption* option, int dbms,
                                                int client);
REPORTDEFS_CLASS void BuildDataWarehouseSourceOptions(COption* parent, COption* option, int dbms,
                                                      int client);
REPORTDEFS_CLASS void BuildSourceTableOptions(COption* parent, COption* option, int dbms,
                                              int client);
REPORTDEFS_CLASS void BuildSourceColumnOptions(COption* parent, COption* option, int dbms,
                                               int client, int expandedName);
// The physical relationship family, and the relationship sub-reports of a view.
REPORTDEFS_CLASS void BuildRelationshipPhysicalOptions(COption* parent, COption* option, int dbms,
                                                       int client, int brief);
REPORTDEFS_CLASS void BuildViewRelationshipOptions(COption* parent, COption* option, int dbms,
                                                   int client);
// The view family.
REPORTDEFS_CLASS void BuildViewOptions(COption* parent, COption* option, int dbms, int client,
                                       int keepWhenNested);
REPORTDEFS_CLASS void BuildViewColumnOptions(COption* parent, COption* option, int dbms,
                                             int client);
// The validation-rule family: the rule, its server and client forms, its valid values.
REPORTDEFS_CLASS void BuildValidationOptions(COption* parent, COption* option, int dbms, int client,
                                             int serverGroup, int clientGroup);
REPORTDEFS_CLASS void BuildServerValidationRuleOptions(COption* parent, COption* option, int dbms,
                                                       int client);
REPORTDEFS_CLASS void BuildClientValidationRuleOptions(COption* parent, COption* option, int dbms,
                                                       int client);
REPORTDEFS_CLASS void BuildValidValueOptions(COption* parent, COption* option, int dbms,
                                             int client);
// The default and format families, each with its server and client forms.
REPORTDEFS_CLASS void BuildDefaultValueOptions(COption* parent, COption* option, int dbms,
                                               int client, int serverGroup, int clientGroup);
REPORTDEFS_CLASS void BuildServerDefaultValueOptions(COption* parent, COption* option, int dbms,
                                                     int client);
REPORTDEFS_CLASS void BuildClientDefaultValueOptions(COption* parent, COption* option, int dbms,
                                                     int client);
REPORTDEFS_CLASS void BuildFormatOptions(COption* parent, COption* option, int dbms, int client,
                                         int serverGroup, int clientGroup);
REPORTDEFS_CLASS void BuildServerFormatOptions(COption* parent, COption* option, int dbms,
                                               int client);
REPORTDEFS_CLASS void BuildClientFormatOptions(COption* parent, COption* option, int dbms,
                                               int client);

// User-defined property columns of one class (udpClass 1 to 12), and a domain's column values.
REPORTDEFS_CLASS void BuildUdpOptions(COption* parent, COption* option, int dbms, int client,
                                      int udpClass);
REPORTDEFS_CLASS void BuildDomainColumnUdpOptions(COption* parent, COption* option, int dbms,
                                                  int client);

// Edit styles (withUsage: the columns and domains that use them), stored procedures and scripts
// (tableLevel: those of a table), triggers.
REPORTDEFS_CLASS void BuildStyleOptions(COption* parent, COption* option, int dbms, int client,
                                        int withUsage);
REPORTDEFS_CLASS void BuildStoredProcedureOptions(COption* parent, COption* option, int dbms,
                                                  int client, int tableLevel);
REPORTDEFS_CLASS void BuildScriptOptions(COption* parent, COption* option, int dbms, int client,
                                         int tableLevel);
REPORTDEFS_CLASS void BuildTriggerOptions(COption* parent, COption* option, int dbms, int client);

// A table's synonyms, physical properties and data-warehouse rules, and the property columns of
// an owner kind.
REPORTDEFS_CLASS void BuildSynonymOptions(COption* parent, COption* option, int dbms, int client);
REPORTDEFS_CLASS void BuildTablePhysicalPropertyOptions(COption* parent, COption* option, int dbms,
                                                        int client);
REPORTDEFS_CLASS void BuildTableDataRuleOptions(COption* parent, COption* option, int dbms,
                                                int client);
REPORTDEFS_CLASS void BuildPhysicalPropertyOptions(COption* option, int dbms, int client,
                                                   int ownerKind, int objectType);

// Physical objects: the Physical Object report's type sub-reports, one physical object option
// (type record null for a reference group), the applies-to flag of a property definition (owner
// kinds 0 table, 1 index, 2 synonym, 3 view, 4 physical object of objectType 0 to 3).
struct KDMEPPTYPE;
struct KDMEPPDEF;
REPORTDEFS_CLASS void BuildPhysicalObjectTypeOptions(int checkAncestors, COption* root, int dbms,
                                                     int client);
REPORTDEFS_CLASS void BuildPhysicalObjectOptions(COption* parent, COption* option, int dbms,
                                                 int client, int type, const KDMEPPTYPE* record,
                                                 int checkAncestors);
REPORTDEFS_CLASS int PropertyAppliesTo(const KDMEPPDEF* definition, int ownerKind, int objectType);
REPORTDEFS_CLASS void BuildDataRuleOptions(COption* parent, COption* option, int dbms, int client);

// User-defined properties: a value column of one key of a class (1 to 12; null for another), a
// column with a fixed label whose key is found by name (class 2 or 5, never editable), the UDP
// Meta reports (logical 1 or 0) and one class's key columns.
REPORTDEFS_CLASS COption* CreateUdpOption(const char* keyName, int key, uint32_t keyList,
                                          int udpClass);
REPORTDEFS_CLASS COption* CreateNamedUdpOption(const char* label, const char* keyName,
                                               int udpClass);
REPORTDEFS_CLASS void BuildUdpMetaOptions(COption* parent, COption* root, int dbms, int client,
                                          int logical);
REPORTDEFS_CLASS void BuildUdpKeyColumns(COption* parent, COption* classOption, int dbms,
                                         int client);

// Model validation: the logical and the physical report.
REPORTDEFS_CLASS void BuildModelValidationLogicalOptions(COption* parent, COption* root, int dbms,
                                                         int client);
REPORTDEFS_CLASS void BuildModelValidationPhysicalOptions(COption* parent, COption* root, int dbms,
                                                          int client);
