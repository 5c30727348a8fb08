// Filling a dialog's list or combo box with the names of activities or arrows, and reading the
// record index of its selection back.
#include "exchange/proc2data.h"
#include "exchange/zlx_model.h"
#include "platform/win/winuser.h"

namespace exchange {
namespace {

struct ListMessages {
    UINT reset, add, setData, getSelection, getData;
    LRESULT error;
};

const ListMessages& MessagesFor(int flag) {
    static const ListMessages listBox{LB_RESETCONTENT, LB_ADDSTRING,   LB_SETITEMDATA,
                                      LB_GETCURSEL,    LB_GETITEMDATA, LB_ERR};
    static const ListMessages comboBox{CB_RESETCONTENT, CB_ADDSTRING,   CB_SETITEMDATA,
                                       CB_GETCURSEL,    CB_GETITEMDATA, CB_ERR};
    return flag ? comboBox : listBox;
}

template <class R>
int FillControl(const std::vector<R>& records, HWND dialog, int controlId, int flag) {
    const ListMessages& msg = MessagesFor(flag);
    SendDlgItemMessageA(dialog, controlId, msg.reset, 0, 0);
    int added = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const R& r = records[i];
        if (!IsPresent(r) || !r.texts[0]) continue;
        const LRESULT item = SendDlgItemMessageA(dialog, controlId, msg.add, 0,
                                                 reinterpret_cast<LPARAM>(r.texts[0]->c_str()));
        if (item < 0) continue;
        SendDlgItemMessageA(dialog, controlId, msg.setData, static_cast<WPARAM>(item),
                            static_cast<LPARAM>(i));
        ++added;
    }
    return added;
}

} // namespace
} // namespace exchange

using namespace exchange;

int fill_acts_lb(zlx_model* m, HWND dialog, int controlId, int flag) {
    return m ? FillControl(m->activities, dialog, controlId, flag) : 0;
}

int fill_arrows_lb(zlx_model* m, HWND dialog, int controlId, int flag) {
    return m ? FillControl(m->arrows, dialog, controlId, flag) : 0;
}

short get_sel_ID(HWND dialog, int controlId, int flag) {
    const ListMessages& msg = MessagesFor(flag);
    const LRESULT selection = SendDlgItemMessageA(dialog, controlId, msg.getSelection, 0, 0);
    if (selection < 0) return -1;
    const LRESULT data =
        SendDlgItemMessageA(dialog, controlId, msg.getData, static_cast<WPARAM>(selection), 0);
    return static_cast<short>(LOWORD(data));
}
