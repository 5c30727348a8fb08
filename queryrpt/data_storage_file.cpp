// CDataStorageFile: work files.
#include "queryrpt/data_storage_file.h"

#include <initializer_list>

#include "queryrpt/work_memory.h"

IMPLEMENT_DYNAMIC(CDataStorageFile, CObject)

CDataStorageFile::~CDataStorageFile() {
    CloseWorkFiles();
}

bool CDataStorageFile::CreateWorkFiles(bool hasBlob, UINT headSize) {
    CloseWorkFiles();
    m_rowFile = new CBufferedFile;
    m_rowFile->SetBufferSize(headSize);
    m_rowFile->SetGrowLimit(WorkBufferLimit());
    if (!m_rowFile->OpenTemp()) {
        CloseWorkFiles();
        return false;
    }
    if (hasBlob) {
        m_blobFile = new CBufferedFile;
        m_blobFile->SetBufferSize(0);
        if (!m_blobFile->OpenTemp()) {
            CloseWorkFiles();
            return false;
        }
    }
    m_hasBlob = hasBlob;
    return true;
}

void CDataStorageFile::CloseWorkFiles() {
    for (CBufferedFile** file : {&m_rowFile, &m_blobFile}) {
        if (!*file) continue;
        try {
            (*file)->Close();
        } catch (CException* e) {
            e->Delete();
            (*file)->Abort();
        }
        delete *file;
        *file = nullptr;
    }
}
