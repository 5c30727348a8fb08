// The record source of one data control of a running form, as reverse engineering collects it:
// the field names and source tables of the record source, each filed by its index.
#pragma once

#include "platform/mfc/mfc.h"

class SUITE_EXPORT CDataSource {
  public:
    CDataSource() = default;
    // Frees the record source and every text.
    ~CDataSource();
    CDataSource(const CDataSource&) = delete;
    CDataSource& operator=(const CDataSource&) = delete;

    // Makes room for a record source of that length (left empty); 1, 0 when out of memory.
    int Init(const char* recordSource);
    // Store a copy of the text under the index, replacing a text stored there; 1, 0 when out of
    // memory.
    int AddFieldName(const char* text, unsigned short index);
    int AddSourceTable(const char* text, unsigned short index);
    // Both texts of the index: nonzero when both are there.
    int GetIndexedItems(unsigned short index, char** field, char** table) const;
    // The number of field names.
    unsigned short GetCount() const;

  private:
    char* m_pszRecordSource = nullptr;
    CMapWordToPtr m_fieldNames{10};   // index -> owned text
    CMapWordToPtr m_sourceTables{10}; // index -> owned text
};
