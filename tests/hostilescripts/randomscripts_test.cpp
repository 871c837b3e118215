// A thousand random scripts of 400 ticks each (see randomscriptrun.h).
#include "hostilescripts/randomscriptrun.h"

namespace qv {
namespace {

TEST(RandomScripts, EveryRunEndsAndNoTickHangs) { test::runrandomscripts(1, 1000, 400); }

}  // namespace
}  // namespace qv
