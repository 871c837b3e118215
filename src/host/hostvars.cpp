// The main window's state.
#include "host/hostvars.h"

namespace qv {

HostVars& hv() {
  static HostVars v;
  return v;
}

void resethostvars() { hv() = HostVars{}; }

}  // namespace qv
