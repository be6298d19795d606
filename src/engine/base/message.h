#pragma once
// Values from outside (paths, scene names, flag values) as they appear in messages: a newline
// in a file name must not break a message in two, and an escape sequence must not reach the
// terminal.
#include <string>
#include <string_view>

namespace hd {

// The text with every control character written as an escape (\n, \t, \r or \xNN), and so
// every byte that is not part of well-formed UTF-8 (\xNN) and every character that steers a
// terminal unseen: C1 controls, bidirectional marks and embeddings, line and paragraph
// separators (\uXXXX). Everything else as it is, so names in any language read as typed.
std::string printable(std::string_view text);

// printable() between single quotes: a value echoed in a message, its ends plain to see. A
// value of more than 100 bytes is cut there, and its length follows: 'abc...' (5242880 bytes).
// (Not "quoted", which std::quoted would outbid for a std::string.)
std::string quote(std::string_view text);

} // namespace hd
