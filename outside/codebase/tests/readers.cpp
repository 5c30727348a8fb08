// Running the independent readers and parsing their output.
#include "readers.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace xbasetest {
namespace {

// Paths go into commands in single quotes; the tests' paths never hold one.
std::string Quote(const std::string& text) {
    if (text.find('\'') != std::string::npos) throw std::invalid_argument("quote in path");
    return "'" + text + "'";
}

std::string Script(const char* name) {
    return Quote(std::string(XBASE_READERS_DIR) + "/" + name);
}

} // namespace

const char* ReaderName(Reader reader) {
    switch (reader) {
    case Reader::kDbfread:
        return "python3-dbfread";
    case Reader::kPythonDbf:
        return "python3-dbf";
    case Reader::kPerl:
        return "Perl XBase";
    }
    return "?";
}

int RunCommand(const std::string& command, std::string* output) {
    output->clear();
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output->append(buffer, n);
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ReadTable(Reader reader, const std::string& path, TableSeen* seen, std::string* error) {
    std::string command;
    switch (reader) {
    case Reader::kDbfread:
        command = std::string(XBASE_PYTHON) + " " + Script("dump_dbfread.py") + " " + Quote(path);
        break;
    case Reader::kPythonDbf:
        command = std::string(XBASE_PYTHON) + " " + Script("dump_pydbf.py") + " " + Quote(path);
        break;
    case Reader::kPerl:
        command = std::string(XBASE_PERL) + " " + Script("dump_perl.pl") + " " + Quote(path);
        break;
    }
    std::string output;
    if (RunCommand(command, &output) != 0) {
        *error = output;
        return false;
    }
    try {
        const auto json = nlohmann::json::parse(output);
        seen->fields.clear();
        seen->records.clear();
        for (const auto& f : json.at("fields"))
            seen->fields.push_back({f.at(0).get<std::string>(), f.at(1).get<std::string>(),
                                    f.at(2).get<int>(), f.at(3).get<int>()});
        for (const auto& r : json.at("records")) {
            std::vector<std::optional<std::string>> row;
            for (const auto& v : r)
                row.push_back(v.is_null() ? std::nullopt
                                          : std::optional<std::string>(v.get<std::string>()));
            seen->records.push_back(std::move(row));
        }
    } catch (const std::exception& e) {
        *error = std::string(e.what()) + ": " + output;
        return false;
    }
    return true;
}

bool PerlTags(const std::string& indexPath, std::vector<std::string>* tags, std::string* error) {
    std::string output;
    if (RunCommand(std::string(XBASE_PERL) + " " + Script("index_perl.pl") + " " + Quote(indexPath),
                   &output) != 0) {
        *error = output;
        return false;
    }
    tags->clear();
    size_t start = 0;
    for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1)
        tags->push_back(output.substr(start, end - start));
    std::sort(tags->begin(), tags->end());
    return true;
}

bool PerlKeys(const std::string& indexPath, const std::string& tag,
              std::vector<std::pair<std::string, unsigned>>* keys, std::string* error) {
    std::string output;
    if (RunCommand(std::string(XBASE_PERL) + " " + Script("index_perl.pl") + " " +
                       Quote(indexPath) + " " + Quote(tag),
                   &output) != 0) {
        *error = output;
        return false;
    }
    keys->clear();
    size_t start = 0;
    for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = output.substr(start, end - start);
        const size_t tab = line.rfind('\t');
        if (tab == std::string::npos) {
            *error = output;
            return false;
        }
        std::string key = line.substr(0, tab);
        key.erase(key.find_last_not_of(' ') + 1); // some formats keep the key's padding
        keys->emplace_back(key, unsigned(std::stoul(line.substr(tab + 1))));
    }
    return true;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "xbase-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string Hex(const std::string& bytes) {
    std::string text = bytes;
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    static const char* const kDigits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out;
}

std::string Number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

} // namespace xbasetest
