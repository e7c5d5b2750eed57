// The product's answer to the held file's steps and to every other platform call: none of them
// fails, and no unit of work counts its calls. Alone in its file, so that a program that links the
// fault-injection layer takes that layer's answers and never these: the two files define the
// same functions.
#include "held_file_steps.h"
#include "platform/platform.h"

namespace qent::platform {

bool detail::HeldFileStepFails() {
    return false;
}

bool detail::PlatformCallFails(PlatformCall, std::string_view) {
    return false;
}

void detail::NotePlatformCall(PlatformCall, std::string_view, std::string_view) {}

void detail::NotePlatformCall(PlatformCall, std::wstring_view, std::string_view) {}

void detail::PauseBeforeRename() {}

UnitScope::UnitScope(size_t /*unit*/) {}

UnitScope::~UnitScope() = default;

}  // namespace qent::platform
