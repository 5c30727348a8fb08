// Building and listing indexes: tag checks and key collection shared by the formats, and the
// engine's entry points that pick the format.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>

#include "outside/codebase/expression.h"
#include "outside/codebase/index_build.h"
#include "outside/codebase/table.h"

namespace codebase {

int CollectTag(Engine& engine, Table& table, const TagSpec& spec, int maxKeyLength,
               CollectedTag* out) {
    const std::string& path = table.path();
    out->spec = spec;
    std::string& name = out->spec.name;
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    bool validName =
        !name.empty() && name.size() <= 10 && std::isalpha(static_cast<unsigned char>(name[0]));
    for (char c : name)
        validName = validName && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    if (!validName) return engine.Raise(Error::kTagName, path.c_str(), spec.name.c_str());

    std::string why;
    const auto key = Expression::Compile(spec.key, table, &why);
    if (!key) return engine.Raise(Error::kExpression, spec.key.c_str(), why.c_str());
    // Keys are texts: a date or number goes in through DTOS or STR.
    if (key->type() != 'C')
        return engine.Raise(Error::kExpression, spec.key.c_str(), "A key must be a text");
    if (key->length() < 1 || key->length() > maxKeyLength)
        return engine.Raise(Error::kExpression, spec.key.c_str(), "Key length out of range");
    std::unique_ptr<Expression> filter;
    if (!spec.filter.empty()) {
        filter = Expression::Compile(spec.filter, table, &why);
        if (!filter) return engine.Raise(Error::kExpression, spec.filter.c_str(), why.c_str());
        if (filter->type() != 'L')
            return engine.Raise(Error::kExpression, spec.filter.c_str(),
                                "A filter must be logical");
    }
    out->keyLength = key->length();
    out->keyIsField = key->IsField();
    out->entries.clear();
    for (int rc = table.Top(); rc != kEndOfFile; rc = table.Skip()) {
        if (rc < 0) return rc;
        if (filter && !filter->Evaluate(table).logical) continue;
        out->entries.push_back({key->Evaluate(table).text, table.RecordNumber()});
    }
    auto& entries = out->entries;
    const bool descending = spec.descending;
    std::stable_sort(entries.begin(), entries.end(),
                     [descending](const KeyEntry& a, const KeyEntry& b) {
                         return descending ? a.key > b.key : a.key < b.key;
                     });
    if (spec.unique) {
        entries.erase(
            std::unique(entries.begin(), entries.end(),
                        [](const KeyEntry& a, const KeyEntry& b) { return a.key == b.key; }),
            entries.end());
    }
    return 0;
}

int ReadWholeFile(Engine& engine, const std::string& path, std::string* data) {
    File file = File::Open(path);
    if (!file.IsOpen())
        return engine.Raise(errno == EACCES ? Error::kPermission : Error::kOpen, path.c_str(),
                            std::strerror(errno));
    const uint64_t size = file.Size();
    if (size > (uint64_t(1) << 31))
        return engine.Raise(Error::kIndex, path.c_str(), "The file is too large");
    data->resize(size_t(size));
    if (file.ReadAt(0, data->data(), data->size()) != long(data->size()))
        return engine.Raise(Error::kRead, path.c_str(), std::strerror(errno));
    return 0;
}

int WriteNewFile(Engine& engine, const std::string& path, const std::string& data) {
    const int fd = engine.CreateFile(path);
    if (fd < 0) return engine.settings.errorCode < 0 ? engine.settings.errorCode : 1;
    File file(fd);
    if (!file.Truncate(0) || !file.WriteAt(0, data.data(), data.size()))
        return engine.Raise(Error::kWrite, path.c_str(), std::strerror(errno));
    return 0;
}

int Engine::CreateIndex(TableId id, const std::string& path, const std::vector<TagSpec>& specs) {
    if (!Ready()) return settings.errorCode;
    Table* table = Find(id);
    if (!table) return Raise(Error::kParameter, path.c_str(), "No such table");
    if (specs.empty()) return Raise(Error::kTagName, path.c_str(), "No tags");
    try {
        const int maxKey = format_ == Format::kFoxPro   ? 240
                           : format_ == Format::kDBase4 ? 100
                                                        : 250;
        const size_t maxTags = format_ == Format::kClipper ? 1 : 47;
        if (specs.size() > maxTags) return Raise(Error::kTagName, path.c_str(), "Too many tags");
        std::vector<CollectedTag> tags(specs.size());
        for (size_t i = 0; i < specs.size(); ++i) {
            if (const int rc = CollectTag(*this, *table, specs[i], maxKey, &tags[i]); rc < 0)
                return rc;
            for (size_t j = 0; j < i; ++j)
                if (tags[j].spec.name == tags[i].spec.name)
                    return Raise(Error::kTagName, path.c_str(), specs[i].name.c_str());
        }
        // An index named after its table is the table's production index.
        std::string indexName = BaseName(path), tableName = BaseName(table->path());
        for (auto* s : {&indexName, &tableName})
            for (char& c : *s)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const bool production = format_ != Format::kClipper && indexName == tableName;
        int rc = 0;
        switch (format_) {
        case Format::kFoxPro:
            rc = WriteCdx(*this, path, tags);
            break;
        case Format::kDBase4:
            rc = WriteMdx(*this, path, tableName, tags, production);
            break;
        case Format::kClipper:
            rc = WriteNtx(*this, path, tags[0]);
            break;
        }
        if (rc < 0) return rc;
        if (rc == 0 && production) {
            table->SetHeaderFlags(0x01);
            return table->Flush();
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return Raise(Error::kMemory);
    }
}

bool Engine::ListTags(const std::string& path, std::vector<TagInfo>* tags) {
    if (!Ready()) return false;
    tags->clear();
    try {
        int rc = 0;
        switch (format_) {
        case Format::kFoxPro:
            rc = ReadCdxTags(*this, path, tags);
            break;
        case Format::kDBase4:
            rc = ReadMdxTags(*this, path, tags);
            break;
        case Format::kClipper:
            rc = ReadNtxTags(*this, path, tags);
            break;
        }
        if (rc < 0) tags->clear();
        return rc == 0;
    } catch (const std::bad_alloc&) {
        tags->clear();
        Raise(Error::kMemory);
        return false;
    }
}

} // namespace codebase
