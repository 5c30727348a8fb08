// The print and print setup dialogs (PrintDlg) over the platform's one printer, "Generic
// Printer" on "LPT1:" (driver "winspool"), with the papers Letter, Legal and A4.
//
// Print (PRINTDLGORD): the printer (stc1), the range (rad1 all, rad2 selection, rad3 pages from
// edt1 to edt2), the quality (cmb1), the copies (edt3), print to file (chx1), collate (chx2)
// and Setup (psh1), which runs the setup dialog over the same record. Print setup
// (PRNSETUPDLGORD, alone with PD_PRINTSETUP): the printer (rad3 default, rad4 specific with
// cmb1), the orientation (rad1 portrait, rad2 landscape), the paper size (cmb2) and source
// (cmb3). OK checks the numbers (telling the user in a message box what is wrong) and fills the
// record: the range and copy flags and numbers, and the printer's settings and names in the
// global blocks hDevMode and hDevNames (allocated when the record has none; a block of the
// caller's that is too small for DEVNAMES is replaced). PD_RETURNDEFAULT fills the blocks
// without a dialog. The printer has no device context: PD_RETURNDC and PD_RETURNIC end with
// PDERR_CREATEICFAILURE after the blocks are filled.
#include <algorithm>
#include <cstring>

#include "platform/win/commdlg_internal.h"
#include "platform/win/globalmem.h"

