/*
 * Fills the run's inputs from one argument string, with a separate lookup per key.
 */
#include <string>

#include "QentEngCommonLib.h"
#include "api/engine.h"

namespace qent::engine {

RunInputs InputsOfArgumentString(const std::string& argumentString) {
    RunInputs inputs;
    // The returned string is a temporary, so its text must be taken within this statement.
    inputs.iniFile = QentGetParamFromBrenvikHookArg(argumentString.c_str(), "INIFILE").GetString();
    inputs.nodesFile = QentGetParamFromBrenvikHookArg(argumentString.c_str(), "NODES").GetString();
    inputs.project = QentGetParamFromBrenvikHookArg(argumentString.c_str(), "PROJECT").GetString();
    return inputs;
}

}  // namespace qent::engine
