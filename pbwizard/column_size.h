// The size of a column object in screen pixels: preset in the model (the column properties
// "CD_PHT" and "CD_PWD", in 64ths of the screen font's height and 32nds of its average character
// width) or measured from a font, and the character count of a datatype.
#pragma once

#include "formbuilder/attribute.h"

// A column object's place and size: x, y, width, height.
struct COLUMNRECT {
    short x;
    short y;
    short width;
    short height;
};

// The measure of a font: the width given to one character (half the font's height) and the
// height of one line.
struct FONTMETRICS {
    int charWidth;
    int lineHeight;
};

#define PRESET_HEIGHT 1
#define PRESET_WIDTH 2

// Sets the rectangle's height and width preset by the attribute; the bits of what was set, 0
// when the screen's metrics cannot be had.
SUITE_EXPORT int GetPresetColumnSize(const CAttribute* attribute, COLUMNRECT* rect);
// Measures the face at the point size: 1, or 0 (the pair untouched) when no device context or
// font could be made.
SUITE_EXPORT int GetFontMetrics(FONTMETRICS* metrics, const char* face, int points);
// The characters a datatype text shows: the number after its last "(" (char(20) gives 20,
// decimal(10,2) 10, a missing number 0), 10 without a parenthesis or text.
SUITE_EXPORT int GetTypeLength(const char* datatype);
// a * b / c rounded to the nearest whole number, halves away from zero; 0 for c of 0.
SUITE_EXPORT int MulDivRounded(int a, int b, int c);
