/*
 * Switches a dialog between its full size and a reduced size that ends at a marker line.
 * OnInitDialog measures both rectangles first and then toggles once, so the dialog opens reduced.
 * Each switch to the reduced size records the controls below the line and disables them; the
 * switch back restores their recorded states.
 */
#include "uibase/dialogs.h"

BEGIN_MESSAGE_MAP(CHNDualModeDialog, CHNDialog)
ON_COMMAND(IDC_HN_ADVANCED, OnAdvanced)
ON_COMMAND(IDC_HN_NOVICE, OnNovice)
END_MESSAGE_MAP()

CHNDualModeDialog::CHNDualModeDialog(UINT nIDTemplate, CWnd* pParentWnd, BYTE nOptions,
                                     BOOL bSharePlace)
    : CHNDialog(nIDTemplate, pParentWnd, nOptions), m_bSharePlace(bSharePlace) {}

BOOL CHNDualModeDialog::OnInitDialog() {
    const BOOL result = CHNDialog::OnInitDialog();
    m_bHasAdvanced = m_btnAdvanced.SubclassDlgItem(IDC_HN_ADVANCED, this);
    m_bHasNovice = m_btnNovice.SubclassDlgItem(IDC_HN_NOVICE, this);
    if (m_bSharePlace && m_bHasAdvanced && m_bHasNovice) {
        CRect place;
        m_btnAdvanced.GetWindowRect(&place);
        ScreenToClient(&place);
        // The novice button is laid exactly over the advanced one, and ToggleMode hides one of the
        // two.
        m_btnNovice.MoveWindow(&place, TRUE);
    }
    GetWindowRect(&m_rectFull);
    m_rectNovice = m_rectFull;
    m_rectAdvancedArea = RECT{};
    if (CWnd* line = GetDlgItem(IDC_HN_ADVANCED_LINE)) {
        CRect lineRect;
        line->GetWindowRect(&lineRect);
        // All in screen coordinates. For a dialog from 100 to 500 and a line from 300 to 302, the
        // novice size ends at 300 and the advanced area runs from 302 to 500. Without the line
        // both sizes are equal and the area stays empty, so no control is recorded.
        m_rectNovice.bottom = lineRect.top;
        m_rectAdvancedArea = m_rectFull;
        m_rectAdvancedArea.top = lineRect.bottom;
    }
    // m_bAdvancedMode starts as 1, so this first toggle leads to novice mode.
    ToggleMode();
    return result;
}

void CHNDualModeDialog::OnAdvanced() {
    if (!m_bAdvancedMode) ToggleMode();
}

void CHNDualModeDialog::OnNovice() {
    if (m_bAdvancedMode) ToggleMode();
}

void CHNDualModeDialog::GetAdvancedControls() {
    m_advancedWnds.RemoveAll();
    m_advancedEnabled.RemoveAll();
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        RECT rect;
        ::GetWindowRect(child, &rect);
        const POINT corner{rect.left, rect.top};
        if (!::PtInRect(&m_rectAdvancedArea, corner)) continue;
        // Window handles have 32 significant bits, so one fits a DWORD even on 64-bit Windows. The
        // two arrays share their indexes.
        m_advancedWnds.Add(static_cast<DWORD>(reinterpret_cast<UINT_PTR>(child)));
        m_advancedEnabled.Add(static_cast<WORD>(::IsWindowEnabled(child) ? 1 : 0));
    }
}

void CHNDualModeDialog::ToggleMode() {
    // Flipped first, so the branches below test the new mode.
    m_bAdvancedMode = !m_bAdvancedMode;
    auto controlAt = [this](INT_PTR i) {
        return reinterpret_cast<HWND>(static_cast<UINT_PTR>(m_advancedWnds[i]));
    };
    if (!m_bAdvancedMode) {
        // Must run before anything is disabled, or each control would be recorded as disabled and
        // stay so after the switch back.
        GetAdvancedControls();
        MoveWindow(&m_rectNovice, TRUE);
        bool showOther = true;
        if (m_bHasNovice) {
            m_btnNovice.EnableWindow(FALSE);
            if (m_bSharePlace) {
                if (!m_bHasAdvanced)
                    showOther = false;
                else
                    m_btnNovice.ShowWindow(SW_HIDE);
            }
        }
        if (showOther && m_bHasAdvanced) {
            m_btnAdvanced.EnableWindow(TRUE);
            m_btnAdvanced.ShowWindow(SW_SHOW);
        }
        // The keyboard must not reach controls outside the visible part.
        for (INT_PTR i = 0; i < m_advancedWnds.GetSize(); ++i)
            ::EnableWindow(controlAt(i), FALSE);
    } else {
        MoveWindow(&m_rectFull, TRUE);
        bool showOther = true;
        if (m_bHasAdvanced) {
            m_btnAdvanced.EnableWindow(FALSE);
            if (m_bSharePlace) {
                if (!m_bHasNovice)
                    showOther = false;
                else
                    m_btnAdvanced.ShowWindow(SW_HIDE);
            }
        }
        if (showOther && m_bHasNovice) {
            m_btnNovice.EnableWindow(TRUE);
            m_btnNovice.ShowWindow(SW_SHOW);
        }
        // Restores instead of enabling everything: a control that was disabled before the switch
        // remains disabled.
        for (INT_PTR i = 0; i < m_advancedWnds.GetSize(); ++i)
            ::EnableWindow(controlAt(i), m_advancedEnabled[i] != 0);
    }
}
