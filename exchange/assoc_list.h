// The association list of a model: one entry for each association-array record that says
// something the others do not, joining an arrow (and an activity) with an entity or
// entity-attribute. Entries of the second array (kind 0) carry an arrow, an activity, an entity,
// an entity usage and an ICOM role letter; entries of the third array (kind 1) an arrow, an
// activity, an entity-attribute with its owning entity, two usages and a letter; entries of the
// first array (kind 2) an arrow, an entity and perhaps an entity-attribute.
//
// Building it (once, when the model is read) also fills the high usage nibble of each
// third-array record from the second-array record with the same arrow, activity, letter and
// owning entity, and clears the high nibble of the second-array records. It costs the sorts of
// the two arrays by arrow plus, for each record, a scan of the records with its arrow.
#pragma once

#include "exchange/zlx_model.h"

namespace exchange {

// What an entry stands for; -1 (or 0 for the letter) when it has no such part.
int ArrowOf(const zlx_model& model, const IstEntry& entry);
int ActivityOf(const zlx_model& model, const IstEntry& entry);
int EntityOf(const zlx_model& model, const IstEntry& entry);
int AttributeOf(const zlx_model& model, const IstEntry& entry);
char RoleOf(const zlx_model& model, const IstEntry& entry);

// Effective id of the entry's entity, attribute; -1 when it has none.
int32_t EntityIdOf(const zlx_model& model, const IstEntry& entry);
int32_t AttributeIdOf(const zlx_model& model, const IstEntry& entry);

// Builds the list of a freshly read model and sorts it as sort_ist(1) does.
void BuildAssociationList(zlx_model& model);

// Sorts the model's list by the comparators of the sort type (see sort_ist).
void SortAssociationList(zlx_model& model, int type);

} // namespace exchange
