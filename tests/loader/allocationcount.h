// The bytes this program allocates through operator new while a count is
// open: the work of a reader that copies what it reads, counted instead of
// timed. Counts do not nest, and only the thread that opened one should
// allocate meanwhile.
#pragma once

#include <cstddef>

namespace qv::test {

class AllocationCount {
 public:
  AllocationCount();
  ~AllocationCount();
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;
  std::size_t bytes() const;
};

}  // namespace qv::test
