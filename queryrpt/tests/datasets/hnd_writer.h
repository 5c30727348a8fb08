// Report data files for the tests, written field by field as the format lays them out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct HndColumnSpec {
    uint16_t width;
    uint8_t type;
    std::string name;
};

struct HndSortKeySpec {
    uint16_t column;
    uint8_t order;
};

struct HndFileSpec {
    uint16_t version = 0x0200;
    std::vector<HndColumnSpec> columns;
    std::vector<std::vector<std::optional<std::string>>> rows;
    std::vector<HndSortKeySpec> sortKeys;
    std::string extension;
    int64_t announcedRows = -1; // -1: the number of rows
};

// The bytes of the file. Values of the prefix types (10 and 11) get their leading byte here.
std::string HndBytes(const HndFileSpec& spec);
void WriteFile(const std::string& path, const std::string& bytes);
