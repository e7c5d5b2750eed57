// A resource's settings file brought to its six defaults through the call's writer.
#ifndef QENT_SETTINGS_SET_DEFAULTS_H
#define QENT_SETTINGS_SET_DEFAULTS_H

#include <string>

#include "api/engine.h"
#include "writes/writer.h"

namespace qent {

// Rewrites `<resourceDir>\<resourceName>.SET` as QentSetResourceDefault does. The outcome's change
// is left to the caller, who takes the writer's changes. Memory that runs short while the file is
// worked on is a failure (kOutOfMemory), as is a file too large to be held (kTooLarge).
engine::SettingsOutcome ForceSettingsFile(const std::string& resourceDir, const std::string& resourceName,
                                          writes::Writer& writer);

}  // namespace qent

#endif
