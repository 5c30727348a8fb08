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
#include <optional>
#include <unistd.h>
#include <unordered_set>
#include <vector>

#include "platform/win/codepage.h"
#include "platform/win/file_replace.h"
#include "platform/win/lasterror.h"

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
    bool inSection = false; // the line belongs to a section of the name walked for
};

// Walks the lines of a profile's text one at a time, each classified as it is reached, and says
// of each whether it belongs to a section of the given name (its header included). Nothing is
// kept but the line at hand, so a walk needs no memory beyond the text, however many lines it
// has. The lines point into the text, which must outlive the walk.
class LineWalk {
  public:
    explicit LineWalk(std::string_view text, std::string_view section = {})
        : text_(text), section_(section) {}

    bool Next(Line* line) {
        if (pos_ >= text_.size()) return false;
        *line = Line{};
        line->begin = pos_;
        const size_t nl = text_.find('\n', pos_);
        line->next = nl == std::string_view::npos ? text_.size() : nl + 1;
        line->end = nl == std::string_view::npos ? text_.size() : nl;
        if (line->end > line->begin && text_[line->end - 1] == '\r') --line->end;
        Classify(line);
        if (line->kind == Line::Header) {
            in_ = SameName(line->name, section_);
            found_ = found_ || in_;
        }
        line->inSection = in_;
        pos_ = line->next;
        return true;
    }

    // Whether a header of the section has been met so far.
    bool Found() const { return found_; }

  private:
    void Classify(Line* line) const {
        const std::string_view body = Trim(text_.substr(line->begin, line->end - line->begin));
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

    std::string_view text_;
    std::string_view section_;
    size_t pos_ = 0;
    bool in_ = false;
    bool found_ = false;
};

// The first entry of that key in a section of that name.
std::optional<Line> FindEntry(std::string_view text, std::string_view section,
                              std::string_view key) {
    LineWalk walk(text, section);
    Line line;
    while (walk.Next(&line))
        if (line.inSection && line.kind == Line::Entry && SameName(line.name, key)) return line;
    return std::nullopt;
}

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

// Reads the whole file into `text`, sized from the file's length so that it is read once and
// held once. The file is opened without waiting and its kind checked before anything is read:
// a pipe or device in the profile's place fails at once instead of waiting for a writer.
ReadResult ReadWhole(const std::string& path, std::string* text, struct stat* st) {
    text->clear();
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
        ::close(fd);
        return ReadResult::Failed;
    }
    ReadResult result = ReadResult::Ok;
    // One byte more than the file's length, so that the end is seen without growing the text
    // unless the file grew meanwhile.
    size_t filled = 0;
    text->resize(static_cast<size_t>(st->st_size) + 1);
    for (;;) {
        if (filled == text->size()) text->resize(text->size() * 2);
        const ssize_t n = ::read(fd, text->data() + filled, text->size() - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) result = ReadResult::Failed;
        if (n <= 0) break;
        filled += static_cast<size_t>(n);
    }
    ::close(fd);
    text->resize(result == ReadResult::Ok ? filled : 0);
    return result;
}

// The profile's text; a file that is missing or cannot be read reads as empty.
std::string Load(LPCSTR file) {
    std::string text;
    struct stat st {};
    if (ReadWhole(ResolvePath(file), &text, &st) != ReadResult::Ok) text.clear();
    return text;
}

// ---- changes -------------------------------------------------------------------------------

// The text without the lines `drop` picks, each kept line byte for byte.
template <class Drop>
std::string Without(std::string_view text, std::string_view section, Drop drop) {
    std::string out;
    out.reserve(text.size());
    LineWalk walk(text, section);
    Line line;
    while (walk.Next(&line))
        if (!drop(line)) out.append(text.substr(line.begin, line.next - line.begin));
    return out;
}

std::string DeleteSection(std::string_view text, std::string_view section) {
    return Without(text, section, [](const Line& line) { return line.inSection; });
}

std::string DeleteKey(std::string_view text, std::string_view section, std::string_view key) {
    return Without(text, section, [key](const Line& line) {
        return line.inSection && line.kind == Line::Entry && SameName(line.name, key);
    });
}

