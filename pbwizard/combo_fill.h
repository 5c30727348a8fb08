// Helpers of the two list functions: the column names of a DataWindow source, and the combo box's
// text kept across its refilling.
#pragma once

#include "platform/mfc/mfc.h"
#include "platform/win/types.h"

// Adds the column names of the source's retrieve statement to the window, in their order: the
// token after the table name of every COLUMN(NAME=...) item.
SUITE_EXPORT void ParseColumnNames(const char* source, HWND window, int comboFlag);
// Shows the remembered text again: as the window text when the box is empty, else as the
// selected item (added when missing); without a text the first item is selected.
SUITE_EXPORT void RestoreComboText(HWND window, const CString& text, int length);
