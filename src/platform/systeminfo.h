// What the system says about itself, for the device-failure message.
#pragma once

#include <string>

namespace qv {

// The kernel's major and minor version, "6.1"; empty when unknown.
std::string osversion();

}  // namespace qv
