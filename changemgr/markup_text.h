// Text with inline markup, as the object-model library describes operations: "{\b" starts a bold
// run, "{\u" a link run (underlined, dark blue, purple once visited), "\}" goes back to the normal
// font and the colour on entry. Runs do not nest; a run without its end lasts to the end of the
// text. Drawing and measuring are linear in the text.
#pragma once

#include "platform/mfc/mfc.h"

// Draws length characters (0: all) of the text from start, at x, clipped to the rectangle and
// vertically centred in it, and returns their width; without a rectangle only measures. The state
// at start comes from the markup before it. When linkRect is given it receives the last link
// run's rectangle (empty when none was drawn). The device context's font and colour are restored.
int DrawMarkupText(CDC* dc, const char* text, const RECT* rect, int x, int start = 0,
                   int length = 0, RECT* linkRect = nullptr, BOOL visited = FALSE);
// The text without its markup.
CString StripMarkup(const char* text);
