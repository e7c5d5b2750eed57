// One run of the hook over a project: the processor-type list from the INI file, then the resource
// pass and the task pass over the node list. The export QentHandleResource and engine::Run are it.
#ifndef QENT_RUN_RUN_H
#define QENT_RUN_RUN_H

#include <cstdint>

#include "api/engine.h"
#include "run/run_unit.h"
#include "writes/writer.h"

namespace qent {

// Walks the node list twice for `inputs`, a unit for each line of each pass, writing through
// `writer`; every finding and change goes to `sink` as it happens, and `outcome` gets the counts
// (the writer counts the changes). With `watch`, each unit is shown to it before and after it runs,
// with the files it opened; else with `executor`, the units of each pass run through it. May throw
// std::bad_alloc.
void RunProject(const engine::RunInputs& inputs, int32_t languageId, writes::Writer& writer, engine::FindingSink& sink,
                engine::RunOutcome& outcome, UnitWatch* watch = nullptr, engine::UnitExecutor* executor = nullptr);

}  // namespace qent

#endif
