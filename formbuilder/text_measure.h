// How wide and how high a text is in a font, in twips, with the margin a generated control gives
// its text: the size a control needs to show it.
#pragma once

#include "platform/win/types.h"

// Measures the text (null: the empty text) in the face at the point size cut to a whole number,
// on the device context of the active window (the display when there is none) mapped to 1440
// units to the inch. The width is the text's width x 1.275 and the height its line height x 1.4,
// each cut to a whole number of twips; both 0 when the font cannot be selected. The context is
// left as it was. Always 0.
SUITE_EXPORT int MeasureText(char* text, char* faceName, float pointSize, unsigned short* width,
                             unsigned short* height);
