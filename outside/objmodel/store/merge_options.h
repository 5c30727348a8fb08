// The merge options the repository offers per model class (qv_merge_option), with the class
// labels, as the table the merge options dialog reads. One query.
#pragma once

#include "store/store.h"

namespace objmodel {
namespace MergeOptionRows {

// A new table ("Class_Id", "Class_Label", "Merge_Option_Id", "Merge_Option_Name",
// "Is_Default"), the rows of one class together, classes and options in id order.
KDMRC Read(Db& db, HRTM* table);

} // namespace MergeOptionRows
} // namespace objmodel
