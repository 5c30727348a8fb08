// A form's run-time data description.
#include "formbuilder/data_desc.h"

#include <cstring>
#include <new>

#include "formbuilder/data_source.h"

// Keeps a form's name and a map that owns its data sources. Init must succeed before
// AddDataSource, which needs the map; lookups before that find nothing. RemoveDataSource hands a
// source's ownership to the caller, while the destructor deletes whatever is still filed.
CDataDesc::~CDataDesc() {
    delete[] formName;
    if (dataSources) {
        for (POSITION pos = dataSources->GetStartPosition(); pos;) {
            CString name;
            void* source = nullptr;
            dataSources->GetNextAssoc(pos, name, source);
            delete static_cast<CDataSource*>(source);
        }
        delete dataSources;
    }
}

int CDataDesc::Init(const char* name) {
    if (!name) return 0;
    const size_t length = std::strlen(name);
    char* copy = new (std::nothrow) char[length + 1];
    if (!copy) return 0;
    std::memcpy(copy, name, length + 1);
    if (!dataSources) {
        dataSources = new (std::nothrow) CMapStringToPtr(10);
        if (!dataSources) {
            delete[] copy;
            return 0;
        }
    }
    // The old name is freed only after both allocations have succeeded, so a failed call leaves
    // the record as it was. Data sources already filed survive a second Init.
    delete[] formName;
    formName = copy;
    return 1;
}

CDataSource* CDataDesc::GetDataSource(const char* dataControlName) const {
    void* source = nullptr;
    if (!dataSources || !dataControlName || !dataSources->Lookup(dataControlName, source))
        return nullptr;
    return static_cast<CDataSource*>(source);
}

CDataSource* CDataDesc::AddDataSource(const char* recordSource) {
    if (!dataSources || !recordSource) return nullptr;
    auto* source = new (std::nothrow) CDataSource;
    if (!source || !source->Init(recordSource)) {
        delete source;
        return nullptr;
    }
    try {
        void* old = nullptr;
        if (dataSources->Lookup(recordSource, old)) delete static_cast<CDataSource*>(old);
        dataSources->SetAt(recordSource, source);
    } catch (const std::bad_alloc&) {
        // If SetAt throws, the old source may already be deleted; dropping the key keeps a freed
        // pointer out of the map.
        dataSources->RemoveKey(recordSource);
        delete source;
        return nullptr;
    }
    return source;
}

int CDataDesc::RemoveDataSource(const char* dataControlName) {
    if (!dataSources || !dataControlName) return 0;
    return dataSources->RemoveKey(dataControlName) ? 1 : 0;
}
