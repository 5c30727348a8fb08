// CReport and the report image: compressing a tree into its image and expanding it again.
#include "reportdefs/report.h"

#include <cstring>
#include <utility>
#include <vector>

#include "platform/mfc/archive.h"
#include "platform/mfc/memfile.h"
#include "platform/win/crtheap.h"
#include "platform/win/msgbox.h"
#include "reportdefs/report_classes.h"

namespace {

// Records nest one level per group; real trees are a few levels deep, so a deeper image is
// damaged (and the limit keeps reading within the stack).
constexpr int kMaxNesting = 64;

bool ValidKind(DWORD kind) {
    return kind >= ROK_COLUMN && kind <= ROK_UDP_COLUMN;
}

bool IsGroupKind(DWORD kind) {
    return kind == ROK_SUBREPORT || kind == ROK_GROUP || kind == ROK_SETTINGS;
}

bool SkipRecords(CArchive& ar, int revision, int depth) {
    if (depth > kMaxNesting) return false;
    for (;;) {
        DWORD kind = 0, id = 0, instance = 0;
        ar >> kind;
        if (kind == 0) return true;
        if (!ValidKind(kind)) return false;
        if (kind == ROK_UDP_COLUMN) {
            CString label;
            ar >> label;
        } else if (IsGroupKind(kind)) {
            ar >> id;
            if (revision >= 3) ar >> instance;
            if (!SkipRecords(ar, revision, depth + 1)) return false;
        } else {
            ar >> id >> instance;
            if (kind == ROK_FLAG) {
                WORD state = 0;
                ar >> state;
            }
        }
    }
}

bool SameKey(COption* child, DWORD kind, DWORD id, DWORD instance, bool withInstance) {
    return static_cast<DWORD>(child->GetKind()) == kind &&
           static_cast<DWORD>(child->GetId()) == id &&
           (!withInstance || static_cast<DWORD>(child->GetInstanceId()) == instance);
}

// Siblings may share a key (kind, id, instance): "UDP" and "Column UDP" do. The n-th record of
// a key belongs to the n-th child with that key, so each keeps its own selections.
class KeyCounts {
  public:
    COption* Find(COption* option, DWORD kind, DWORD id, DWORD instance, bool withInstance) {
        const Key key{kind, id, withInstance ? instance : 0, withInstance};
        int n = 0;
        for (auto& [seen, count] : counts_)
            if (seen == key) n = count++;
        if (n == 0) counts_.push_back({key, 1});
        for (COption* child = option->GetFirstChild(); child; child = child->GetNext())
            if (SameKey(child, kind, id, instance, withInstance) && n-- == 0) return child;
        return nullptr;
    }

