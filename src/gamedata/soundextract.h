// Extracting the sounds that a script's sound list names from the sound archive
// into the work folder, each sound once per run.
#pragma once

#include <string_view>

namespace qv {

// kind "cut": the sound list of cutscene a; "roo": of room a; "obj": of object
// slot b of room a; "cha": of room character a; any other kind: none. Each name
// not yet in extractedsounds is recorded there, and extracted from
// datafolder()/sfx.dat as name + "." + its catalogue extension in lower case.
// A name the sound catalogue lacks, or whose member name is not one plain file
// name, is recorded but not extracted.
void extractsounds(std::string_view kind, int a, int b);

}  // namespace qv
