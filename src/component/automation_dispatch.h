#pragma once
// The dispatch interface _clsZelbar: the function table of the objects.
#include "component/automation.h"

namespace zelbar::automation {

const zelbar_dispatch_vtbl& dispatchVtbl();

// The result code that carries a run-time error where no exception
// information can (class factory, entry points).
zelbar_result resultOfError(int number);

}  // namespace zelbar::automation
