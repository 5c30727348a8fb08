// Row tables kept in a module's RCDATA resources: a descriptor (table name, rows in cache, the
// names of the columns and data resources), a columns resource and a data resource.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/resource.h"
#include "rowtable/table.h"

using namespace rtm;

namespace {

// Reads little-endian numbers and NUL-terminated texts from a resource, never past its end.
class ResourceCursor {
  public:
    ResourceCursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Int16(int16_t& out) {
        if (size_ - pos_ < 2) return false;
        out = static_cast<int16_t>(data_[pos_] | data_[pos_ + 1] << 8);
        pos_ += 2;
        return true;
    }
    bool Text(std::string& out) {
        const void* end = std::memchr(data_ + pos_, 0, size_ - pos_);
        if (!end) return false;
        const size_t length = static_cast<const uint8_t*>(end) - (data_ + pos_);
        out.assign(reinterpret_cast<const char*>(data_ + pos_), length);
        pos_ += length + 1;
        return true;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

bool LoadRcData(HINSTANCE module, const char* name, ResourceCursor& cursor) {
    HRSRC found = FindResourceA(module, name, RT_RCDATA);
    if (!found) return false;
    HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return false;
    cursor = ResourceCursor(static_cast<const uint8_t*>(data), SizeofResource(module, found));
    return true;
}

// Deletes a table when it goes out of scope, unless released.
struct TableGuard {
    HRTM handle = 0;
    ~TableGuard() { rtm_delete(handle); }
    HRTM Release() { return std::exchange(handle, 0); }
};

} // namespace

RTM_API HRTM rtm_load_from_resource(const char* name, HINSTANCE module) {
    ResourceCursor descriptor(nullptr, 0), columns(nullptr, 0), data(nullptr, 0);
    std::string tableName, columnsName, dataName;
    int16_t rowsInCache = 0;
    if (!LoadRcData(module, name, descriptor) || !descriptor.Text(tableName) ||
        !descriptor.Int16(rowsInCache) || !descriptor.Text(columnsName) ||
        !descriptor.Text(dataName))
        return 0;
    if (!LoadRcData(module, columnsName.c_str(), columns)) return 0;

    TableGuard info{rtm_create("rtm_col_info", 10, 2)};
    rtm_col_add(info.handle, RTM_STRING, "col_name");
    rtm_col_add(info.handle, RTM_INT16, "col_type");
    for (;;) {
        std::string columnName;
        int16_t type = 0;
        if (!columns.Text(columnName) || !columns.Int16(type)) return 0;
        if (columnName.empty()) break;
        const HRTMROW row = rtm_row_add(info.handle);
        rtm_row_set(info.handle, row, 0, reinterpret_cast<RTM_VAL>(columnName.c_str()));
        rtm_row_set(info.handle, row, 1, type);
    }
    if (!LoadRcData(module, dataName.c_str(), data)) return 0;

    const UINT columnCount = rtm_get_nrows(info.handle);
    TableGuard table{rtm_create(tableName.c_str(), static_cast<uint16_t>(rowsInCache),
                                static_cast<int>(columnCount))};
    std::vector<int> types;
    for (UINT i = 0; i < columnCount; ++i) {
        const HRTMROW row = rtm_nth_row(info.handle, i);
        const int type = static_cast<int>(rtm_row_val(1, row));
        rtm_col_add(table.handle, type, reinterpret_cast<const char*>(rtm_row_val(0, row)));
        types.push_back(type);
    }

    // Rows until one in which every integer is 0 and every text empty (the first row always
    // belongs to the table). Columns of other types take no bytes and stay empty.
    for (uint32_t index = 0;; ++index) {
        const HRTMROW row = rtm_row_add(table.handle);
        if (!row) return 0;
        bool empty = true;
        for (size_t c = 0; c < types.size(); ++c) {
            if (types[c] == RTM_INT16) {
                int16_t value = 0;
                if (!data.Int16(value)) return 0;
                rtm_row_set(table.handle, row, static_cast<int>(c), value);
                empty = empty && value == 0;
            } else if (types[c] == RTM_STRING) {
                std::string text;
                if (!data.Text(text)) return 0;
                rtm_row_set(table.handle, row, static_cast<int>(c),
                            reinterpret_cast<RTM_VAL>(text.c_str()));
                empty = empty && text.empty();
            }
        }
        if (empty && index > 0) {
            rtm_truncate(table.handle, 1);
            break;
        }
    }
    return table.Release();
}
