// The name comparison of the association-list sort. A missing or empty text sorts before any
// other and two of them are equal. Otherwise white space (characters 9 to 13 and the blank) is
// skipped in both texts and the rest is compared character by character with the system's
// locale comparison (code page 1252 has single-byte characters only), with or without regard to
// case; a text that runs out first sorts after the other (+1000 or -1000), so "Order" sorts after
// "Order Line", and "Order Line" equals "OrderLine". Linear in the texts' lengths.
#pragma once

namespace exchange {

// Negative, zero or positive as `a` sorts before, with or after `b`.
int CompareNames(const char* a, const char* b, bool ignoreCase);

} // namespace exchange
