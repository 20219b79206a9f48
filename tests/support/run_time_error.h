#pragma once
// The number of the run-time error that a call raises, 0 when it raises none.
#include "toolkit/errors.h"

namespace zelbar::testing {

template <class F>
int errorNumberOf(F&& f) {
  try {
    f();
  } catch (const RuntimeError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace zelbar::testing
