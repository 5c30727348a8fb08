// A row of a streamed query. Operations and their rules: store/row_view.h.
#include "store/row_view.h"

#include <cstdlib>

namespace objmodel {

int64_t RowView::ParsedInt(const APPSERVERCELL& cell) {
    if (!cell.data) return 0;
    if (cell.kind == APPSERVER_CELL_TEXT) return std::strtoll(cell.data, nullptr, 10);
    const std::string bytes(cell.data, cell.size); // bytes carry no terminator
    return std::strtoll(bytes.c_str(), nullptr, 10);
}

const char* RowView::Text(int column) const {
    if (Null(column)) return "";
    const APPSERVERCELL& cell = cells_[column];
    if (cell.kind == APPSERVER_CELL_TEXT) return cell.data ? cell.data : "";
    if (printed_.empty()) printed_.resize(static_cast<size_t>(columns_));
    std::string& copy = printed_[static_cast<size_t>(column)];
    if (cell.kind == APPSERVER_CELL_INT)
        copy = std::to_string(cell.integer);
    else
        copy.assign(cell.data ? cell.data : "", cell.size); // bytes carry no terminator
    return copy.c_str();
}

} // namespace objmodel
