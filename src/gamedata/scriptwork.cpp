/*
 * Adds noted work units to one counter; each take returns the total and zeroes it.
 */
#include "gamedata/scriptwork.h"

namespace qv {

namespace {

std::size_t work = 0;

}  // namespace

void notescriptwork(std::size_t units) { work += units; }

std::size_t takescriptwork() {
  const std::size_t n = work;
  work = 0;
  return n;
}

}  // namespace qv
