// What both exchange libraries show the user: texts from the library's own string table, the
// message box that centres the mouse while it is up, the libraries' one-argument messages and
// the ordered message of a failed rename. Each library compiles these sources for itself, so the
// texts and the caption come from its own resources.
#pragma once

#include <string>

#include "exchange/message_format.h"
#include "platform/win/types.h"

namespace exchange {

constexpr size_t kMaxLoadedText = 511;
constexpr size_t kMaxMessage = 1023;
constexpr size_t kMaxOrderedMessage = 2047;

// Text `id` of this library's string table (at most 511 characters), or "" when there is none.
std::string LoadText(UINT id);

// Moves the mouse to the centre of the screen, shows the box, puts the mouse back; the box's
// answer.
int CentredMessageBox(HWND owner, const char* text, const char* caption, UINT style);

// Text `id` with the one argument filled in (at most 1023 characters), shown centred with the
// library's caption, an OK button and the exclamation icon.
void ShowMessage(HWND owner, UINT id, MessageArg arg = MessageArg(nullptr));

// Text `id` in the ordered form (see FormatOrderedText), at most 2047 characters.
std::string OrderedMessage(UINT id, const char* a1, const char* a2, const char* a3, const char* a4);

} // namespace exchange
