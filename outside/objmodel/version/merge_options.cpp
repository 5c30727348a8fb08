// The merge options of the process and their C API (see merge_options.h).
#include "version/merge_options.h"

#include <string>

#include "model/internal.h"
#include "platform/mfc/winapp.h"
#include "store/merge_options.h"

namespace objmodel {

namespace {
constexpr const char kSection[] = "RQX Merge Options";

// The table of the repository in use; 0 without one.
HRTM OptionTable() {
    if (!S().repoInUse) return 0;
    HRTM t = 0;
    MergeOptionRows::Read(RepoDb(), &t);
    return t;
}
} // namespace

MergeOptions& CurrentMergeOptions() {
    static MergeOptions options;
    return options;
}

int MergeOptionFor(unsigned short classId) {
    auto it = CurrentMergeOptions().byClass.find(classId);
    if (it != CurrentMergeOptions().byClass.end() && it->second != kMergeDefault) return it->second;
    int option = kTakeSource;
    if (HRTM t = OptionTable()) {
        const unsigned long n = rtm_get_nrows(t);
        for (unsigned long i = 0; i < n; ++i) {
            const HRTMROW row = rtm_nth_row(t, i);
            if (static_cast<unsigned short>(rtm_row_val(0, row)) == classId &&
                rtm_row_val(4, row) == 1)
                option = static_cast<int>(rtm_row_val(2, row));
        }
        rtm_delete(t);
    }
    return option;
}

} // namespace objmodel

using namespace objmodel;

QVAPI void QVInitMergeOptions(CWinApp* application) {
    MergeOptions& options = CurrentMergeOptions();
    options = MergeOptions();
    options.merging = 1;
    if (!application) return;
    if (HRTM t = OptionTable()) {
        const unsigned long n = rtm_get_nrows(t);
        for (unsigned long i = 0; i < n; ++i) {
            const unsigned short classId =
                static_cast<unsigned short>(rtm_row_val(0, rtm_nth_row(t, i)));
            const int saved = static_cast<int>(
                application->GetProfileInt(kSection, std::to_string(classId).c_str(), 0));
            if (saved) options.byClass[classId] = saved;
        }
        rtm_delete(t);
    }
    options.physicalNameCompare =
        application->GetProfileInt(kSection, "Use Physical Name Compare", 0) ? 1 : 0;
    options.resultIsTarget = application->GetProfileInt(kSection, "Result Is Target", 1) ? 1 : 0;
}

QVAPI HRTM QVGetMergeOptionInfo(void) {
    return OptionTable();
}

QVAPI void QVSetCurrentMergeOption(unsigned short classId, int option) {
    CurrentMergeOptions().byClass[classId] = option;
}

QVAPI int QVGetCurrentMergeOption(unsigned short classId) {
    return MergeOptionFor(classId);
}

QVAPI void QVSetMergeResultDestination(int target) {
    CurrentMergeOptions().resultIsTarget = target ? 1 : 0;
}

QVAPI int QVGetMergeResultDestination(void) {
    return CurrentMergeOptions().resultIsTarget;
}

QVAPI void QVSetUsePhysicalNameCompare(int on) {
    CurrentMergeOptions().physicalNameCompare = on ? 1 : 0;
}

QVAPI int QVUsePhysicalNameCompare(void) {
    return CurrentMergeOptions().physicalNameCompare;
}

QVAPI void QVSetMerging(int on) {
    CurrentMergeOptions().merging = on ? 1 : 0;
}

QVAPI int QVIsMerging(void) {
    return CurrentMergeOptions().merging;
}
