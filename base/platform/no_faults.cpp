// The product's answer to the held file's steps: none of them fails. Alone in its file, so that a
// program that links the fault-injection layer takes that layer's answer and never this one.
#include "held_file_steps.h"

namespace qent::platform {

bool detail::HeldFileStepFails() {
    return false;
}

}  // namespace qent::platform
