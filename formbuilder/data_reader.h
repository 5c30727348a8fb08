// The reader of run-time data descriptions, one per registered client: maps form names to the
// data descriptions that reverse engineering collects while the client's project runs. Made by
// RegisterClient and destroyed by UnRegisterClient.
#pragma once

#include "platform/mfc/mfc.h"

class CClntDesc;
class CFormDesc;
struct CDataDesc;

class SUITE_EXPORT CDataReader {
  public:
    CDataReader() = default;
    // Destroys every data description and the map.
    ~CDataReader();
    CDataReader(const CDataReader&) = delete;
    CDataReader& operator=(const CDataReader&) = delete;

    // Binds the reader to the client registered for the current process, makes the form map and
    // keeps the version: 1, 0 when no client is registered for this process or memory fails.
    int Init(unsigned short version);
    // A new empty description filed under the form's name, replacing (and destroying) one of that
    // name: 1, 0 when out of memory or the form has no name.
    int AddForm(CFormDesc* form);
    // Destroys the description filed under that description's form name: 1.
    int RemoveForm(CDataDesc* desc);
    // The description of a form name or of a registered form id; null when none.
    CDataDesc* FindForm(const char* formName) const;
    CDataDesc* FindFormById(DWORD formId) const;
    // A moveable, zero-filled global block with one CDataDesc* for every description whose data
    // was received (and, with skipConsumed nonzero, not yet consumed), in map order; *count is
    // the number stored. The caller frees the block. 1, 0 when the block cannot be had (the
    // handle is then null and the count 0).
    int GetDataObjs(HGLOBAL* block, int* count, int skipConsumed) const;
    // Runs the client's project: 1.
    int RunProject();

    unsigned short GetVersion() const { return m_nVersion; }
    CClntDesc* GetClient() const { return m_pClient; }

    WORD preparedCount = 0; // forms prepared for a run
    WORD secondCount = 0;   // set to 0 after the forms are prepared
    int runPending = 0;     // a run was started and its results are not yet consumed

  private:
    unsigned short m_nVersion = 0;
    CMapStringToPtr* m_pForms = nullptr; // form name -> owned CDataDesc*
    CClntDesc* m_pClient = nullptr;
};
