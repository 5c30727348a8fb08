// The merge options of the process: per model class the option chosen (1 Take Source, 2 Keep
// Target, 3 Merge Properties; 0 = the class's default), where a merge's result goes, whether
// entities and attributes pair by their "Physical Name" first, and whether merging is on. They
// live in memory; QVInitMergeOptions reads them from the host's profile section "RQX Merge
// Options" and switches merging on, the options dialog sets them, cancelling it switches
// merging off.
#pragma once

#include <map>

namespace objmodel {

enum MergeOption { kMergeDefault = 0, kTakeSource = 1, kKeepTarget = 2, kMergeProperties = 3 };

struct MergeOptions {
    std::map<unsigned short, int> byClass; // class id → option (missing or 0: the default)
    int resultIsTarget = 1;
    int physicalNameCompare = 0;
    int merging = 0;
};
MergeOptions& CurrentMergeOptions();

// The option in force for a class: the chosen one, else the class's default option of the
// repository's table, else Take Source.
int MergeOptionFor(unsigned short classId);

} // namespace objmodel
