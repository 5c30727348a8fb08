// The export table of proc2data: every function of proc2data.h, by name (hosts bind them with
// GetProcAddress).
#include <iterator>

#include "exchange/proc2data.h"
#include "platform/win/module.h"

namespace {

const platform::ModuleExport kExports[] = {
    {0, "read_zlx", reinterpret_cast<FARPROC>(&read_zlx)},
    {0, "write_zlx", reinterpret_cast<FARPROC>(&write_zlx)},
    {0, "flush_zlx", reinterpret_cast<FARPROC>(&flush_zlx)},
    {0, "ReplaceTargetFile", reinterpret_cast<FARPROC>(&ReplaceTargetFile)},
    {0, "FormatOrderedMessage", reinterpret_cast<FARPROC>(&FormatOrderedMessage)},
    {0, "CentredMessageBox", reinterpret_cast<FARPROC>(&CentredMessageBox)},
    {0, "next_actid", reinterpret_cast<FARPROC>(&next_actid)},
    {0, "next_arrid", reinterpret_cast<FARPROC>(&next_arrid)},
    {0, "verify_KDent", reinterpret_cast<FARPROC>(&verify_KDent)},
    {0, "verify_KDea", reinterpret_cast<FARPROC>(&verify_KDea)},
    {0, "new_KDent", reinterpret_cast<FARPROC>(&new_KDent)},
    {0, "new_KDea", reinterpret_cast<FARPROC>(&new_KDea)},
    {0, "new_KDent_id", reinterpret_cast<FARPROC>(&new_KDent_id)},
    {0, "new_KDea_id", reinterpret_cast<FARPROC>(&new_KDea_id)},
    {0, "get_actname", reinterpret_cast<FARPROC>(&get_actname)},
    {0, "get_arrowname", reinterpret_cast<FARPROC>(&get_arrowname)},
    {0, "get_entityname", reinterpret_cast<FARPROC>(&get_entityname)},
    {0, "get_actid", reinterpret_cast<FARPROC>(&get_actid)},
    {0, "get_arrowid", reinterpret_cast<FARPROC>(&get_arrowid)},
    {0, "get_ent_id", reinterpret_cast<FARPROC>(&get_ent_id)},
    {0, "get_att_id", reinterpret_cast<FARPROC>(&get_att_id)},
    {0, "get_EAent_id", reinterpret_cast<FARPROC>(&get_EAent_id)},
    {0, "fill_acts_lb", reinterpret_cast<FARPROC>(&fill_acts_lb)},
    {0, "fill_arrows_lb", reinterpret_cast<FARPROC>(&fill_arrows_lb)},
    {0, "get_sel_ID", reinterpret_cast<FARPROC>(&get_sel_ID)},
    {0, "clear_acts", reinterpret_cast<FARPROC>(&clear_acts)},
    {0, "clear_arrows", reinterpret_cast<FARPROC>(&clear_arrows)},
    {0, "mark_arrow", reinterpret_cast<FARPROC>(&mark_arrow)},
    {0, "mark_subtree", reinterpret_cast<FARPROC>(&mark_subtree)},
    {0, "clear_ists", reinterpret_cast<FARPROC>(&clear_ists)},
    {0, "sort_ist", reinterpret_cast<FARPROC>(&sort_ist)},
    {0, "get_istidx_entname", reinterpret_cast<FARPROC>(&get_istidx_entname)},
    {0, "get_istidx_attrole", reinterpret_cast<FARPROC>(&get_istidx_attrole)},
    {0, "get_istidx_attbase", reinterpret_cast<FARPROC>(&get_istidx_attbase)},
    {0, "next_arr_assoc", reinterpret_cast<FARPROC>(&next_arr_assoc)},
    {0, "next_act_arr_assoc", reinterpret_cast<FARPROC>(&next_act_arr_assoc)},
};

const bool kRegistered =
    (platform::RegisterModuleExports(platform::ThisModule(), kExports, std::size(kExports)), true);

} // namespace
