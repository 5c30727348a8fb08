#include "hnd_writer.h"

#include <fstream>

namespace {
void Put16(std::string& out, uint32_t v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
} // namespace

std::string HndBytes(const HndFileSpec& spec) {
    std::string out = "QPFX";
    Put16(out, spec.version);
    Put16(out, uint32_t(spec.columns.size()));
    Put32(out, uint32_t(spec.announcedRows >= 0 ? spec.announcedRows : int64_t(spec.rows.size())));
    out += char(spec.extension.size());
    out += spec.extension;
    if (spec.version == 0x0200) {
        Put16(out, uint32_t(spec.sortKeys.size()));
        for (const HndSortKeySpec& k : spec.sortKeys) {
            Put16(out, k.column);
            out += char(k.order);
        }
    }
    for (const HndColumnSpec& c : spec.columns) {
        Put16(out, c.width);
        out += char(c.type);
        out += char(c.name.size());
        out += c.name;
    }
    std::string data;
    std::string table;
    for (const auto& row : spec.rows) {
        Put32(table, uint32_t(data.size()));
        for (size_t i = 0; i < row.size(); ++i) {
            const bool prefix = spec.columns[i].type == 10 || spec.columns[i].type == 11;
            if (!row[i]) {
                Put16(data, 0);
                continue;
            }
            Put16(data, uint32_t(row[i]->size() + (prefix ? 1 : 0)));
            if (prefix) data += '$';
            data += *row[i];
        }
    }
    return out + table + data;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}
