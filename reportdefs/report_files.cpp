// Reading and writing report files, records and blocks.
#include "reportdefs/report_files.h"

#include <cerrno>
#include <memory>
#include <string>

#include "platform/mfc/archive.h"
#include "platform/mfc/memfile.h"
#include "platform/win/crtheap.h"
#include "platform/win/file_replace.h"
#include "platform/win/msgbox.h"
#include "reportdefs/report_classes.h"
#include "reportdefs/report_lists.h"

namespace {

constexpr WORD kVersion = 3;
constexpr DWORD kHighestClass = 47;
const char* kCaption = "Kadmo Reports";

void Show(const CString& text) {
    MessageBoxA(nullptr, text, kCaption, MB_OK | MB_ICONEXCLAMATION);
}

// Reads a record; archive errors pass through to the caller.
int ReadRecord(CArchive& ar, CReport*& out, int version) {
    out = nullptr;
    DWORD revision = 2;
    if (version > 2) ar >> revision;
    DWORD classType = 0;
    CString def, note;
    ar >> classType >> def >> note;
    if (version == 1) {
        if (classType > kHighestClass) return 0;
        // Held until the records are read: an archive error on the way must not lose it.
        auto report = std::make_unique<CReport>(static_cast<REPORT_OPTION_CLASS_TYPE>(classType));
        COptionTree* tree = report->GetOptions();
        if (!tree || !ReadOptionRecords(ar, tree, 1)) return 0;
        report->SetDef(def);
        report->SetNote(note);
        out = report.release();
        return 1;
    }
    DWORD length = 0;
    ar >> length;
    if (classType > kHighestClass) return 0;
    // The length must fit in what the archive still holds before anything is allocated.
    if (length > ar.GetBytesLeft() || length > 0x7FFFFFFFu) return 0;
    auto* block = static_cast<unsigned char*>(crt_malloc(length ? length : 1));
    if (!block) return 0;
    if (ar.Read(block, length) != length) {
        crt_free(block);
        return 0;
    }
    if (length == 0) {
        crt_free(block);
        block = nullptr;
    }
    auto* report =
        new CReport(block, static_cast<int>(length),
                    static_cast<REPORT_OPTION_CLASS_TYPE>(classType), static_cast<int>(revision));
    report->SetDef(def);
    report->SetNote(note);
    out = report;
    return 1;
}

} // namespace

int UnArchiveReport(CArchive& ar, CReport*& out, int version) {
    try {
        return ReadRecord(ar, out, version);
    } catch (CException* e) {
        e->Delete();
        Show("Unable to read report defs.");
        delete out;
        out = nullptr;
        return 0;
    }
}

void ArchiveReport(CArchive& ar, CReport* report) {
    long length = 0;
    unsigned char* image = report->GetArchive(length);
    ar << static_cast<DWORD>(report->GetRev()) << static_cast<DWORD>(report->GetClass())
       << report->GetDef() << report->GetNote() << static_cast<DWORD>(length);
    if (length > 0) ar.Write(image, static_cast<UINT>(length));
}

CMapStringToPtr* LoadReports(CString path) {
    auto* list = new CMapStringToPtr(10);
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) {
        Show("Unable to locate report file.");
        return list;
    }
    try {
        CArchive ar(&file, CArchive::load, 4096);
        WORD version = 0;
        ar >> version;
        if (version > kVersion) {
            CString text;
            text.Format("Report file version %u is newer than this program reads.", version);
            Show(text);
        } else {
            for (;;) {
                CString name;
                ar >> name;
                if (name.IsEmpty()) break;
                CReport* report = nullptr;
                if (!UnArchiveReport(ar, report, version)) {
                    Show("Report file is corrupted!");
                    DeleteReportList(list);
                    list = new CMapStringToPtr(10);
                    break;
                }
                void* old = nullptr;
                if (list->Lookup(name, old)) delete static_cast<CReport*>(old);
                report->Compress();
                (*list)[name] = report;
            }
        }
        ar.Close();
        file.Close();
    } catch (CException* e) {
        e->Delete();
        Show("Unable to read report defs.");
        DeleteReportList(list);
        list = new CMapStringToPtr(10);
    }
    return list;
}

int SaveReports(CString path, CMapStringToPtr* list) {
    CString message;
    message.Format("Unable to write to report file:\n%s\nPlease save to a different file.",
                   static_cast<LPCTSTR>(path));
    // The file is replaced whole (a link written through, its mode and ACL kept): a reader, or
    // a kill, finds the old list or the new one.
    const bool written = platform::ReplaceFileWith(static_cast<const char*>(path), [&](int fd) {
        try {
            CFile file(fd);
            CArchive ar(&file, CArchive::store, 4096);
            ar << kVersion;
            POSITION pos = list ? list->GetStartPosition() : nullptr;
            while (pos) {
                CString name;
                void* value = nullptr;
                list->GetNextAssoc(pos, name, value);
                ar << name;
                ArchiveReport(ar, static_cast<CReport*>(value));
            }
            ar << CString();
            ar.Close();
            return true;
        } catch (CException* e) {
            e->Delete();
            errno = EIO;
            return false;
        }
    });
    if (!written) {
        Show(message);
        return 0;
    }
    return 1;
}

void GetImageFromReport(CReport* report, unsigned char*& block, long& length) {
    block = nullptr;
    length = 0;
    CMemFile file(128);
    {
        CArchive ar(&file, CArchive::store, 4096);
        ar << kVersion;
        ArchiveReport(ar, report);
        ar.Close();
    }
    length = static_cast<long>(file.GetLength());
    block = file.Detach();
}

CReport* GetReportFromImage(unsigned char* block, unsigned length) {
    if (!block) return nullptr;
    CMemFile file(block, length);
    CReport* report = nullptr;
    try {
        CArchive ar(&file, CArchive::load, 4096);
        WORD version = 0;
        ar >> version;
        if (version > kVersion) return nullptr;
        if (!UnArchiveReport(ar, report, version)) report = nullptr;
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        Show("Unable to read report defs.");
        delete report;
        report = nullptr;
    }
    return report;
}
