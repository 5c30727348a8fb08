// Loading the dataset messages.
#include "queryrpt/dataset_strings.h"

#include "platform/win/module.h"
#include "platform/win/resource.h"

CString LoadEngineString(UINT id) {
    char buffer[512];
    const int n = LoadStringA(platform::ThisModule(), id, buffer, sizeof buffer);
    return n > 0 ? CString(buffer, n) : CString();
}
