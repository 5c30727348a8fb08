// Host entry points of the repository manager and of the administrative set-up.
#pragma once

#include "platform/mfc/mfc.h"

// The repository manager with the given parent: the layout with tablespaces, index tablespace
// and role on a server with tablespaces (DBMS 174), the databases' layout otherwise. A nonzero
// set-up flag lets it only update existing repositories (no creation, no deletion).
extern "C" SUITE_EXPORT void QVCllbckDoRepositoryMgr(CWnd* parent, int setupMode);
// The administrative set-up of an installing host (nothing otherwise): the object-model library
// is put in installing mode; when repositories exist the user is asked first whether to update
// them; then the repository manager in set-up mode; then, once a repository is current (the
// first one is made current when none is), the security manager.
extern "C" SUITE_EXPORT void QVCllbckDoInstallMetaData();
