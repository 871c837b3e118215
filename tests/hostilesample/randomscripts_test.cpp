// A hundred of the random scripts of tests/hostilescripts (whose thousand are
// slow), 400 ticks each: between them every keyword with extreme arguments.
#include "hostilescripts/randomscriptrun.h"

namespace qv {
namespace {

TEST(RandomScriptSample, EveryRunEndsAndNoTickHangs) { test::runrandomscripts(1, 100, 400); }

}  // namespace
}  // namespace qv
