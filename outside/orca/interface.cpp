// The library interface's functions, compiled into each of the three modules (one per release;
// ORCA_MODULE names the module). Sessions are numbers handed out by the module; every call
// reads its library from the file, parsed anew only when the file has changed
// (library_cache.h), and a change is written back through a temporary file, so the modules and
// their sessions see one another's work. Every call is logged and can be switched to fail
// (orca_control.h).
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "outside/orca/library_cache.h"
#include "outside/orca/library_file.h"
#include "outside/orca/orca.h"
#include "outside/orca/orca_control.h"
#include "outside/orca/source_checker.h"
#include "platform/win/clock.h"
#include "platform/win/codepage.h"
#include "platform/win/filesearch.h"
#include "platform/win/module.h"

#ifndef ORCA_MODULE
#error "ORCA_MODULE names the module this interface is compiled into"
#endif

namespace {

struct SessionState {
    std::vector<std::string> libraries; // the library list, each as found on disk
    std::string applicationLibrary;     // as found on disk; empty while no application is set
    std::string applicationName;
};

struct Sessions {
    std::mutex mutex;
    std::map<OrcaSession, SessionState> open;
    OrcaSession next = 1;
};

Sessions& TheSessions() {
    static Sessions sessions; // dies with the module, which a client may unload
    return sessions;
}

std::string Text(LPCSTR s) {
    return s ? std::string("\"") + s + "\"" : std::string("null");
}

// Logs the call and hands its result back.
int Logged(const char* function, const std::string& arguments, int result) {
    orca::LogCall(std::string(ORCA_MODULE) + " " + function + "(" + arguments +
                  ") = " + std::to_string(result));
    return result;
}

bool Forced(const char* function, int* result) {
    return orca::ForcedResult(ORCA_MODULE, function, result);
}

bool SameFile(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (platform::ToLower1252(static_cast<unsigned char>(a[i])) !=
            platform::ToLower1252(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A library name as the file it stands for: a bare name is searched for as Windows does (the
// application library is named so); a path is taken as it is. Nothing when it is too long.
std::optional<std::string> LibraryPath(LPCSTR name) {
    if (!name || !*name || std::strlen(name) > ORCA_MAX_PATH) return std::nullopt;
    if (platform::IsBareFileName(name)) {
        std::string found = platform::SearchFileOnPath(name);
        if (!found.empty()) return found;
    }
    return std::string(name);
}

// The library a call needs, parsed once for as long as its file is unchanged; the result code
// when it cannot be read.
int Load(const std::string& path, std::shared_ptr<const orca::LoadedLibrary>* library) {
    std::string reason;
    bool missing = false, parsed = false;
    *library = orca::ReadLibraryCached(path, &reason, &missing, &parsed);
    if (parsed) orca::CountLibraryParse();
    if (!*library) return missing ? ORCA_NO_LIBRARY : ORCA_BAD_LIBRARY;
    return ORCA_OK;
}

bool IsOpen(OrcaSession session) {
    Sessions& s = TheSessions();
    std::lock_guard lock(s.mutex);
    return s.open.count(session) != 0;
}

void CopyCut(const std::string& text, char* out, size_t size) {
    if (!out || size == 0) return;
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

bool ValidType(int type) {
    return orca::IsKnownEntryType(type);
}

// ---- the functions ---------------------------------------------------------------------------

OrcaSession WINAPI SessionOpen() {
    int forced = 0;
    if (Forced("PBORCA_SessionOpen", &forced)) return Logged("PBORCA_SessionOpen", "", 0);
    Sessions& s = TheSessions();
    OrcaSession session;
    {
        std::lock_guard lock(s.mutex);
        session = s.next++;
        if (s.next == 0) s.next = 1;
        s.open[session] = {};
    }
    return static_cast<OrcaSession>(Logged("PBORCA_SessionOpen", "", static_cast<int>(session)));
}

void WINAPI SessionClose(OrcaSession session) {
    int forced = 0;
    if (Forced("PBORCA_SessionClose", &forced)) {
        Logged("PBORCA_SessionClose", std::to_string(session), forced);
        return;
    }
    Sessions& s = TheSessions();
    std::lock_guard lock(s.mutex);
    const bool closed = s.open.erase(session) != 0;
    orca::LogCall(std::string(ORCA_MODULE) + " PBORCA_SessionClose(" + std::to_string(session) +
                  ") = " + std::to_string(closed ? ORCA_OK : ORCA_BAD_SESSION));
}

int SetLibraryList(OrcaSession session, LPSTR* names, int count) {
    if (!IsOpen(session)) return ORCA_BAD_SESSION;
    if (!names || count < 1 || count > 64) return ORCA_BAD_ARGUMENT;
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        const std::optional<std::string> path = LibraryPath(names[i]);
        if (!path) return ORCA_BAD_ARGUMENT;
        std::shared_ptr<const orca::LoadedLibrary> library;
        if (const int r = Load(*path, &library); r != ORCA_OK) return r;
        paths.push_back(*path);
    }
    Sessions& s = TheSessions();
    std::lock_guard lock(s.mutex);
    SessionState& state = s.open[session];
    if (state.libraries == paths) return ORCA_ALREADY_SET;
    state.libraries = paths;
    // An application whose library has left the list is no longer current.
    bool kept = false;
    for (const std::string& p : paths)
        kept = kept || p == state.applicationLibrary;
    if (!kept) state.applicationLibrary.clear(), state.applicationName.clear();
    return ORCA_OK;
}

int WINAPI SessionSetLibraryList(OrcaSession session, LPSTR* names, int count) {
    std::string arguments = std::to_string(session) + ", ";
    for (int i = 0; names && i < count && i < 64; ++i)
        arguments.append(i ? ";" : "").append(Text(names[i]));
    arguments += ", " + std::to_string(count);
    int forced = 0;
    if (Forced("PBORCA_SessionSetLibraryList", &forced))
        return Logged("PBORCA_SessionSetLibraryList", arguments, forced);
    return Logged("PBORCA_SessionSetLibraryList", arguments, SetLibraryList(session, names, count));
}

int SetCurrentAppl(OrcaSession session, LPCSTR applicationLibrary, LPCSTR applicationName) {
    if (!IsOpen(session)) return ORCA_BAD_SESSION;
    const std::optional<std::string> path = LibraryPath(applicationLibrary);
    if (!path || !applicationName || !orca::IsValidEntryName(applicationName))
        return ORCA_BAD_ARGUMENT;
    {
        Sessions& s = TheSessions();
        std::lock_guard lock(s.mutex);
        bool listed = false;
        for (const std::string& p : s.open[session].libraries)
            listed = listed || p == *path;
        if (!listed) return ORCA_NOT_IN_LIST;
    }
    std::shared_ptr<const orca::LoadedLibrary> library;
    if (const int r = Load(*path, &library); r != ORCA_OK) return r;
    if (!library->Find(applicationName, ORCA_ENTRY_APPLICATION)) return ORCA_NO_APPLICATION;
    Sessions& s = TheSessions();
    std::lock_guard lock(s.mutex);
    SessionState& state = s.open[session];
    if (state.applicationLibrary == *path && SameFile(state.applicationName, applicationName))
        return ORCA_ALREADY_SET;
    state.applicationLibrary = *path;
    state.applicationName = applicationName;
    return ORCA_OK;
}

int WINAPI SessionSetCurrentAppl(OrcaSession session, LPCSTR applicationLibrary,
                                 LPCSTR applicationName) {
    const std::string arguments =
        std::to_string(session) + ", " + Text(applicationLibrary) + ", " + Text(applicationName);
    int forced = 0;
    if (Forced("PBORCA_SessionSetCurrentAppl", &forced))
        return Logged("PBORCA_SessionSetCurrentAppl", arguments, forced);
    return Logged("PBORCA_SessionSetCurrentAppl", arguments,
                  SetCurrentAppl(session, applicationLibrary, applicationName));
}

int LibraryCreate(OrcaSession session, LPCSTR name, LPCSTR comment) {
    if (!IsOpen(session)) return ORCA_BAD_SESSION;
    if (!name || !*name || std::strlen(name) > ORCA_MAX_PATH) return ORCA_BAD_ARGUMENT;
    if (comment && std::strlen(comment) > ORCA_MAX_COMMENT) return ORCA_BAD_ARGUMENT;
    orca::Library library;
    library.comment = comment ? comment : "";
    switch (orca::CreateLibraryFile(name, library)) {
    case orca::LibraryCreation::Written:
        return ORCA_OK;
    case orca::LibraryCreation::Exists:
        return ORCA_LIBRARY_EXISTS;
    default:
        return ORCA_WRITE_FAILED;
    }
}

int WINAPI PBLibraryCreate(OrcaSession session, LPCSTR library, LPCSTR comment) {
    const std::string arguments =
        std::to_string(session) + ", " + Text(library) + ", " + Text(comment);
    int forced = 0;
    if (Forced("PBORCA_LibraryCreate", &forced))
        return Logged("PBORCA_LibraryCreate", arguments, forced);
    return Logged("PBORCA_LibraryCreate", arguments, LibraryCreate(session, library, comment));
}

int LibraryDirectory(OrcaSession session, LPCSTR name, LPSTR commentBuffer, int commentSize,
                     OrcaDirectoryCallback callback, LPVOID userData) {
    if (!IsOpen(session)) return ORCA_BAD_SESSION;
    const std::optional<std::string> path = LibraryPath(name);
    if (!path || !callback || commentSize < 0 || (commentSize > 0 && !commentBuffer))
        return ORCA_BAD_ARGUMENT;
    std::shared_ptr<const orca::LoadedLibrary> library;
    if (const int r = Load(*path, &library); r != ORCA_OK) return r;
    CopyCut(library->library.comment, commentBuffer, static_cast<size_t>(commentSize));
    for (const orca::LibraryEntry& e : library->library.entries) {
        OrcaDirectoryEntry entry{};
        CopyCut(e.comment, entry.comment, sizeof entry.comment);
        entry.createTime = static_cast<LONG>(e.created);
        entry.entrySize = static_cast<LONG>(e.source.size() + e.object.size());
        entry.name = e.name.c_str();
        entry.entryType = e.type;
        callback(&entry, userData);
    }
    return ORCA_OK;
}

int WINAPI PBLibraryDirectory(OrcaSession session, LPCSTR library, LPSTR commentBuffer,
                              int commentSize, OrcaDirectoryCallback callback, LPVOID userData) {
    const std::string arguments =
        std::to_string(session) + ", " + Text(library) + ", " + std::to_string(commentSize);
    int forced = 0;
    if (Forced("PBORCA_LibraryDirectory", &forced))
        return Logged("PBORCA_LibraryDirectory", arguments, forced);
    return Logged(
        "PBORCA_LibraryDirectory", arguments,
        LibraryDirectory(session, library, commentBuffer, commentSize, callback, userData));
}

// The entry asked for, read from its library; the result code when there is none.
int FindEntry(OrcaSession session, LPCSTR name, LPCSTR entryName, int type,
              orca::LibraryEntry* out) {
    if (!IsOpen(session)) return ORCA_BAD_SESSION;
    const std::optional<std::string> path = LibraryPath(name);
    if (!path || !entryName || !ValidType(type)) return ORCA_BAD_ARGUMENT;
    std::shared_ptr<const orca::LoadedLibrary> library;
    if (const int r = Load(*path, &library); r != ORCA_OK) return r;
    const orca::LibraryEntry* entry = library->Find(entryName, type);
    if (!entry) return ORCA_NO_ENTRY;
    *out = *entry;
    return ORCA_OK;
}

int EntryInformation(OrcaSession session, LPCSTR library, LPCSTR entryName, int type,
                     OrcaEntryInformation* info) {
    if (!info) return ORCA_BAD_ARGUMENT;
    orca::LibraryEntry entry;
    if (const int r = FindEntry(session, library, entryName, type, &entry); r != ORCA_OK) return r;
    CopyCut(entry.comment, info->comment, sizeof info->comment);
    info->createTime = static_cast<LONG>(entry.created);
    info->objectSize = static_cast<LONG>(entry.object.size());
    info->sourceSize = static_cast<LONG>(entry.source.size());
    return ORCA_OK;
}

int WINAPI LibraryEntryInformation(OrcaSession session, LPCSTR library, LPCSTR entryName, int type,
                                   OrcaEntryInformation* info) {
    const std::string arguments = std::to_string(session) + ", " + Text(library) + ", " +
                                  Text(entryName) + ", " + std::to_string(type);
    int forced = 0;
    if (Forced("PBORCA_LibraryEntryInformation", &forced))
        return Logged("PBORCA_LibraryEntryInformation", arguments, forced);
    return Logged("PBORCA_LibraryEntryInformation", arguments,
                  EntryInformation(session, library, entryName, type, info));
}

int EntryExport(OrcaSession session, LPCSTR library, LPCSTR entryName, int type, LPSTR buffer,
                LONG size) {
    if (!buffer || size <= 0) return ORCA_BAD_ARGUMENT;
    orca::LibraryEntry entry;
    if (const int r = FindEntry(session, library, entryName, type, &entry); r != ORCA_OK) return r;
    if (entry.source.size() >= static_cast<size_t>(size)) return ORCA_BUFFER_TOO_SMALL;
    std::memcpy(buffer, entry.source.data(), entry.source.size());
    buffer[entry.source.size()] = '\0';
    return ORCA_OK;
}

int WINAPI LibraryEntryExport(OrcaSession session, LPCSTR library, LPCSTR entryName, int type,
                              LPSTR buffer, LONG size) {
    const std::string arguments = std::to_string(session) + ", " + Text(library) + ", " +
                                  Text(entryName) + ", " + std::to_string(type) + ", " +
                                  std::to_string(size);
    int forced = 0;
    if (Forced("PBORCA_LibraryEntryExport", &forced))
        return Logged("PBORCA_LibraryEntryExport", arguments, forced);
    return Logged("PBORCA_LibraryEntryExport", arguments,
                  EntryExport(session, library, entryName, type, buffer, size));
}

int CompileImport(OrcaSession session, LPCSTR name, LPCSTR entryName, int type, LPCSTR comment,
                  LPCSTR source, LONG length, OrcaCompileErrorCallback callback, LPVOID userData) {
    if (!IsOpen(session)) return ORCA_BAD_SESSION;
    const std::optional<std::string> path = LibraryPath(name);
    if (!path || !entryName || !orca::IsValidEntryName(entryName) || !ValidType(type) ||
        (comment && std::strlen(comment) > ORCA_MAX_COMMENT) || !source || length < 0 ||
        static_cast<size_t>(length) > orca::kMaxText)
        return ORCA_BAD_ARGUMENT;
    {
        Sessions& s = TheSessions();
        std::lock_guard lock(s.mutex);
        const SessionState& state = s.open[session];
        bool listed = false;
        for (const std::string& p : state.libraries)
            listed = listed || p == *path;
        if (!listed) return ORCA_NOT_IN_LIST;
        if (state.applicationLibrary.empty()) return ORCA_NO_APPLICATION;
    }
    std::shared_ptr<const orca::LoadedLibrary> loaded;
    if (const int r = Load(*path, &loaded); r != ORCA_OK) return r;
    const std::string_view text(source, static_cast<size_t>(length));
    const orca::CompileResult compiled = type == ORCA_ENTRY_DATAWINDOW
                                             ? orca::CompileDataWindow(text)
                                             : orca::CompileApplication(text, entryName);
    if (!compiled.errors.empty()) {
        for (const orca::SourceError& e : compiled.errors) {
            if (!callback) break;
            OrcaCompileError error{1, e.number.c_str(), e.text.c_str(), e.line, e.column};
            callback(&error, userData);
        }
        return ORCA_COMPILE_ERRORS;
    }
    // The entry is stored in the library as the file holds it when it is written, read again
    // under the lock of its writers: an entry another process stored since is kept.
    const orca::LibraryUpdate update = orca::UpdateLibraryFile(*path, [&](orca::Library& library) {
        orca::LibraryEntry* entry = library.Find(entryName, type);
        if (!entry) {
            library.entries.emplace_back();
            entry = &library.entries.back();
            entry->name = entryName;
            entry->type = type;
        }
        entry->created = static_cast<uint32_t>(platform::clock::Now() / 1000);
        entry->comment = comment ? comment : "";
        entry->source.assign(text);
        entry->object = compiled.object;
    });
    switch (update) {
    case orca::LibraryUpdate::Written:
        return ORCA_OK;
    case orca::LibraryUpdate::Missing:
        return ORCA_NO_LIBRARY;
    case orca::LibraryUpdate::Damaged:
        return ORCA_BAD_LIBRARY;
    case orca::LibraryUpdate::NotWritten:
        break;
    }
    return ORCA_WRITE_FAILED;
}

int WINAPI CompileEntryImport(OrcaSession session, LPCSTR library, LPCSTR entryName, int type,
                              LPCSTR comment, LPCSTR source, LONG length,
                              OrcaCompileErrorCallback callback, LPVOID userData) {
    const std::string arguments = std::to_string(session) + ", " + Text(library) + ", " +
                                  Text(entryName) + ", " + std::to_string(type) + ", " +
                                  Text(comment) + ", " + std::to_string(length);
    int forced = 0;
    if (Forced("PBORCA_CompileEntryImport", &forced))
        return Logged("PBORCA_CompileEntryImport", arguments, forced);
    return Logged("PBORCA_CompileEntryImport", arguments,
                  CompileImport(session, library, entryName, type, comment, source, length,
                                callback, userData));
}

// ---- the module's exports ----------------------------------------------------------------------

const platform::ModuleExport kExports[] = {
    {0, "PBORCA_SessionOpen", reinterpret_cast<FARPROC>(&SessionOpen)},
    {0, "PBORCA_SessionClose", reinterpret_cast<FARPROC>(&SessionClose)},
    {0, "PBORCA_SessionSetLibraryList", reinterpret_cast<FARPROC>(&SessionSetLibraryList)},
    {0, "PBORCA_SessionSetCurrentAppl", reinterpret_cast<FARPROC>(&SessionSetCurrentAppl)},
    {0, "PBORCA_LibraryCreate", reinterpret_cast<FARPROC>(&PBLibraryCreate)},
    {0, "PBORCA_LibraryDirectory", reinterpret_cast<FARPROC>(&PBLibraryDirectory)},
    {0, "PBORCA_LibraryEntryInformation", reinterpret_cast<FARPROC>(&LibraryEntryInformation)},
    {0, "PBORCA_LibraryEntryExport", reinterpret_cast<FARPROC>(&LibraryEntryExport)},
    {0, "PBORCA_CompileEntryImport", reinterpret_cast<FARPROC>(&CompileEntryImport)},
};

// At load: refuse to start when told to, else export every function not withheld.
struct ModuleStart {
    ModuleStart() {
        const HMODULE self = platform::ThisModule();
        if (orca::LoadRefused(ORCA_MODULE)) {
            orca::LogCall(std::string(ORCA_MODULE) + " refused to load");
            platform::FailModuleStart(self);
            return;
        }
        for (const platform::ModuleExport& e : kExports)
            if (!orca::ExportWithheld(ORCA_MODULE, e.name))
                platform::RegisterModuleExports(self, &e, 1);
    }
};

const ModuleStart kStart;

} // namespace