  private:
    struct Key {
        DWORD kind, id, instance;
        bool withInstance;
        bool operator==(const Key& o) const {
            return kind == o.kind && id == o.id && instance == o.instance &&
                   withInstance == o.withInstance;
        }
    };
    std::vector<std::pair<Key, int>> counts_;
};

bool ReadLevel(CArchive& ar, COption* option, int revision, int depth) {
    if (depth > kMaxNesting) return false;
    KeyCounts keys;
    for (;;) {
        DWORD kind = 0;
        ar >> kind;
        if (kind == 0) return true;
        if (!ValidKind(kind)) return false;
        if (IsGroupKind(kind)) {
            DWORD id = 0, instance = 0;
            ar >> id;
            if (revision >= 3) ar >> instance;
            COption* group = keys.Find(option, kind, id, instance, revision >= 3);
            if (!(group ? ReadLevel(ar, group, revision, depth + 1)
                        : SkipRecords(ar, revision, depth + 1)))
                return false;
        } else if (kind == ROK_UDP_COLUMN) {
            CString label;
            ar >> label;
            for (COption* child = option->GetFirstChild(); child; child = child->GetNext()) {
                if (child->GetKind() == ROK_UDP_COLUMN && label == child->GetLabel()) {
                    child->SetSelected(1);
                    UpdateParents(child);
                }
            }
        } else {
            DWORD id = 0, instance = 0;
            WORD state = 0;
            ar >> id >> instance;
            if (kind == ROK_FLAG) ar >> state;
            COption* child = keys.Find(option, kind, id, instance, true);
            if (!child) continue;
            if (kind == ROK_COLUMN) {
                child->SetSelected(1);
                UpdateParents(child);
            } else if (kind == ROK_FLAG) {
                child->SetSelected(state == 1);
            } else {
                child->SetSelected(1);
                DeselectSiblings(child);
            }
        }
    }
}

void ShowCorrupted() {
    MessageBoxA(nullptr, "Report def corrupted.\nRe-initializing report.", "Kadmo Reports",
                MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

bool ReadOptionRecords(CArchive& ar, COption* option, int revision) {
    return ReadLevel(ar, option, revision, 0);
}

bool IsGroup(REPORT_OPTION_KIND kind) {
    return kind == ROK_SUBREPORT || kind == ROK_GROUP || kind == ROK_SETTINGS;
}

// An unselected group that shares its key with a later selected sibling keeps that sibling's
// place among the records of the key: it is written as an empty group.
bool HoldsPlaceOfLaterSibling(COption* child) {
    for (COption* later = child->GetNext(); later; later = later->GetNext())
        if (later->IsSelected() &&
            SameKey(later, static_cast<DWORD>(child->GetKind()), static_cast<DWORD>(child->GetId()),
                    static_cast<DWORD>(child->GetInstanceId()), true))
            return true;
    return false;
}

void WriteOptionRecords(CArchive& ar, COption* option) {
    for (COption* child = option ? option->GetFirstChild() : nullptr; child;
         child = child->GetNext()) {
        const REPORT_OPTION_KIND kind = child->GetKind();
        if (!child->IsSelected() && IsGroup(kind) && HoldsPlaceOfLaterSibling(child)) {
            ar << static_cast<DWORD>(kind) << static_cast<DWORD>(child->GetId())
               << static_cast<DWORD>(child->GetInstanceId()) << static_cast<DWORD>(0);
            continue;
        }
        if (!child->IsSelected() && kind != ROK_FLAG) continue;
        ar << static_cast<DWORD>(kind);
        switch (kind) {
        case ROK_UDP_COLUMN:
            ar << CString(child->GetLabel());
            break;
        case ROK_SUBREPORT:
        case ROK_GROUP:
        case ROK_SETTINGS:
            ar << static_cast<DWORD>(child->GetId()) << static_cast<DWORD>(child->GetInstanceId());
            WriteOptionRecords(ar, child);
            continue; // the nested records end with their own DWORD 0
        default:
            ar << static_cast<DWORD>(child->GetId()) << static_cast<DWORD>(child->GetInstanceId());
            if (kind == ROK_FLAG) ar << static_cast<WORD>(child->IsSelected() ? 1 : 0);
            break;
        }
    }
    ar << static_cast<DWORD>(0);
}

CReport::CReport(REPORT_OPTION_CLASS_TYPE classType) : m_bModified(1), m_nClass(classType) {
    m_pOptions = CreateDefaultOptions(classType);
}

CReport::CReport(const CReport& source) {
    CopyFrom(source);
}

CReport::CReport(unsigned char* image, int length, REPORT_OPTION_CLASS_TYPE classType, int revision)
    : m_bModified(0), m_bCompressed(1), m_pImage(image), m_nLength(length),
      m_nRevision(static_cast<uint32_t>(revision)), m_nClass(classType) {
    if (m_nLength <= 0) {
        crt_free(m_pImage);
        m_pImage = nullptr;
        m_nLength = 0;
    }
}

CReport::CReport(const CReport& source, REPORT_OPTION_CLASS_TYPE classType)
    : m_strDef(source.m_strDef), m_strNote(source.m_strNote), m_bModified(1), m_nClass(classType) {
    m_pOptions = CreateDefaultOptions(classType);
}

CReport::~CReport() {
    Release();
}

CReport& CReport::operator=(const CReport& source) {
    if (this != &source) {
        Release();
        CopyFrom(source);
    }
    return *this;
}

void CReport::Release() {
    if (m_nLength != 0) crt_free(m_pImage);
    m_pImage = nullptr;
    m_nLength = 0;
    delete m_pOptions;
    m_pOptions = nullptr;
}

void CReport::CopyFrom(const CReport& source) {
    m_strDef = source.m_strDef;
    m_strNote = source.m_strNote;
    m_nClass = source.m_nClass;
    m_bModified = source.m_bModified;
    m_nRevision = source.m_nRevision;
    m_nLength = source.m_nLength;
    m_pImage = nullptr;
    m_pOptions = nullptr;
    if (source.m_nLength != 0) {
        m_pImage = static_cast<unsigned char*>(crt_malloc(static_cast<size_t>(source.m_nLength)));
        std::memcpy(m_pImage, source.m_pImage, static_cast<size_t>(source.m_nLength));
        m_bCompressed = 1;
        // The copy's form is the image alone: a tree the source held is not taken along, as
        // its selections may be newer than the image only when the source is expanded.
        if (!source.m_bCompressed && source.m_pOptions) {
            crt_free(m_pImage);
            m_pImage = nullptr;
            m_nLength = 0;
        } else {
            return;
        }
    }
    m_bCompressed = 0;
    if (source.m_pOptions) {
        m_pOptions = CreateDefaultOptions(m_nClass);
        if (m_pOptions) CopySelections(m_pOptions, source.m_pOptions);
    }
}

COptionTree* CReport::GetOptions() {
    if (!m_bCompressed) return m_pOptions;
    // A class that has no tree: nothing to expand into, and nothing to reset to.
    if (!IsReportClass(m_nClass)) return nullptr;
    COptionTree* tree = nullptr;
    bool ok = false;
    try {
        CMemFile file(m_pImage, static_cast<UINT>(m_nLength));
        CArchive ar(&file, CArchive::load, 4096);
        DWORD word = 0;
        if (m_nRevision >= 3) ar >> word;
        DWORD classType = 0;
        ar >> classType;
        if (IsReportClass(static_cast<int>(classType))) {
            m_nClass = static_cast<REPORT_OPTION_CLASS_TYPE>(classType);
            tree = CreateDefaultOptions(m_nClass);
            ok = tree && ReadOptionRecords(ar, tree, static_cast<int>(m_nRevision));
        }
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        ok = false;
    }
    if (ok) {
        m_pOptions = tree;
        m_bCompressed = 0;
        return m_pOptions;
    }
    delete tree;
    ShowCorrupted();
    // Back to the class's default selections, stored as a fresh image and expanded again.
    delete m_pOptions;
    m_pOptions = CreateDefaultOptions(m_nClass);
    m_bCompressed = 0;
    Compress();
    return GetOptions();
}

void CReport::Compress() {
    if (m_bCompressed) {
        delete m_pOptions;
        m_pOptions = nullptr;
        return;
    }
    if (m_nLength != 0) crt_free(m_pImage);
    m_pImage = nullptr;
    m_nLength = 0;
    m_nRevision = 3;
    CMemFile file(128);
    {
        CArchive ar(&file, CArchive::store, 4096);
        ar << static_cast<DWORD>(m_nRevision) << static_cast<DWORD>(m_nClass);
        WriteOptionRecords(ar, m_pOptions);
        ar.Close();
    }
    m_nLength = static_cast<int32_t>(file.GetLength());
    m_pImage = file.Detach();
    delete m_pOptions;
    m_pOptions = nullptr;
    m_bCompressed = 1;
}

unsigned char* CReport::GetArchive(long& length) {
    if (!m_bCompressed) Compress();
    length = m_nLength;
    return m_pImage;
}
