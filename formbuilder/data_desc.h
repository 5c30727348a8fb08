// The run-time data description of one form: for each of its data controls, by name, the record
// source collected while the client's project ran. A plain record: all members 0 when made.
#pragma once

#include "platform/mfc/mfc.h"

class CDataSource;

struct SUITE_EXPORT CDataDesc {
    CDataDesc() = default;
    // Frees the form name and every data source.
    ~CDataDesc();
    CDataDesc(const CDataDesc&) = delete;
    CDataDesc& operator=(const CDataDesc&) = delete;

    // Copies the name (replacing an old one) and makes the data-source map; 1, 0 when out of
    // memory.
    int Init(const char* formName);
    // The data source of a data control, null when none.
    CDataSource* GetDataSource(const char* dataControlName) const;
    // A new data source initialised with the record source and filed under that text; null when
    // it cannot be made.
    CDataSource* AddDataSource(const char* recordSource);
    // Removes the entry without deleting the data source (its new owner has taken it); nonzero
    // when it was there.
    int RemoveDataSource(const char* dataControlName);

    int received = 0;         // data sources have been delivered for the form
    int prepared = 0;         // set to 0 when the form is prepared for a run
    int consumed = 0;         // the dialog has taken the data sources over
    char* formName = nullptr; // owned; the record's key in its reader
    DWORD formId = 0;         // the registered form by which the dialog finds the descriptor
    CMapStringToPtr* dataSources = nullptr; // data-control name -> owned CDataSource*
};
