// Small functions of the change-control manager: numbers kept as comma-separated profile texts,
// window placements read back from the profile, list heights in whole lines, the picture of a
// class, line ends and the name of an operation. Each is linear in its text or constant.
#pragma once

#include <vector>

#include "objmodel/qvtypes.h"
#include "platform/mfc/mfc.h"

// Each comma-separated part as a number (a part that is not a number gives 0); "" gives one 0.
std::vector<long> ParseNumberList(const char* text);
// Whether a placement read back from the profile may be used: left < right, top < bottom, right
// and bottom not negative, left and top on the full screen, and neither width nor height more
// than 100 beyond the full screen's.
BOOL IsValidPlacement(const RECT& rect);
// Resizes the window, without moving it, so that its client area holds whole lines of the line
// height: a partial line more than half the text height high is made whole, a smaller one dropped.
void FitIntegralHeight(CWnd* window, int lineHeight);
// The heading picture of a class name: "library" 6045, "diagram" 6046 (case ignored), else 0.
UINT ClassBitmap(const char* className);
// The picture of an object's class.
UINT ClassBitmapOf(HQVOBJ object);
// When the first line feed has no carriage return before it, every line feed becomes "\r\n".
CString NormalizeLineEnds(const CString& text);
// "Create", "Delete", "Update" for the operations 1 to 3; "" otherwise.
CString OperationText(int operation);
