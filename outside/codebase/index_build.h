// What the three index writers and readers share: the keys of a tag collected from a table in
// stored order, and the per-format entry points.
//
// A tag's keys are its key expression's values (character values, padded to the expression's
// length) on the records its FOR filter keeps, sorted ascending (descending for a descending
// tag) with record numbers rising among equal keys; a unique tag keeps the first record of each
// key. Collecting reads the table once: O(n log n) for n records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "outside/codebase/codebase.h"

namespace codebase {

class Table;

struct KeyEntry {
    std::string key;
    uint32_t record = 0;
};

struct CollectedTag {
    TagSpec spec; // name upper case
    int keyLength = 0;
    bool keyIsField = false;
    std::vector<KeyEntry> entries;
};

// Checks the tag (name, expressions, key length up to maxKeyLength) and collects its keys;
// 0 or a raised error code.
int CollectTag(Engine& engine, Table& table, const TagSpec& spec, int maxKeyLength,
               CollectedTag* out);

// Per format: write an index file holding the tags, and read the tags of an index file. The
// writers create the file through the engine (its create hook) and return 0, or a negative code
// (raised), or 1 when the file was not created and no error was raised. The readers give 0 or a
// raised code.
int WriteCdx(Engine& engine, const std::string& path, const std::vector<CollectedTag>& tags);
int WriteMdx(Engine& engine, const std::string& path, const std::string& tableName,
             const std::vector<CollectedTag>& tags, bool production);
int WriteNtx(Engine& engine, const std::string& path, const CollectedTag& tag);
int ReadCdxTags(Engine& engine, const std::string& path, std::vector<TagInfo>* tags);
int ReadMdxTags(Engine& engine, const std::string& path, std::vector<TagInfo>* tags);
int ReadNtxTags(Engine& engine, const std::string& path, std::vector<TagInfo>* tags);

// Reads a whole index file into memory; 0 or a raised error code.
int ReadWholeFile(Engine& engine, const std::string& path, std::string* data);
// Writes a new index file through the engine's create hook.
int WriteNewFile(Engine& engine, const std::string& path, const std::string& data);

} // namespace codebase
