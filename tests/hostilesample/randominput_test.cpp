// Five of the random input streams of tests/hostileinput (whose two hundred
// are slow), 3,000 ticks each on the demo.
#include "hostileinput/randominput.h"

namespace qv {
namespace {

TEST(RandomInputSample, FiveStreamsOnTheDemo) { test::runrandominputs(1, 5, 3000); }

}  // namespace
}  // namespace qv
