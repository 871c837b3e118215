// Handing the heap's free pages back to the system.
#include "platform/freememory.h"

#include <malloc.h>

namespace qv {

void keepheapsmall() {
  // Fixed values turn glibc's adaptive raising of both thresholds off. At 64 KB
  // the GL driver's per-frame 64 KB blocks are mapped and unmapped each frame
  // (some fifteen pairs of calls a tick); kept in the heap they leave it tens of MB larger.
  mallopt(M_MMAP_THRESHOLD, 64 * 1024);
  mallopt(M_TRIM_THRESHOLD, 128 * 1024);
}

void returnfreememory() { malloc_trim(0); }

}  // namespace qv
