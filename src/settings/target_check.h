// Whether a selected resource has an I/O target definition, or simulation makes one unneeded.
#ifndef QENT_SETTINGS_TARGET_CHECK_H
#define QENT_SETTINGS_TARGET_CHECK_H

#include <cstdint>

#include "writes/writer.h"

namespace qent {

// 0 when the resource may go on (an I/O target is defined, or simulation is selected); -1 when
// neither, or when an argument is null. The engineering library reads the settings file; bytes
// that the call's writer planned for it are read by the same parser instead.
int32_t CheckTargetDefinition(const char* resourceDir, const char* resourceName);
int32_t CheckTargetDefinition(const char* resourceDir, const char* resourceName, const writes::Writer& writer);

// 1 when the per-user target selection chose simulation, else 0.
int32_t IsSimulationTarget();

}  // namespace qent

#endif
