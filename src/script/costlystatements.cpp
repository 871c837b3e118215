#include "script/costlystatements.h"

namespace qv {

namespace {

int costly = 0;

}  // namespace

void notecostlystatement() { ++costly; }

int takecostlystatements() {
  const int n = costly;
  costly = 0;
  return n;
}

}  // namespace qv