std::string SetValue(std::string_view text, std::string_view section, std::string_view key,
                     std::string_view value) {
    // The changed text is made in one piece of its final size: a large file is held twice, not
    // three or four times while a growing copy moves.
    std::string out;
    out.reserve(text.size() + section.size() + key.size() + value.size() + 16);
    if (const std::optional<Line> line = FindEntry(text, section, key)) {
        out.append(text.substr(0, line->begin));
        out.append(line->name).append("=").append(value);
        out.append(text.substr(line->end));
        return out;
    }
    const std::string added = std::string(key) + "=" + std::string(value) + kLineEnd;
    // After the last entry of the first section of that name, or after its header when it has
    // none.
    LineWalk walk(text, section);
    Line line;
    std::optional<Line> after;
    while (walk.Next(&line)) {
        if (!line.inSection) {
            if (after) break;
            continue;
        }
        if (line.kind == Line::Header || line.kind == Line::Entry) after = line;
    }
    if (after) {
        out.append(text.substr(0, after->next));
        if (after->next == after->end) out += kLineEnd; // the last line had no line end
        return out.append(added).append(text.substr(after->next));
    }
    out.append(text);
    if (!out.empty() && out.back() != '\n') out += kLineEnd;
    return out.append("[").append(section).append("]").append(kLineEnd).append(added);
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

// Names in the order first met, each once however its letters are cased; the set of names met
// keeps a file of many sections or keys from being compared name by name.
class UniqueNames {
  public:
    void Add(std::string_view name) {
        if (name.empty()) return;
        std::string folded(name);
        for (char& c : folded)
            c = static_cast<char>(ToUpper1252(static_cast<unsigned char>(c)));
        if (seen_.insert(std::move(folded)).second) names_.emplace_back(name);
    }
    const std::vector<std::string>& Names() const { return names_; }

  private:
    std::vector<std::string> names_;
    std::unordered_set<std::string> seen_;
};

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

namespace platform {

std::string ReadProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPCSTR file) {
    if (section && key) {
        std::string text = Load(file);
        if (const std::optional<Line> line = FindEntry(text, Trim(section), Trim(key))) {
            // The value is cut out of the file's text in place, so that a value as long as the
            // file is not held twice.
            const std::string_view value = WithoutQuotes(line->value);
            if (value.empty()) return std::string(); // a key without '=' has no value at all
            const size_t begin = static_cast<size_t>(value.data() - text.data());
            const size_t length = value.size();
            text.resize(begin + length);
            text.erase(0, begin);
            return text;
        }
    }
    std::string_view fallback = defaultValue ? defaultValue : "";
    while (!fallback.empty() && (fallback.back() == ' ' || fallback.back() == '\t'))
        fallback.remove_suffix(1);
    return std::string(fallback);
}

} // namespace platform

using platform::Line;
using platform::LineWalk;

extern "C" {

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD size, LPCSTR file) {
    if (!buffer || size == 0) return 0;
    if (!section || !key) {
        const std::string text = platform::Load(file);
        // Without a section the names of the sections, without a key those of the section's keys.
        LineWalk walk(text, section ? platform::Trim(section) : std::string_view());
        platform::UniqueNames names;
        Line line;
        while (walk.Next(&line)) {
            if (!section ? line.kind == Line::Header : line.inSection && line.kind == Line::Entry)
                names.Add(line.name);
        }
        return platform::CopyList(names.Names(), buffer, size);
    }
    return platform::CopyString(platform::ReadProfileString(section, key, defaultValue, file),
                                buffer, size);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file) {
    const UINT fallback = static_cast<UINT>(defaultValue);
    if (!section || !key) return fallback;
    const std::string text = platform::Load(file);
    const std::optional<Line> line =
        platform::FindEntry(text, platform::Trim(section), platform::Trim(key));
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
    const std::string_view sectionName = platform::Trim(section);
    // The file is read, changed and written under its writers' lock, so that a key another
    // process writes meanwhile is not lost.
    const bool done = platform::UpdateFileContents(
        path, [&](const platform::CurrentFile& current, std::string* updated) {
            const std::string& text = current.contents;
            if (!key)
                *updated = platform::DeleteSection(text, sectionName);
            else if (!value)
                *updated = platform::DeleteKey(text, sectionName, platform::Trim(key));
            else
                *updated = platform::SetValue(text, sectionName, platform::Trim(key), value);
            if (*updated == text && (current.exists || updated->empty()))
                return platform::FileChange::Keep;
            // A file that nobody may write to is read-only, for its owner too.
            if (current.exists && (current.status.st_mode & 0222) == 0)
                return platform::FileChange::Refuse;
            return platform::FileChange::Write;
        });
    // A refused change is a file that may not be written.
    if (!done)
        SetLastError(errno == ECANCELED ? ERROR_ACCESS_DENIED
                                        : platform::ErrorFromErrno(errno, path.c_str()));
    return done ? TRUE : FALSE;
}

DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR file) {
    if (!buffer || size == 0) return 0;
    std::vector<std::string> lines;
    if (section) {
        const std::string text = platform::Load(file);
        LineWalk walk(text, platform::Trim(section));
        Line line;
        while (walk.Next(&line)) {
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