namespace platform::cdlg {
namespace {

constexpr const char* kDriver = "winspool";
constexpr const char* kDevice = "Generic Printer";
constexpr const char* kPort = "LPT1:";

struct Paper {
    short id;
    const char* name;
    short width, length; // tenths of a millimetre
};
constexpr Paper kPapers[] = {
    {DMPAPER_LETTER, "Letter 8 1/2 x 11 in", 2159, 2794},
    {DMPAPER_LEGAL, "Legal 8 1/2 x 14 in", 2159, 3556},
    {DMPAPER_A4, "A4 210 x 297 mm", 2100, 2970},
};

struct Quality {
    short value;
    const char* name;
};
constexpr Quality kQualities[] = {{-4, "High"}, {-3, "Medium"}, {-2, "Low"}, {-1, "Draft"}};

struct Settings {
    short orientation = DMORIENT_PORTRAIT;
    short paper = DMPAPER_LETTER;
    short copies = 1;
    short quality = -4;
    bool collate = false;
};

struct PrintDialog : DialogBase {
    PRINTDLGA* pd = nullptr;
    bool setup = false;
    Settings* settings = nullptr;
};

std::string PrinterLine() {
    return std::string(kDevice) + " on " + kPort;
}

Settings ReadSettings(const PRINTDLGA& pd) {
    Settings s;
    if (!pd.hDevMode || GlobalSize(pd.hDevMode) < sizeof(DEVMODEA)) return s;
    const auto* dm = static_cast<const DEVMODEA*>(GlobalLock(pd.hDevMode));
    if (!dm) return s;
    if ((dm->dmFields & DM_ORIENTATION) &&
        (dm->dmOrientation == DMORIENT_PORTRAIT || dm->dmOrientation == DMORIENT_LANDSCAPE))
        s.orientation = dm->dmOrientation;
    if (dm->dmFields & DM_PAPERSIZE)
        for (const Paper& p : kPapers)
            if (p.id == dm->dmPaperSize) s.paper = p.id;
    if ((dm->dmFields & DM_COPIES) && dm->dmCopies > 0) s.copies = dm->dmCopies;
    for (const Quality& q : kQualities)
        if (q.value == dm->dmPrintQuality) s.quality = q.value;
    if (dm->dmFields & DM_COLLATE) s.collate = dm->dmCollate == DMCOLLATE_TRUE;
    GlobalUnlock(pd.hDevMode);
    return s;
}

// Writes the settings and the printer's names into the record's blocks; false when memory runs
// out (the record then keeps what it had).
bool WriteBlocks(PRINTDLGA& pd, const Settings& s) {
    HGLOBAL mode = pd.hDevMode;
    if (!mode || GlobalSize(mode) < sizeof(DEVMODEA)) mode = GlobalAlloc(GHND, sizeof(DEVMODEA));
    const std::string names = std::string(kDriver) + '\0' + kDevice + '\0' + kPort + '\0';
    const size_t namesSize = sizeof(DEVNAMES) + names.size();
    HGLOBAL devNames = pd.hDevNames;
    if (!devNames || GlobalSize(devNames) < namesSize) devNames = GlobalAlloc(GHND, namesSize);
    if (!mode || !devNames) {
        if (mode && mode != pd.hDevMode) GlobalFree(mode);
        if (devNames && devNames != pd.hDevNames) GlobalFree(devNames);
        SetError(CDERR_MEMALLOCFAILURE);
        return false;
    }
    if (auto* dm = static_cast<DEVMODEA*>(GlobalLock(mode))) {
        std::memset(dm, 0, sizeof *dm);
        std::memcpy(dm->dmDeviceName, kDevice, std::strlen(kDevice));
        dm->dmSpecVersion = 0x0400;
        dm->dmSize = sizeof(DEVMODEA);
        dm->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DEFAULTSOURCE | DM_COLLATE;
        dm->dmOrientation = s.orientation;
        dm->dmPaperSize = s.paper;
        for (const Paper& p : kPapers)
            if (p.id == s.paper) {
                dm->dmPaperWidth = p.width;
                dm->dmPaperLength = p.length;
            }
        dm->dmScale = 100;
        dm->dmCopies = s.copies;
        dm->dmDefaultSource = DMBIN_AUTO;
        dm->dmPrintQuality = s.quality;
        dm->dmCollate = s.collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
        GlobalUnlock(mode);
    }
    if (auto* p = static_cast<BYTE*>(GlobalLock(devNames))) {
        std::memset(p, 0, GlobalSize(devNames));
        DEVNAMES dn;
        dn.wDriverOffset = sizeof(DEVNAMES);
        dn.wDeviceOffset = static_cast<WORD>(dn.wDriverOffset + std::strlen(kDriver) + 1);
        dn.wOutputOffset = static_cast<WORD>(dn.wDeviceOffset + std::strlen(kDevice) + 1);
        dn.wDefault = DN_DEFAULTPRN;
        std::memcpy(p, &dn, sizeof dn);
        std::memcpy(p + sizeof dn, names.data(), names.size());
        GlobalUnlock(devNames);
    }
    if (pd.hDevNames && pd.hDevNames != devNames) GlobalFree(pd.hDevNames);
    if (pd.hDevMode && pd.hDevMode != mode) GlobalFree(pd.hDevMode);
    pd.hDevMode = mode;
    pd.hDevNames = devNames;
    return true;
}

BOOL FinishWithContext(PRINTDLGA& pd) {
    pd.hDC = nullptr;
    if (pd.Flags & (PD_RETURNDC | PD_RETURNIC)) {
        SetError(PDERR_CREATEICFAILURE);
        return FALSE;
    }
    return TRUE;
}

// A number from a field; false when the field holds none.
bool Number(HWND dialog, int id, int* value) {
    BOOL ok = FALSE;
    const UINT v = GetDlgItemInt(dialog, id, &ok, FALSE);
    if (!ok || v > 0xFFFF) return false;
    *value = static_cast<int>(v);
    return true;
}

void EnableItem(HWND dialog, int id, bool enable) {
    if (const HWND item = GetDlgItem(dialog, id)) EnableWindow(item, enable);
}

TemplateBuilder PrintTemplate();
TemplateBuilder SetupTemplate();
INT_PTR CALLBACK PrintProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

INT_PTR RunOne(PRINTDLGA& pd, HWND owner, bool setup, Settings& settings) {
    PrintDialog d;
    d.pd = &pd;
    d.setup = setup;
    d.settings = &settings;
    d.record = reinterpret_cast<LPARAM>(&pd);
    const DWORD hookFlag = setup ? PD_ENABLESETUPHOOK : PD_ENABLEPRINTHOOK;
    if (pd.Flags & hookFlag) d.hook = setup ? pd.lpfnSetupHook : pd.lpfnPrintHook;
    TemplateChoice choice;
    const DWORD byName = setup ? PD_ENABLESETUPTEMPLATE : PD_ENABLEPRINTTEMPLATE;
    const DWORD byHandle = setup ? PD_ENABLESETUPTEMPLATEHANDLE : PD_ENABLEPRINTTEMPLATEHANDLE;
    choice.custom = (pd.Flags & (byName | byHandle)) != 0;
    choice.byHandle = (pd.Flags & byHandle) != 0;
    choice.instance = pd.hInstance;
    choice.name = setup ? pd.lpSetupTemplateName : pd.lpPrintTemplateName;
    choice.handle = setup ? pd.hSetupTemplate : pd.hPrintTemplate;
    return Run(owner, choice, setup ? SetupTemplate() : PrintTemplate(),
               setup ? PRNSETUPDLGORD : PRINTDLGORD, PrintProc, &d);
}

void InitPrint(HWND dialog, PrintDialog& d) {
    const PRINTDLGA& pd = *d.pd;
    SetDlgItemTextA(dialog, stc1, PrinterLine().c_str());
    const int range = (pd.Flags & PD_PAGENUMS) ? rad3 : (pd.Flags & PD_SELECTION) ? rad2 : rad1;
    CheckRadioButton(dialog, rad1, rad3, range);
    if (pd.Flags & PD_NOSELECTION) EnableItem(dialog, rad2, false);
    if (pd.Flags & PD_NOPAGENUMS)
        for (int id : {rad3, stc2, stc3, edt1, edt2})
            EnableItem(dialog, id, false);
    SetDlgItemInt(dialog, edt1, pd.nFromPage, FALSE);
    SetDlgItemInt(dialog, edt2, pd.nToPage, FALSE);
    const int copies = (pd.Flags & PD_USEDEVMODECOPIES) ? d.settings->copies : pd.nCopies;
    SetDlgItemInt(dialog, edt3, static_cast<UINT>(std::max(copies, 1)), FALSE);
    if (const HWND quality = GetDlgItem(dialog, cmb1)) {
        for (const Quality& q : kQualities) {
            const LRESULT at =
                SendMessageA(quality, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(q.name));
            SendMessageA(quality, CB_SETITEMDATA, at, q.value);
            if (q.value == d.settings->quality) SendMessageA(quality, CB_SETCURSEL, at, 0);
        }
    }
    CheckDlgButton(dialog, chx1, (pd.Flags & PD_PRINTTOFILE) ? BST_CHECKED : BST_UNCHECKED);
    if (pd.Flags & PD_HIDEPRINTTOFILE) HideItem(dialog, chx1);
    if (pd.Flags & PD_DISABLEPRINTTOFILE) EnableItem(dialog, chx1, false);
    CheckDlgButton(dialog, chx2, (pd.Flags & PD_COLLATE) ? BST_CHECKED : BST_UNCHECKED);
    if (!(pd.Flags & PD_SHOWHELP)) HideItem(dialog, pshHelp);
}

void InitSetup(HWND dialog, PrintDialog& d) {
    SetDlgItemTextA(dialog, stc1, ("(currently " + PrinterLine() + ")").c_str());
    CheckRadioButton(dialog, rad3, rad4, rad3);
    if (const HWND printers = GetDlgItem(dialog, cmb1)) {
        SendMessageA(printers, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(PrinterLine().c_str()));
        SendMessageA(printers, CB_SETCURSEL, 0, 0);
    }
    CheckRadioButton(dialog, rad1, rad2,
                     d.settings->orientation == DMORIENT_LANDSCAPE ? rad2 : rad1);
    if (const HWND papers = GetDlgItem(dialog, cmb2)) {
        for (const Paper& p : kPapers) {
            const LRESULT at =
                SendMessageA(papers, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.name));
            SendMessageA(papers, CB_SETITEMDATA, at, p.id);
            if (p.id == d.settings->paper) SendMessageA(papers, CB_SETCURSEL, at, 0);
        }
    }
    if (const HWND sources = GetDlgItem(dialog, cmb3)) {
        SendMessageA(sources, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Automatically select"));
        SendMessageA(sources, CB_SETCURSEL, 0, 0);
    }
    HideItem(dialog, psh1); // the printer has no options of its own
    if (!(d.pd->Flags & PD_SHOWHELP)) HideItem(dialog, pshHelp);
}

void AcceptPrint(HWND dialog, PrintDialog& d) {
    PRINTDLGA& pd = *d.pd;
    int copies = 0;
    if (!Number(dialog, edt3, &copies) || copies < 1 || copies > 9999) {
        Ask(dialog, "The number of copies must be between 1 and 9999.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const bool pages = IsDlgButtonChecked(dialog, rad3) == BST_CHECKED;
    int from = pd.nFromPage, to = pd.nToPage;
    if (pages) {
        const bool read = Number(dialog, edt1, &from) && Number(dialog, edt2, &to);
        if (!read || from < pd.nMinPage || from > pd.nMaxPage || to < pd.nMinPage ||
            to > pd.nMaxPage) {
            Ask(dialog,
                "This value is not within the page range.\nEnter a number between " +
                    std::to_string(pd.nMinPage) + " and " + std::to_string(pd.nMaxPage) + ".",
                MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        if (from > to) {
            Ask(dialog, "The From page cannot come after the To page.", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
    pd.Flags &= ~static_cast<DWORD>(PD_SELECTION | PD_PAGENUMS | PD_COLLATE | PD_PRINTTOFILE);
    if (pages) {
        pd.Flags |= PD_PAGENUMS;
        pd.nFromPage = static_cast<WORD>(from);
        pd.nToPage = static_cast<WORD>(to);
    } else if (IsDlgButtonChecked(dialog, rad2) == BST_CHECKED) {
        pd.Flags |= PD_SELECTION;
    }
    const bool collate = IsDlgButtonChecked(dialog, chx2) == BST_CHECKED;
    if (collate) pd.Flags |= PD_COLLATE;
    const HWND toFile = GetDlgItem(dialog, chx1);
    if (toFile && IsWindowVisible(toFile) && IsDlgButtonChecked(dialog, chx1) == BST_CHECKED)
        pd.Flags |= PD_PRINTTOFILE;
    if (pd.Flags & PD_USEDEVMODECOPIES) {
        d.settings->copies = static_cast<short>(copies);
        d.settings->collate = collate;
        pd.nCopies = 1;
    } else {
        d.settings->copies = 1;
        pd.nCopies = static_cast<WORD>(copies);
    }
    if (const HWND quality = GetDlgItem(dialog, cmb1)) {
        const LRESULT at = SendMessageA(quality, CB_GETCURSEL, 0, 0);
        if (at >= 0)
            d.settings->quality = static_cast<short>(SendMessageA(quality, CB_GETITEMDATA, at, 0));
    }
    EndDialog(dialog, TRUE);
}

void AcceptSetup(HWND dialog, PrintDialog& d) {
    d.settings->orientation =
        IsDlgButtonChecked(dialog, rad2) == BST_CHECKED ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    if (const HWND papers = GetDlgItem(dialog, cmb2)) {
        const LRESULT at = SendMessageA(papers, CB_GETCURSEL, 0, 0);
        if (at >= 0)
            d.settings->paper = static_cast<short>(SendMessageA(papers, CB_GETITEMDATA, at, 0));
    }
    EndDialog(dialog, TRUE);
}

INT_PTR CALLBACK PrintProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* d = reinterpret_cast<PrintDialog*>(lParam);
        Attach(dialog, d);
        if (d->setup)
            InitSetup(dialog, *d);
        else
            InitPrint(dialog, *d);
        return BeginDialog(dialog, d, wParam);
    }
    PrintDialog* d = StateOf<PrintDialog>(dialog);
    if (!d) return FALSE;
    if (HookTakes(dialog, message, wParam, lParam)) return TRUE;
    switch (message) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            if (d->setup)
                AcceptSetup(dialog, *d);
            else
                AcceptPrint(dialog, *d);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, FALSE);
            return TRUE;
        case psh1:
            if (!d->setup) {
                Settings trial = *d->settings;
                if (RunOne(*d->pd, dialog, true, trial) == TRUE) *d->settings = trial;
                SetDlgItemTextA(dialog, stc1, PrinterLine().c_str());
            }
            return TRUE;
        case pshHelp:
            if (d->pd->hwndOwner)
                SendMessageA(d->pd->hwndOwner, RegisterWindowMessageA(HELPMSGSTRINGA),
                             reinterpret_cast<WPARAM>(dialog), d->record);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_DESTROY:
        EndState(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

TemplateBuilder PrintTemplate() {
    TemplateBuilder t(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 36, 52, 225, 132,
                      "Print");
    using B = TemplateBuilder;
    const DWORD v = WS_VISIBLE;
    t.Add(B::kStatic, "Printer:", -1, v | SS_LEFT, 4, 7, 36, 9);
    t.Add(B::kStatic, "", stc1, v | SS_LEFT | SS_NOPREFIX, 40, 7, 124, 18);
    t.Add(B::kButton, "Print range", grp1, v | BS_GROUPBOX, 4, 27, 132, 67);
    t.Add(B::kButton, "&All", rad1, v | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 10, 39, 76, 12);
    t.Add(B::kButton, "S&election", rad2, v | BS_AUTORADIOBUTTON, 10, 52, 76, 12);
    t.Add(B::kButton, "&Pages", rad3, v | BS_AUTORADIOBUTTON, 10, 65, 76, 12);
    t.Add(B::kStatic, "&From:", stc2, v | SS_RIGHT, 20, 80, 24, 9);
    t.Add(B::kEdit, "", edt1, v | WS_BORDER | WS_TABSTOP | WS_GROUP | ES_NUMBER, 46, 78, 26, 12);
    t.Add(B::kStatic, "&To:", stc3, v | SS_RIGHT, 76, 80, 16, 9);
    t.Add(B::kEdit, "", edt2, v | WS_BORDER | WS_TABSTOP | ES_NUMBER, 94, 78, 26, 12);
    t.Add(B::kStatic, "Print &quality:", stc5, v | SS_LEFT, 4, 100, 50, 9);
    t.Add(B::kComboBox, "", cmb1, v | WS_VSCROLL | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST, 56, 98,
          80, 60);
    t.Add(B::kStatic, "&Copies:", stc4, v | SS_LEFT, 146, 100, 30, 9);
    t.Add(B::kEdit, "", edt3, v | WS_BORDER | WS_TABSTOP | WS_GROUP | ES_NUMBER, 178, 98, 22, 12);
    t.Add(B::kButton, "Print to fi&le", chx1, v | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 4, 116,
          80, 12);
    t.Add(B::kButton, "Coll&ate copies", chx2, v | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 146,
          116, 76, 12);
    t.Add(B::kButton, "OK", IDOK, v | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 170, 4, 50, 14);
    t.Add(B::kButton, "Cancel", IDCANCEL, v | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 170, 21, 50,
          14);
    t.Add(B::kButton, "&Setup...", psh1, v | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 170, 41, 50,
          14);
    t.Add(B::kButton, "&Help", pshHelp, v | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 170, 58, 50, 14);
    return t;
}

TemplateBuilder SetupTemplate() {
    TemplateBuilder t(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 30, 23, 287, 124,
                      "Print Setup");
    using B = TemplateBuilder;
    const DWORD v = WS_VISIBLE;
    t.Add(B::kButton, "Printer", grp1, v | BS_GROUPBOX, 4, 6, 224, 66);
    t.Add(B::kButton, "&Default printer", rad3, v | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 8,
          16, 218, 12);
    t.Add(B::kStatic, "", stc1, v | SS_LEFT | SS_NOPREFIX, 20, 29, 206, 9);
    t.Add(B::kButton, "Specific &printer:", rad4, v | BS_AUTORADIOBUTTON, 8, 41, 218, 12);
    t.Add(B::kComboBox, "", cmb1, v | WS_VSCROLL | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST, 20, 54,
          206, 60);
    t.Add(B::kButton, "Orientation", grp2, v | BS_GROUPBOX, 4, 74, 91, 46);
    t.Add(B::kButton, "Po&rtrait", rad1, v | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 12, 86, 70,
          12);
    t.Add(B::kButton, "&Landscape", rad2, v | BS_AUTORADIOBUTTON, 12, 100, 70, 12);
    t.Add(B::kButton, "Paper", grp3, v | BS_GROUPBOX, 99, 74, 129, 46);
    t.Add(B::kStatic, "Si&ze:", stc2, v | SS_LEFT, 104, 88, 28, 9);
    t.Add(B::kComboBox, "", cmb2, v | WS_VSCROLL | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST, 132,
          86, 92, 60);
    t.Add(B::kStatic, "&Source:", stc3, v | SS_LEFT, 104, 104, 28, 9);
    t.Add(B::kComboBox, "", cmb3, v | WS_VSCROLL | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST, 132,
          102, 92, 60);
    t.Add(B::kButton, "OK", IDOK, v | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 232, 4, 50, 14);
    t.Add(B::kButton, "Cancel", IDCANCEL, v | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 232, 21, 50,
          14);
    t.Add(B::kButton, "&Options...", psh1, v | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 232, 41, 50,
          14);
    t.Add(B::kButton, "&Help", pshHelp, v | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 232, 58, 50, 14);
    return t;
}

BOOL RunPrintDialog(PRINTDLGA* pd) {
    if (!AcceptRecord(pd, pd && ((pd->Flags & PD_ENABLEPRINTHOOK && !pd->lpfnPrintHook) ||
                                 (pd->Flags & PD_ENABLESETUPHOOK && !pd->lpfnSetupHook))))
        return FALSE;
    const bool setup = (pd->Flags & PD_PRINTSETUP) != 0;
    if (pd->Flags & PD_RETURNDEFAULT) {
        if (pd->hDevMode || pd->hDevNames) {
            SetError(PDERR_RETDEFFAILURE);
            return FALSE;
        }
        if (!WriteBlocks(*pd, Settings{})) return FALSE;
        return FinishWithContext(*pd);
    }
    if (!setup && !(pd->Flags & PD_NOPAGENUMS) && pd->nMinPage > pd->nMaxPage) {
        SetError(PDERR_SETUPFAILURE);
        return FALSE;
    }
    Settings settings = ReadSettings(*pd);
    const INT_PTR result = RunOne(*pd, pd->hwndOwner, setup, settings);
    if (result != TRUE) return FALSE;
    if (!WriteBlocks(*pd, settings)) return FALSE;
    return FinishWithContext(*pd);
}

} // namespace
} // namespace platform::cdlg

extern "C" BOOL PrintDlgA(LPPRINTDLGA record) {
    return platform::cdlg::RunPrintDialog(record);
}
