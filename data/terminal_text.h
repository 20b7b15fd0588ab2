#pragma once
// Text printed to a terminal comes from the user's arguments, the library's
// files and students' hand-ins. Whatever its source, no byte of it may reach a
// terminal as a control sequence or turn the line's direction around.

#include <string>
#include <string_view>

namespace quorvane {

// The UTF-8 text with every C0 control and DEL as "\x1b", every C1 control
// (U+0080..U+009F, U+009B the one-character CSI among them) and every bidi
// mark, embedding, override or isolate (U+061C, U+200E, U+200F, U+202A..U+202E,
// U+2066..U+2069) as "\u009B",
// and every byte that is no UTF-8 as "\xNN". With keepLineEnds, "\n" and
// "\r\n" stay as they are, for text made of lines. "\u" escapes are also
// JSON's own, so JSON stays JSON.
std::string EscapeForTerminal(std::string_view text, bool keepLineEnds = false);

}  // namespace quorvane
