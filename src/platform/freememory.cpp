// Handing the heap's free pages back to the system.
#include "platform/freememory.h"

#include <malloc.h>

namespace qv {

void returnfreememory() { malloc_trim(0); }

}  // namespace qv
