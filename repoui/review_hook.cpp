// The change-control review installed as the class factory's update callback.
#include "repoui/review_hook.h"

#include "objmodel/qvfactory.h"
#include "objmodel/qvobject.h"
#include "repoui/update_callback.h"

void QVInstallReviewCallback() {
    // The factory a host installed, or the library's own until it does.
    CQVClassFactory* factory =
        CQVObject::m_pClassFactory ? CQVObject::m_pClassFactory : QVDefaultClassFactory();
    if (factory && !factory->m_pfnUpdateCallback)
        factory->m_pfnUpdateCallback = QVCllbckUpdateCallback;
}
