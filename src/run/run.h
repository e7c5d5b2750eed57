// One run of the hook over a project: the processor-type list from the INI file, then the resource
// pass and the task pass over the node list. The export QentHandleResource and engine::Run are it.
#ifndef QENT_RUN_RUN_H
#define QENT_RUN_RUN_H

#include <cstdint>

#include "api/engine.h"
#include "writes/writer.h"

namespace qent {

// Walks the node list twice for `inputs`, writing through `writer`; every finding goes to `sink` as
// it happens, and `outcome` gets the counts (not the changes, which the writer holds). May throw
// std::bad_alloc.
void RunProject(const engine::RunInputs& inputs, int32_t languageId, writes::Writer& writer, engine::FindingSink& sink,
                engine::RunOutcome& outcome);

}  // namespace qent

#endif
