// Handing the heap's free pages back to the system.
#include "platform/freememory.h"

#include <malloc.h>

namespace qv {

void keepheapsmall() {
  // Fixed values turn glibc's adaptive raising of both thresholds off.
  mallopt(M_MMAP_THRESHOLD, 64 * 1024);
  mallopt(M_TRIM_THRESHOLD, 128 * 1024);
}

void returnfreememory() { malloc_trim(0); }

}  // namespace qv
