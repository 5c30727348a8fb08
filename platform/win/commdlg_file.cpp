// The open and save dialogs (GetOpenFileName, GetSaveFileName), in the classic layout: the file
// name field (edt1) over the list of the folder's files that match the current pattern (lst1),
// the folder (stc1) over the list of folders (lst2: the folder's path from the root, then its
// subfolders), the file types (cmb1), the drives (cmb2: the one root), OK, Cancel, Help
// (pshHelp) and Read only (chx1).
//
// OK with a pattern in the name field (* or ?) lists the matching files; with a folder, goes
// there; with a file name, checks it as the flags ask (OFN_PATHMUSTEXIST, OFN_FILEMUSTEXIST,
// OFN_CREATEPROMPT, OFN_NOREADONLYRETURN, for saving OFN_OVERWRITEPROMPT), asking or telling the
// user in message boxes, appends the default extension to a name without one, fills the record
// and, unless the hook refuses (FILEOKSTRING), closes. A double click on a file is OK; on a
// folder line it goes to that folder. Costs: each listing reads the folder once.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <sys/stat.h>

#include "platform/win/codepage.h"
#include "platform/win/commdlg_internal.h"
#include "platform/win/nls.h"

namespace fs = std::filesystem;

namespace platform::cdlg {
namespace {

struct Filter {
    std::string description;
    std::string patterns; // separated by ';'
};

struct FileDialog : DialogBase {
    OPENFILENAMEA* ofn = nullptr;
    bool save = false;
    bool customTemplate = false;
    std::vector<Filter> filters;
    size_t filterIndex = 0;
    std::string folder;               // absolute, without a trailing separator (but "/")
    std::string pattern;              // what the file list shows
    std::vector<std::string> folders; // the folder list's targets, by item data
    UINT fileOk = 0, selChanged = 0, help = 0;
};

bool HasWildcard(const std::string& s) {
    return s.find_first_of("*?") != std::string::npos;
}

bool SameChar(char a, char b) {
    return ToLower1252(static_cast<unsigned char>(a)) == ToLower1252(static_cast<unsigned char>(b));
}

// Windows wildcards without regard to case: * any run, ? one character. Greedy with one point
// to return to, so a pattern costs at most its length times the name's.
bool Matches(const std::string& pattern, const std::string& name) {
    size_t p = 0, s = 0, star = std::string::npos, resume = 0;
    while (s < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = s;
        } else if (p < pattern.size() && (pattern[p] == '?' || SameChar(pattern[p], name[s]))) {
            ++p;
            ++s;
        } else if (star != std::string::npos) {
            p = star + 1;
            s = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// A pattern ending in ".*" also takes names without an extension ("*.*" takes every name).
bool MatchesPattern(const std::string& pattern, const std::string& name) {
    if (Matches(pattern, name)) return true;
    return pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
           name.find('.') == std::string::npos &&
           Matches(pattern.substr(0, pattern.size() - 2), name);
}

bool MatchesAny(const std::string& patterns, const std::string& name) {
    size_t start = 0;
    for (;;) {
        const size_t end = patterns.find(';', start);
        std::string one = patterns.substr(start, end == std::string::npos ? end : end - start);
        while (!one.empty() && one.front() == ' ')
            one.erase(0, 1);
        while (!one.empty() && one.back() == ' ')
            one.pop_back();
        if (!one.empty() && MatchesPattern(one, name)) return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

std::string Normal(const fs::path& p) {
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s.empty() ? std::string("/") : s;
}

bool IsFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The file's read-only attribute: nobody may write it, whoever asks.
bool IsReadOnly(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH));
}

std::string Resolve(const FileDialog& d, const std::string& text) {
    return Normal(text.front() == '/' ? fs::path(text) : fs::path(d.folder) / text);
}

// A text of the caller's, read no further than `size` characters.
std::string Bounded(LPCSTR text, size_t size) {
    if (!text) return {};
    size_t n = 0;
    while (n < size && text[n])
        ++n;
    return std::string(text, n);
}

void ListFiles(HWND dialog, FileDialog& d) {
    const HWND files = GetDlgItem(dialog, lst1);
    if (files) SendMessageA(files, LB_RESETCONTENT, 0, 0);
    const HWND folders = GetDlgItem(dialog, lst2);
    if (folders) SendMessageA(folders, LB_RESETCONTENT, 0, 0);
    d.folders.clear();
    SetDlgItemTextA(dialog, stc1, d.folder.c_str());

    std::vector<std::string> names, subfolders;
    std::error_code ec;
    for (fs::directory_iterator it(d.folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.') continue;
        std::error_code kind;
        if (it->is_directory(kind))
            subfolders.push_back(name);
        else if (it->is_regular_file(kind) && MatchesAny(d.pattern, name))
            names.push_back(name);
    }
    if (files)
        for (const std::string& name : names)
            SendMessageA(files, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    if (!folders) return;
    // The path from the root, one line per folder, each indented by its depth; then the
    // subfolders one step deeper, in name order.
    auto add = [&](const std::string& text, int depth, const std::string& target) {
        const std::string line = std::string(static_cast<size_t>(2 * depth), ' ') + text;
        const LRESULT at =
            SendMessageA(folders, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        if (at >= 0)
            SendMessageA(folders, LB_SETITEMDATA, static_cast<WPARAM>(at),
                         static_cast<LPARAM>(d.folders.size()));
        d.folders.push_back(target);
    };
    fs::path walked("/");
    add("/", 0, "/");
    int depth = 0;
    for (const fs::path& part : fs::path(d.folder).relative_path()) {
        walked /= part;
        add(part.string(), ++depth, walked.string());
    }
    std::sort(subfolders.begin(), subfolders.end(), [](const std::string& a, const std::string& b) {
        return lstrcmpiA(a.c_str(), b.c_str()) < 0;
    });
    for (const std::string& name : subfolders)
        add(name, depth + 1, Normal(fs::path(d.folder) / name));
    SendMessageA(folders, LB_SETCURSEL, static_cast<WPARAM>(depth), 0);
}

void Init(HWND dialog, FileDialog& d) {
    OPENFILENAMEA& ofn = *d.ofn;
    if (ofn.lpstrTitle)
        SetWindowTextA(dialog, ofn.lpstrTitle);
    else if (!d.customTemplate)
        SetWindowTextA(dialog, d.save ? "Save As" : "Open");

    for (LPCSTR p = ofn.lpstrFilter; p && *p;) {
        Filter f;
        f.description = p;
        p += f.description.size() + 1;
        f.patterns = p;
        p += f.patterns.size() + 1;
        d.filters.push_back(f);
    }
    if (d.filters.empty()) d.filters.push_back({"", "*.*"});
    d.filterIndex =
        ofn.nFilterIndex >= 1 && ofn.nFilterIndex <= d.filters.size() ? ofn.nFilterIndex - 1 : 0;
    d.pattern = d.filters[d.filterIndex].patterns;

    std::string name = Bounded(ofn.lpstrFile, ofn.nMaxFile);
    std::error_code ec;
    d.folder = Normal(fs::current_path(ec));
    if (ofn.lpstrInitialDir && *ofn.lpstrInitialDir && IsFolder(ofn.lpstrInitialDir))
        d.folder = Normal(fs::absolute(ofn.lpstrInitialDir, ec));
    if (const size_t slash = name.rfind('/'); slash != std::string::npos) {
        const std::string where = Resolve(d, slash == 0 ? "/" : name.substr(0, slash));
        if (IsFolder(where)) d.folder = where;
        name.erase(0, slash + 1);
    }
    if (HasWildcard(name)) d.pattern = name;

    if (const HWND types = GetDlgItem(dialog, cmb1)) {
        for (const Filter& f : d.filters)
            SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.description.c_str()));
        SendMessageA(types, CB_SETCURSEL, d.filterIndex, 0);
    }
    if (const HWND drives = GetDlgItem(dialog, cmb2)) {
        SendMessageA(drives, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("/"));
        SendMessageA(drives, CB_SETCURSEL, 0, 0);
    }
    SetDlgItemTextA(dialog, edt1, name.empty() ? d.pattern.c_str() : name.c_str());
    SendDlgItemMessageA(dialog, edt1, EM_SETSEL, 0, -1);
    CheckDlgButton(dialog, chx1, (ofn.Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
    if (ofn.Flags & OFN_HIDEREADONLY) HideItem(dialog, chx1);
    if (!(ofn.Flags & OFN_SHOWHELP)) HideItem(dialog, pshHelp);
    ListFiles(dialog, d);
}

// Fills the record with the chosen path; false (and the dialog ends) when it does not fit.
bool Fill(HWND dialog, FileDialog& d, const std::string& path) {
    OPENFILENAMEA& ofn = *d.ofn;
    if (!ofn.lpstrFile || path.size() + 1 > ofn.nMaxFile) {
        // The size the path needs, in the buffer's first two bytes.
        if (ofn.lpstrFile && ofn.nMaxFile >= 2) {
            const size_t need = std::min<size_t>(path.size() + 1, 0xFFFF);
            ofn.lpstrFile[0] = static_cast<char>(need & 0xFF);
            ofn.lpstrFile[1] = static_cast<char>(need >> 8);
        }
        SetError(FNERR_BUFFERTOOSMALL);
        EndDialog(dialog, FALSE);
        return false;
    }
    CopyBounded(ofn.lpstrFile, ofn.nMaxFile, path);
    const size_t nameAt = path.rfind('/') + 1;
    const std::string name = path.substr(nameAt);
    const size_t dot = name.rfind('.');
    ofn.nFileOffset = static_cast<WORD>(std::min<size_t>(nameAt, 0xFFFF));
    ofn.nFileExtension = dot == std::string::npos
                             ? 0
                             : static_cast<WORD>(std::min<size_t>(nameAt + dot + 1, 0xFFFF));
    CopyBounded(ofn.lpstrFileTitle, ofn.nMaxFileTitle, name);
    ofn.nFilterIndex = static_cast<DWORD>(d.filterIndex + 1);
    const HWND readOnly = GetDlgItem(dialog, chx1);
    if (readOnly && IsWindowVisible(readOnly)) {
        if (IsDlgButtonChecked(dialog, chx1) == BST_CHECKED)
            ofn.Flags |= OFN_READONLY;
        else
            ofn.Flags &= ~static_cast<DWORD>(OFN_READONLY);
    }
    ofn.Flags &= ~static_cast<DWORD>(OFN_EXTENSIONDIFFERENT);
    if (ofn.lpstrDefExt && *ofn.lpstrDefExt &&
        (dot == std::string::npos || !SameText(name.substr(dot + 1), ofn.lpstrDefExt)))
        ofn.Flags |= OFN_EXTENSIONDIFFERENT;
    return true;
}

void Accept(HWND dialog, FileDialog& d) {
    OPENFILENAMEA& ofn = *d.ofn;
    std::string text = ItemText(dialog, edt1);
    while (!text.empty() && text.front() == ' ')
        text.erase(0, 1);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (text.empty()) return;

    if (HasWildcard(text)) {
        const size_t slash = text.rfind('/');
        if (slash != std::string::npos) {
            const std::string where = Resolve(d, slash == 0 ? "/" : text.substr(0, slash));
            if (!IsFolder(where)) {
                Ask(dialog, text + "\nPath does not exist.\nCheck the path and try again.",
                    MB_OK | MB_ICONEXCLAMATION);
                return;
            }
            d.folder = where;
            text.erase(0, slash + 1);
            SetDlgItemTextA(dialog, edt1, text.c_str());
        }
        d.pattern = text;
        ListFiles(dialog, d);
        return;
    }
    std::string path = Resolve(d, text);
    if (IsFolder(path)) {
        d.folder = path;
        SetDlgItemTextA(dialog, edt1, d.pattern.c_str());
        ListFiles(dialog, d);
        return;
    }
    const size_t nameAt = path.rfind('/') + 1;
    if (nameAt >= path.size()) return;
    if (path.find('.', nameAt) == std::string::npos && ofn.lpstrDefExt && *ofn.lpstrDefExt)
        path.append(".").append(ofn.lpstrDefExt);
    const std::string parent = nameAt > 1 ? path.substr(0, nameAt - 1) : std::string("/");

    const DWORD flags = ofn.Flags;
    if (!(flags & OFN_NOVALIDATE)) {
        if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !IsFolder(parent)) {
            Ask(dialog, path + "\nPath does not exist.\nCheck the path and try again.",
                MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        const bool exists = IsFile(path);
        if ((flags & OFN_FILEMUSTEXIST) && !exists) {
            Ask(dialog, path + "\nFile not found.\nPlease verify the correct file name was given.",
                MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        if ((flags & OFN_CREATEPROMPT) && !exists &&
            Ask(dialog, path + "\nThis file does not exist.\nCreate the file?",
                MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        if ((flags & OFN_NOREADONLYRETURN) && exists && IsReadOnly(path)) {
            Ask(dialog,
                path + "\nThis file exists with Read Only attributes.\nPlease use a different "
                       "file name.",
                MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        if (d.save && (flags & OFN_OVERWRITEPROMPT) && exists &&
            Ask(dialog, path + " already exists.\nDo you want to replace it?",
                MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return;
    }
    if (!Fill(dialog, d, path)) return;
    if (HookRefuses(dialog, d.fileOk)) return;
    EndDialog(dialog, TRUE);
}

INT_PTR CALLBACK FileProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* d = reinterpret_cast<FileDialog*>(lParam);
        Attach(dialog, d);
        Init(dialog, *d);
        return BeginDialog(dialog, d, wParam);
    }
    FileDialog* d = StateOf<FileDialog>(dialog);
    if (!d) return FALSE;
    if (HookTakes(dialog, message, wParam, lParam)) return TRUE;
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == IDOK) {
            Accept(dialog, *d);
        } else if (id == IDCANCEL) {
            EndDialog(dialog, FALSE);
        } else if (id == pshHelp) {
            if (d->ofn->hwndOwner)
                SendMessageA(d->ofn->hwndOwner, d->help, reinterpret_cast<WPARAM>(dialog),
                             d->record);
        } else if (id == lst1 && code == LBN_SELCHANGE) {
            const LRESULT at = SendDlgItemMessageA(dialog, lst1, LB_GETCURSEL, 0, 0);
            if (at >= 0) {
                const LRESULT length = SendDlgItemMessageA(dialog, lst1, LB_GETTEXTLEN, at, 0);
                std::string name(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, '\0');
                SendDlgItemMessageA(dialog, lst1, LB_GETTEXT, at,
                                    reinterpret_cast<LPARAM>(name.data()));
                name.resize(std::strlen(name.c_str()));
                SetDlgItemTextA(dialog, edt1, name.c_str());
            }
            if (d->hook) d->hook(dialog, d->selChanged, lst1, MAKELPARAM(at, CD_LBSELCHANGE));
        } else if (id == lst1 && code == LBN_DBLCLK) {
            Accept(dialog, *d);
        } else if (id == lst2 && code == LBN_DBLCLK) {
            const LRESULT at = SendDlgItemMessageA(dialog, lst2, LB_GETCURSEL, 0, 0);
            const LRESULT index =
                at >= 0 ? SendDlgItemMessageA(dialog, lst2, LB_GETITEMDATA, at, 0) : -1;
            if (index >= 0 && static_cast<size_t>(index) < d->folders.size()) {
                d->folder = d->folders[static_cast<size_t>(index)];
                ListFiles(dialog, *d);
            }
        } else if (id == cmb1 && code == CBN_SELCHANGE) {
            const LRESULT at = SendDlgItemMessageA(dialog, cmb1, CB_GETCURSEL, 0, 0);
            if (at >= 0 && static_cast<size_t>(at) < d->filters.size()) {
                d->filterIndex = static_cast<size_t>(at);
                d->pattern = d->filters[d->filterIndex].patterns;
                const std::string typed = ItemText(dialog, edt1);
                if (typed.empty() || HasWildcard(typed))
                    SetDlgItemTextA(dialog, edt1, d->pattern.c_str());
                ListFiles(dialog, *d);
            }
        } else if (id == cmb2 && code == CBN_SELCHANGE) {
            d->folder.assign(1, '/');
            ListFiles(dialog, *d);
        } else {
            return FALSE;
        }
        return TRUE;
    }
    case WM_DESTROY:
        EndState(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

TemplateBuilder StandardTemplate() {
    TemplateBuilder t(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 36, 24, 264, 134, "Open");
    using B = TemplateBuilder;
    const DWORD v = WS_VISIBLE;
    t.Add(B::kStatic, "File &name:", stc3, v | SS_LEFT, 6, 6, 90, 9);
    t.Add(B::kEdit, "", edt1, v | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 6, 16, 90, 12);
    t.Add(B::kListBox, "", lst1,
          v | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_SORT | LBS_NOTIFY | LBS_HASSTRINGS, 6, 32,
          90, 68);
    t.Add(B::kStatic, "&Folders:", -1, v | SS_LEFT, 110, 6, 92, 9);
    t.Add(B::kStatic, "", stc1, v | SS_LEFT | SS_NOPREFIX, 110, 18, 92, 9);
    t.Add(B::kListBox, "", lst2,
          v | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_HASSTRINGS, 110, 32, 92, 68);
    t.Add(B::kStatic, "List files of &type:", stc2, v | SS_LEFT, 6, 104, 90, 9);
    t.Add(B::kComboBox, "", cmb1, v | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 6, 114, 90, 60);
    t.Add(B::kStatic, "Dri&ves:", stc4, v | SS_LEFT, 110, 104, 92, 9);
    t.Add(B::kComboBox, "", cmb2, v | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 110, 114, 92, 60);
    t.Add(B::kButton, "OK", IDOK, v | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 208, 6, 50, 14);
    t.Add(B::kButton, "Cancel", IDCANCEL, v | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 208, 24, 50,
          14);
    t.Add(B::kButton, "&Help", pshHelp, v | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 208, 46, 50, 14);
    t.Add(B::kButton, "&Read only", chx1, v | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 208, 68, 50,
          12);
    return t;
}

BOOL RunFileDialog(OPENFILENAMEA* ofn, bool save) {
    if (!AcceptRecord(ofn, ofn && (ofn->Flags & OFN_ENABLEHOOK) && !ofn->lpfnHook)) return FALSE;
    FileDialog d;
    d.ofn = ofn;
    d.save = save;
    d.record = reinterpret_cast<LPARAM>(ofn);
    if (ofn->Flags & OFN_ENABLEHOOK) d.hook = ofn->lpfnHook;
    d.fileOk = RegisterWindowMessageA(FILEOKSTRINGA);
    d.selChanged = RegisterWindowMessageA(LBSELCHSTRINGA);
    d.help = RegisterWindowMessageA(HELPMSGSTRINGA);
    TemplateChoice choice;
    choice.custom = (ofn->Flags & (OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE)) != 0;
    choice.byHandle = (ofn->Flags & OFN_ENABLETEMPLATEHANDLE) != 0;
    choice.instance = ofn->hInstance;
    choice.name = ofn->lpTemplateName;
    choice.handle = static_cast<HGLOBAL>(ofn->hInstance);
    d.customTemplate = choice.custom;
    const INT_PTR result =
        cdlg::Run(ofn->hwndOwner, choice, StandardTemplate(), FILEOPENORD, FileProc, &d);
    return result == TRUE ? TRUE : FALSE;
}

} // namespace
} // namespace platform::cdlg

extern "C" {

BOOL GetOpenFileNameA(LPOPENFILENAMEA record) {
    return platform::cdlg::RunFileDialog(record, false);
}

BOOL GetSaveFileNameA(LPOPENFILENAMEA record) {
    return platform::cdlg::RunFileDialog(record, true);
}
}
