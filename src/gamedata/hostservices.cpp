// The installed host services.
#include "gamedata/hostservices.h"

namespace qv {

namespace {

NullHost& defaulthost() {
  static NullHost h;
  return h;
}

// Only the pointer is stored, so the installed services must outlive their installation.
HostServices* installed = nullptr;

}  // namespace

HostServices& host() { return installed ? *installed : defaulthost(); }

HostServices* installhost(HostServices* services) {
  HostServices* previous = installed;
  installed = services;
  return previous;
}

}  // namespace qv
