// The independent readers as the tests run them: python3-dbfread, python3-dbf and Perl's XBase
// modules, each in a process of its own through the scripts in readers/, their output parsed
// into one form so that what each reader saw can be compared with what was written.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace xbasetest {

// A table as a reader saw it: fields and records, values normalised (see readers/normalise.py):
// texts without trailing blanks, numbers with up to ten significant digits, dates YYYYMMDD,
// logicals "T" or "F", missing values nullopt.
struct FieldSeen {
    std::string name;
    std::string type;
    int width = 0;
    int decimals = 0;
};
struct TableSeen {
    std::vector<FieldSeen> fields;
    std::vector<std::vector<std::optional<std::string>>> records;
};

enum class Reader { kDbfread, kPythonDbf, kPerl };
const char* ReaderName(Reader reader);

// Runs a command, giving its standard output and exit status.
int RunCommand(const std::string& command, std::string* output);
// Reads a table with one reader; false (with the reader's output in *error) when it fails.
bool ReadTable(Reader reader, const std::string& path, TableSeen* seen, std::string* error);
// The tag names Perl's XBase::Index lists, sorted.
bool PerlTags(const std::string& indexPath, std::vector<std::string>* tags, std::string* error);
// The keys of a tag in Perl's walk through the index: key (without trailing blanks) and
// record number.
bool PerlKeys(const std::string& indexPath, const std::string& tag,
              std::vector<std::pair<std::string, unsigned>>* keys, std::string* error);

// A fresh temporary folder, removed with the object.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// The normalised text form of a value written into a table.
std::string Hex(const std::string& bytes);
std::string Number(double value);

} // namespace xbasetest
