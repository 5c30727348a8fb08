// CReport: one saved report definition (its name is the key of the list that holds it): a
// definition text, a note, the report class and the user's selections, either as the option
// tree or as its image, a byte block that records only what is selected (and every flag).
//
// Image (little-endian): revision 3: DWORD 3, DWORD class, the records of the root's children,
// DWORD 0; revision 2: the same without the leading revision word and without instance ids in
// group records. A record: DWORD kind; kinds 1, 5: DWORD id, DWORD instance id; kind 4: DWORD
// id, DWORD instance id, WORD state; kind 7: the label as an archive string; kinds 2, 3, 6:
// DWORD id, (revision 3) DWORD instance id, then the records of the option's children and a
// DWORD 0. Records are written for selected options and for every flag. Siblings may share a
// key (kind, id, instance): the n-th record of a key is read into the n-th child with that key,
// and an unselected group before a selected sibling of its key is written as an empty group so
// that the sibling keeps its place.
//
// A report holds its image (compressed) while it sits in a list and its tree while the host
// edits or runs it: GetOptions expands, Compress and GetArchive compress. The report owns both
// and frees them; copies and assignments copy them (never share). Image blocks come from the C
// run-time heap (crt_malloc).
#pragma once

#include "platform/mfc/cstring.h"
#include "reportdefs/option.h"

class CArchive;

class REPORTDEFS_CLASS CReport {
  public:
    // A new report of the class with its default tree; modified.
    explicit CReport(REPORT_OPTION_CLASS_TYPE classType);
    CReport(const CReport& source);
    // Takes over the image block (from crt_malloc); compressed, not modified.
    CReport(unsigned char* image, int length, REPORT_OPTION_CLASS_TYPE classType, int revision);
    // A report of another class with the source's texts and the new class's default tree;
    // modified.
    CReport(const CReport& source, REPORT_OPTION_CLASS_TYPE classType);
    ~CReport();
    CReport& operator=(const CReport& source);

    int IsModified() const { return m_bModified; }
    void Modified() { m_bModified = 1; }
    unsigned long GetRev() const { return m_nRevision; }
    REPORT_OPTION_CLASS_TYPE GetClass() const { return m_nClass; }
    CString& GetDef() { return m_strDef; }
    CString& GetNote() { return m_strNote; }
    void SetDef(const CString& text) { m_strDef = text; }
    void SetNote(const CString& text) { m_strNote = text; }
    int IsCompressed() const { return m_bCompressed; }

    // The tree, expanding the image first when compressed. A damaged image is reported and
    // the report reset to its class's default selections. None for a class without a tree.
    COptionTree* GetOptions();
    // Stores the tree into a new revision-3 image and drops the tree.
    void Compress();
    // The image (compressing first); the report keeps it.
    unsigned char* GetArchive(long& length);

  private:
    void CopyFrom(const CReport& source);
    void Release();

    CString m_strDef;
    CString m_strNote;
    COptionTree* m_pOptions = nullptr;
    int m_bModified = 0;
    int m_bCompressed = 0;
    unsigned char* m_pImage = nullptr;
    int32_t m_nLength = 0;
    uint32_t m_nRevision = 3;
    REPORT_OPTION_CLASS_TYPE m_nClass = ROCT_NONE;
};

// Reads the records of one level into option (revision 1 and 2: group records without
// instance ids). False when the records do not fit; archive exceptions pass through.
REPORTDEFS_CLASS bool ReadOptionRecords(CArchive& ar, COption* option, int revision);
// Writes the records of the option's children and the ending DWORD 0.
REPORTDEFS_CLASS void WriteOptionRecords(CArchive& ar, COption* option);
