// Two hundred random input streams of 3,000 ticks on the demo (see randominput.h).
#include "hostileinput/randominput.h"

namespace qv {
namespace {

TEST(RandomInput, TwoHundredStreamsOnTheDemo) { test::runrandominputs(1, 200, 3000); }

}  // namespace
}  // namespace qv
