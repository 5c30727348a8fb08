// Profile (INI) files. Every call reads the file afresh; a change is written to a temporary file
// beside it, which then replaces the file, so the file is never seen half-written. Lines that a
// change does not concern are kept byte for byte.
#include "platform/win/profile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/win/codepage.h"

namespace platform {
namespace {

constexpr const char* kWinIni = "win.ini";
constexpr const char* kLineEnd = "\r\n";

struct FolderState {
    std::string chosen;  // set by SetWindowsDirectory; empty for the default
    std::string created; // the folder last made sure of
};

FolderState& Folders() {
    static FolderState state;
    return state;
}

std::string DefaultFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return std::string(config) + "/modelsuite";
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    } else {
        home = "/tmp";
    }
    return home + "/.config/modelsuite";
}

void MakeFolders(const std::string& path) {
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos == path.size() || path[pos] == '/') ::mkdir(path.substr(0, pos).c_str(), 0777);
    }
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (ToUpper1252(static_cast<unsigned char>(a[i])) !=
            ToUpper1252(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// ---- the file as lines ---------------------------------------------------------------------

struct Line {
    enum Kind { Blank, Comment, Header, Entry } kind = Blank;
    size_t begin = 0; // the line's text, without its line end
    size_t end = 0;
    size_t next = 0;        // where the next line starts
    std::string_view name;  // section name of a header, key of an entry
    std::string_view value; // value of an entry, trimmed
    bool hasEquals = false;
    bool inSection = false; // set by Document::Select for the lines of the chosen section
};

class Document {
  public:
    explicit Document(std::string text) : text_(std::move(text)) { Split(); }
    // The lines point into the text, so a document stays where it was made.
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const std::string& Text() const { return text_; }
    std::vector<Line>& Lines() { return lines_; }

    // Marks the lines (header included) of every section of that name.
    bool Select(std::string_view section) {
        bool any = false, in = false;
        for (Line& line : lines_) {
            if (line.kind == Line::Header) {
                in = SameName(line.name, section);
                any = any || in;
            }
            line.inSection = in;
        }
        return any;
    }

    const Line* FindEntry(std::string_view section, std::string_view key) {
        Select(section);
        for (const Line& line : lines_)
            if (line.inSection && line.kind == Line::Entry && SameName(line.name, key))
                return &line;
        return nullptr;
    }

  private:
    void Split() {
        size_t pos = 0;
        while (pos < text_.size()) {
            Line line;
            line.begin = pos;
            const size_t nl = text_.find('\n', pos);
            line.next = nl == std::string::npos ? text_.size() : nl + 1;
            line.end = nl == std::string::npos ? text_.size() : nl;
            if (line.end > line.begin && text_[line.end - 1] == '\r') --line.end;
            Classify(&line);
            lines_.push_back(line);
            pos = line.next;
        }
    }

    void Classify(Line* line) const {
        const std::string_view body =
            Trim(std::string_view(text_).substr(line->begin, line->end - line->begin));
        if (body.empty()) {
            line->kind = Line::Blank;
        } else if (body.front() == ';') {
            line->kind = Line::Comment;
        } else if (body.front() == '[') {
            line->kind = Line::Header;
            const std::string_view inner = body.substr(1);
            line->name = Trim(inner.substr(0, inner.find(']')));
        } else {
            line->kind = Line::Entry;
            const size_t eq = body.find('=');
            line->hasEquals = eq != std::string_view::npos;
            line->name = Trim(body.substr(0, eq));
            if (line->hasEquals) line->value = Trim(body.substr(eq + 1));
        }
    }

    std::string text_;
    std::vector<Line> lines_;
};

std::string_view WithoutQuotes(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// ---- files ---------------------------------------------------------------------------------

// The file of a profile name: a bare name lives in the Windows directory; backslashes separate
// folders as slashes do. When no file has the exact name, one whose name differs only in case
// is used, as names are case-blind where profiles come from.
std::string ResolvePath(LPCSTR file) {
    std::string path = file ? file : kWinIni;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.find('/') == std::string::npos) path = WindowsDirectory() + "/" + path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) return path;
    const size_t slash = path.rfind('/');
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    const std::string base = path.substr(slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return path;
    std::string found;
    while (const dirent* entry = ::readdir(dir)) {
        if (SameName(entry->d_name, base)) {
            found = folder + "/" + entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found.empty() ? path : found;
}

enum class ReadResult { Ok, Missing, Failed };

ReadResult ReadWhole(const std::string& path, std::string* text, struct stat* st) {
    text->clear();
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    ReadResult result = ReadResult::Ok;
    if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) result = ReadResult::Failed;
    char chunk[8192];
    while (result == ReadResult::Ok) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) result = ReadResult::Failed;
        if (n <= 0) break;
        text->append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return result;
}

// The profile's text; a file that is missing or cannot be read reads as empty.
Document Load(LPCSTR file) {
    std::string text;
    struct stat st {};
    if (ReadWhole(ResolvePath(file), &text, &st) != ReadResult::Ok) text.clear();
    return Document(std::move(text));
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes the text to a new file beside `path` and renames it over `path`.
bool Replace(const std::string& path, const std::string& text, const struct stat* old) {
    const size_t slash = path.rfind('/');
    const std::string prefix = path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".";
    const mode_t mode = old ? (old->st_mode & 07777) : 0666;
    static unsigned counter = 0;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = prefix + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".tmp";
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST && errno != EINTR) return false;
    }
    if (fd < 0) return false;
    bool ok = WriteAll(fd, text) && (!old || ::fchmod(fd, mode) == 0) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

// ---- changes -------------------------------------------------------------------------------

std::string Without(Document& doc, bool (*drop)(const Line&, std::string_view),
                    std::string_view key) {
    std::string out;
    for (const Line& line : doc.Lines())
        if (!drop(line, key)) out.append(doc.Text(), line.begin, line.next - line.begin);
    return out;
}

std::string DeleteSection(Document& doc, std::string_view section) {
    doc.Select(section);
    return Without(doc, [](const Line& line, std::string_view) { return line.inSection; }, {});
}

std::string DeleteKey(Document& doc, std::string_view section, std::string_view key) {
    doc.Select(section);
    return Without(
        doc,
        [](const Line& line, std::string_view k) {
            return line.inSection && line.kind == Line::Entry && SameName(line.name, k);
        },
        key);
}

std::string SetValue(Document& doc, std::string_view section, std::string_view key,
                     std::string_view value) {
    const std::string& text = doc.Text();
    if (const Line* line = doc.FindEntry(section, key)) {
        std::string out = text.substr(0, line->begin);
        out.append(line->name).append("=").append(value);
        out.append(text, line->end, std::string::npos);
        return out;
    }
    std::string added = std::string(key) + "=" + std::string(value) + kLineEnd;
    if (doc.Select(section)) {
        // After the section's last entry, or after its header when it has none.
        const Line* after = nullptr;
        for (const Line& line : doc.Lines()) {
            if (!line.inSection) {
                if (after) break;
                continue;
            }
            if (line.kind == Line::Header || line.kind == Line::Entry) after = &line;
        }
        std::string out = text.substr(0, after->next);
        if (after->next == after->end) out += kLineEnd; // the last line had no line end
        return out + added + text.substr(after->next);
    }
    std::string out = text;
    if (!out.empty() && out.back() != '\n') out += kLineEnd;
    return out + "[" + std::string(section) + "]" + kLineEnd + added;
}

// ---- buffers -------------------------------------------------------------------------------

DWORD CopyString(std::string_view s, LPSTR buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    const size_t n = std::min<size_t>(s.size(), size - 1);
    // An entry without '=' has a value with no characters at all (no data pointer).
    if (n > 0) std::memcpy(buffer, s.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

// Strings each ending in NUL, and one NUL more after the last. When they do not fit, as much as
// fits is copied, cut off by two NULs, and the result is size - 2.
DWORD CopyList(const std::vector<std::string>& items, LPSTR buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    std::string all;
    for (const std::string& item : items) {
        all += item;
        all += '\0';
    }
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    if (all.size() + 1 <= size) {
        std::memcpy(buffer, all.data(), all.size());
        buffer[all.size()] = '\0';
        if (all.empty()) buffer[1] = '\0';
        return static_cast<DWORD>(all.size());
    }
    std::memcpy(buffer, all.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

void AddUnique(std::vector<std::string>* names, std::string_view name) {
    if (name.empty()) return;
    for (const std::string& n : *names)
        if (SameName(n, name)) return;
    names->emplace_back(name);
}

} // namespace

std::string WindowsDirectory() {
    FolderState& s = Folders();
    std::string folder = s.chosen.empty() ? DefaultFolder() : s.chosen;
    if (s.created != folder) {
        MakeFolders(folder);
        s.created = folder;
    }
    return folder;
}

void SetWindowsDirectory(const std::string& folder) {
    std::string f = folder;
    while (f.size() > 1 && f.back() == '/')
        f.pop_back();
    Folders().chosen = f;
}

} // namespace platform

using platform::Document;
using platform::Line;

extern "C" {

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD size, LPCSTR file) {
    if (!buffer || size == 0) return 0;
    Document doc = platform::Load(file);
    std::vector<std::string> names;
    if (!section) {
        for (const Line& line : doc.Lines())
            if (line.kind == Line::Header) platform::AddUnique(&names, line.name);
        return platform::CopyList(names, buffer, size);
    }
    const std::string_view sectionName = platform::Trim(section);
    if (!key) {
        doc.Select(sectionName);
        for (const Line& line : doc.Lines())
            if (line.inSection && line.kind == Line::Entry) platform::AddUnique(&names, line.name);
        return platform::CopyList(names, buffer, size);
    }
    if (const Line* line = doc.FindEntry(sectionName, platform::Trim(key)))
        return platform::CopyString(platform::WithoutQuotes(line->value), buffer, size);
    std::string_view fallback = defaultValue ? defaultValue : "";
    while (!fallback.empty() && (fallback.back() == ' ' || fallback.back() == '\t'))
        fallback.remove_suffix(1);
    return platform::CopyString(fallback, buffer, size);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file) {
    const UINT fallback = static_cast<UINT>(defaultValue);
    if (!section || !key) return fallback;
    Document doc = platform::Load(file);
    const Line* line = doc.FindEntry(platform::Trim(section), platform::Trim(key));
    if (!line) return fallback;
    std::string_view v = platform::WithoutQuotes(line->value);
    bool negative = false;
    if (!v.empty() && (v.front() == '-' || v.front() == '+')) {
        negative = v.front() == '-';
        v.remove_prefix(1);
    }
    UINT value = 0;
    size_t digits = 0;
    for (; digits < v.size() && v[digits] >= '0' && v[digits] <= '9'; ++digits)
        value = value * 10u + static_cast<UINT>(v[digits] - '0');
    if (digits == 0) return fallback;
    return negative ? 0u - value : value;
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    // With all three null the call only asks to flush a cache, and there is none.
    if (!section) return !key && !value ? TRUE : FALSE;
    const std::string path = platform::ResolvePath(file);
    std::string text;
    struct stat st {};
    const platform::ReadResult read = platform::ReadWhole(path, &text, &st);
    if (read == platform::ReadResult::Failed) return FALSE;
    const bool exists = read == platform::ReadResult::Ok;
    Document doc(text);
    const std::string_view sectionName = platform::Trim(section);
    std::string updated;
    if (!key)
        updated = platform::DeleteSection(doc, sectionName);
    else if (!value)
        updated = platform::DeleteKey(doc, sectionName, platform::Trim(key));
    else
        updated = platform::SetValue(doc, sectionName, platform::Trim(key), value);
    if (updated == text && (exists || updated.empty())) return TRUE;
    // A file that nobody may write to is read-only, for its owner too.
    if (exists && (st.st_mode & 0222) == 0) return FALSE;
    return platform::Replace(path, updated, exists ? &st : nullptr) ? TRUE : FALSE;
}

DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR file) {
    if (!buffer || size == 0) return 0;
    std::vector<std::string> lines;
    if (section) {
        Document doc = platform::Load(file);
        doc.Select(platform::Trim(section));
        for (const Line& line : doc.Lines()) {
            if (!line.inSection || line.kind != Line::Entry) continue;
            std::string item(line.name);
            if (line.hasEquals) item.append("=").append(line.value);
            if (!item.empty()) lines.push_back(std::move(item));
        }
    }
    return platform::CopyList(lines, buffer, size);
}

DWORD GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size) {
    return GetPrivateProfileStringA(section, key, defaultValue, buffer, size, platform::kWinIni);
}

UINT GetProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue) {
    return GetPrivateProfileIntA(section, key, defaultValue, platform::kWinIni);
}

BOOL WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value) {
    return WritePrivateProfileStringA(section, key, value, platform::kWinIni);
}

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) {
    const std::string folder = platform::WindowsDirectory();
    if (!buffer || size <= folder.size()) return static_cast<UINT>(folder.size() + 1);
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return static_cast<UINT>(folder.size());
}
}
