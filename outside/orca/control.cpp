// The call log and the failure switches the three modules consult.
#include "outside/orca/orca_control.h"

#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "outside/orca/library_file.h"
#include "platform/win/clock.h"

namespace orca {
namespace {

struct Control {
    std::mutex mutex;
    std::vector<std::string> log;
    std::map<std::pair<std::string, std::string>, int> forced;
    std::set<std::pair<std::string, std::string>> withheld;
    std::set<std::string> refused;
    size_t parses = 0;
};

Control& State() {
    static Control* control = new Control; // consulted by modules unloading at exit
    return *control;
}

} // namespace

void ResetControl() {
    Control& c = State();
    std::lock_guard lock(c.mutex);
    c.log.clear();
    c.forced.clear();
    c.withheld.clear();
    c.refused.clear();
    c.parses = 0;
}

size_t LibraryParses() {
    Control& c = State();
    std::lock_guard lock(c.mutex);
    return c.parses;
}

void CountLibraryParse() {
    Control& c = State();
    std::lock_guard lock(c.mutex);
    ++c.parses;
}

std::vector<std::string> CallLog() {
    Control& c = State();
    std::lock_guard lock(c.mutex);
    return c.log;
}

void ForceResult(const std::string& module, const std::string& function, int result) {
    Control& c = State();
    std::lock_guard lock(c.mutex);
    c.forced[{module, function}] = result;
}

void WithoutExport(const std::string& module, const std::string& function) {
    Control& c = State();
    std::lock_guard lock(c.mutex);
    c.withheld.insert({module, function});
}

void RefuseLoad(const std::string& module, bool refuse) {
    Control& c = State();
    std::lock_guard lock(c.mutex);
    if (refuse)
        c.refused.insert(module);
    else
        c.refused.erase(module);
}

bool WriteApplicationLibrary(const std::string& path, const std::string& applicationName) {
    if (!IsValidEntryName(applicationName)) return false;
    Library library;
    library.comment = "Application library";
    LibraryEntry entry;
    entry.name = applicationName;
    entry.type = 0;
    entry.created = static_cast<uint32_t>(platform::clock::Now() / 1000);
    entry.source = "application " + applicationName + "\nend application\n";
    entry.object = "application " + applicationName + "\n";
    library.entries.push_back(entry);
    return WriteLibraryFile(path, library);
}

void LogCall(const std::string& line) {
    Control& c = State();
    std::lock_guard lock(c.mutex);
    c.log.push_back(line);
}

bool ForcedResult(const std::string& module, const std::string& function, int* result) {
    Control& c = State();
    std::lock_guard lock(c.mutex);
    for (const std::string& m : {module, std::string()}) {
        auto it = c.forced.find({m, function});
        if (it != c.forced.end()) {
            *result = it->second;
            return true;
        }
    }
    return false;
}

bool ExportWithheld(const std::string& module, const std::string& function) {
    Control& c = State();
    std::lock_guard lock(c.mutex);
    return c.withheld.count({module, function}) || c.withheld.count({std::string(), function});
}

bool LoadRefused(const std::string& module) {
    Control& c = State();
    std::lock_guard lock(c.mutex);
    return c.refused.count(module) || c.refused.count(std::string());
}

} // namespace orca
