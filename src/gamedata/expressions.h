// Variables in square brackets, integer expressions and language references.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// The text with every [name] replaced by its value, one inner nesting level;
// at most the expansion limit of limits.cfg long (the rest is left out, with a
// message).
std::string expandvars(std::string_view text, bool realflag);
// The same single pass without inner levels, obj:name, the "0" default or "~".
std::string expandvars1(std::string_view text, bool realflag);
// The integer result of the expression as text, with an optional "<"/">" prefix.
// Reads exprresult for relative forms; sets exprrounded. A non-number operand
// throws ConvertError.
std::string calcexpr(std::string_view text);
// A text beginning "|#" and five digits is replaced by that entry of the
// current language's list of the given kind ("row", "speech", "voicespeech",
// "offspeech", "voiceoffspeech", "showinfo", "textout", "setstring").
std::string langrow(std::string_view text);
std::string langtext(std::string_view text, std::string_view kind);
// The same for a voice's name ("voicespeech", "voiceoffspeech"): a reference
// past the end of its list, as in a translation whose voice list is shorter
// than its speech list, names no voice (empty) instead of failing.
std::string langvoice(std::string_view text, std::string_view kind);

}  // namespace qv
