// Report classes: each class names the root option of a report's tree and the builder that
// hangs its default options under it. Builders share one calling form: (parent option or none
// at a report root, the option to fill, DBMS code, client code, flags of their own). With a
// parent, a builder first applies its class guard (HasAncestorOfClass on the parent) and then
// either links the option under the parent or deletes it; so a class never nests into itself.
//
// Families whose options are not built yet link their option under its guard and leave it
// empty; their default trees fill in as they are added.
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

// Families whose options are not built yet: each applies its class guard only.
REPORTDEFS_CLASS void BuildTableOptions(COption* parent, COption* option, int dbms, int client,
                                        int keepWhenNested, int nameOnly);
REPORTDEFS_CLASS void BuildColumnOptions(COption* parent, COption* option, int dbms, int client,
                                         int withFilter, int withSort, int nameOnly);
REPORTDEFS_CLASS void BuildKeyGroupOptions(COption* parent, COption* option, int dbms, int client,
                                           int withFilter, int nameOnly);
REPORTDEFS_CLASS void BuildDomainOptions(COption* parent, COption* option, int dbms, int client,
                                         int withFilter, int withSort, int nameOnly);
REPORTDEFS_CLASS void BuildSubjectAreaOptions(COption* parent, COption* option, int dbms,
                                              int client, int tables);
REPORTDEFS_CLASS void BuildRelationshipPhysicalOptions(COption* parent, COption* option, int dbms,
                                                       int client, int brief);
REPORTDEFS_CLASS void BuildUdpOptions(COption* parent, COption* option, int dbms, int client,
                                      int udpClass);
