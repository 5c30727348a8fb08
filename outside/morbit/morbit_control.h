// The stand-in engine's side door for tests: the models it was given (kept after every object
// is released), the log of the calls it received, switchable failures, and the audit of the
// objects still alive with their reference counts.
//
// Failures: the engine class can refuse to make engines, one interface slot can fail on its nth
// call, or the nth call of any used slot can fail. A failing slot answers E_FAIL, hands out no
// object and keeps nothing. Reset clears the models, the log and the switches; it leaves live
// objects alone so that the audit still sees them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace morbit {

struct ColumnData {
    std::string name;
    std::optional<std::string> datatype, definition, label;
    std::optional<long> scale, precision, key, nulls, readOnly;
};

struct RelationData {
    std::string parentTable, childTable;
    std::vector<std::string> parentColumns, childColumns; // "" for an empty element
    std::optional<std::string> name;                      // absent when omitted
    std::optional<short> kind;
};

struct TableData {
    std::string name;
    std::vector<ColumnData> columns;
    std::vector<RelationData> relations; // made with this table as the parent
};

struct ModelData {
    std::optional<std::string> name, databaseType, databaseName, callerText;
    std::vector<TableData> tables;
};

SUITE_EXPORT void Reset();
// The models made since the last Reset, in order.
SUITE_EXPORT const std::vector<ModelData>& Models();
// One line per used slot called: "<Interface>.<slot>" and, for an argument kept, " <value>".
SUITE_EXPORT const std::vector<std::string>& CallLog();

SUITE_EXPORT void RefuseEngines(bool refuse);
// The nth call (from 1) of that slot of that interface ("Engine", "Model", "Table", "Column",
// "Relation") fails.
SUITE_EXPORT void FailSlot(const std::string& interfaceName, int slot, int nth = 1);
// The nth call (from 1) of any used slot fails; 0 switches it off.
SUITE_EXPORT void FailCall(int nth);

// One line per engine object still alive: "<Interface> <name> refs=<n>".
SUITE_EXPORT std::vector<std::string> LiveObjects();

} // namespace morbit
