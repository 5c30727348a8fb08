// Calls on data-warehouse sources: the expanded name of a source column. The sources, their
// tables and columns are kept rows (window property 89, see DwSource in the store); a column's
// sources come from ColDomGetHandle. Finding a column's record walks the open windows' sources.
#include "outside/modelcore/model/store.h"

using namespace modelcore::model;

char* DwxSrcColGetExpName(KDMROW sourceColumn) {
    if (!sourceColumn) return nullptr;
    for (const auto& w : Store::Get().Windows())
        for (const DwSource* source : w->dwSources)
            for (const DwSource::Table& table : source->tables)
                for (const DwSourceColumn& column : table.columns)
                    if (column.row == sourceColumn) return CopyText(column.expandedName);
    return nullptr;
}
