// The host's services for the interpreter.
#include "script/scripthooks.h"

namespace qv {

ScriptHooks& scripthooks() {
  static ScriptHooks hooks;
  return hooks;
}

}  // namespace qv
