// Placement and sizing of the wizard dialog's controls, all in the parent's client coordinates.
//
// GetChildRect reads a window's place; CWndSetSize and MoveWindowTo change its size or its place
// alone (-1 keeps a coordinate); MoveRelativeTo places a window at an offset from a corner of a
// reference window; FitParentToChildren sizes a parent to reach 10 pixels past the farthest of
// the given children; FitLabelToText makes a static label as wide as its text. Each call is a
// constant number of window operations (FitParentToChildren is linear in the windows).
#pragma once

#include "platform/mfc/mfc.h"

// Corners of a reference window for MoveRelativeTo and the layout items.
enum WizardCorner { kTopLeft = 0, kTopRight = 1, kBottomLeft = 2, kBottomRight = 3 };

// An offset or coordinate that keeps the window's own value.
constexpr int kKeepCoordinate = -1;

// The window's rectangle in its parent's client coordinates (its screen rectangle when it has no
// parent).
SUITE_EXPORT void GetChildRect(CWnd* window, CRect* rect);
// Resizes without moving, keeping z-order and activation; -1 keeps the current width or height.
// A refused resize is reported in a message box without owner ("CWnd.SetWindowPos failed!",
// caption "CWndSetSize"), and the caller carries on.
SUITE_EXPORT void CWndSetSize(CWnd* window, int width, int height);
// Moves without resizing and without changing the z-order; -1 keeps the current x or y.
SUITE_EXPORT void MoveWindowTo(CWnd* window, int x, int y);
// With a reference, adds the chosen corner of the reference's rectangle to each offset that is
// not -1; then MoveWindowTo. Without one, the offsets are client coordinates of the parent.
SUITE_EXPORT void MoveRelativeTo(CWnd* window, CWnd* reference, int xOffset, int yOffset,
                                 int corner);
// The height of GetChildRect.
SUITE_EXPORT int GetWindowHeight(CWnd* window);
// Resizes the parent so that its client area reaches 10 pixels beyond the largest right and the
// largest bottom edge of the windows (CWnd*; measured from 0).
SUITE_EXPORT void FitParentToChildren(CWnd* parent, const CPtrArray& windows);
// Sets the label's width to the width of its text in the label's font, keeping its height and
// place, and redraws it.
SUITE_EXPORT void FitLabelToText(CWnd* label);
