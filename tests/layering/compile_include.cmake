# One case of the layering test: compiles `#include "HEADER"` with the include folders INCLUDES
# (joined by |), less the compiler's own folders IMPLICIT, and checks the outcome against EXPECT, "refused" (the header is not found) or
# "compiles".
#   cmake -DCXX=... -DSCRATCH=... -DINCLUDES=... -DHEADER=... -DHOME=... -DEXPECT=... -DNAME=... -P compile_include.cmake
if(NOT EXISTS ${HOME}/${HEADER})
  # A refusal of a header that exists nowhere proves nothing: the case must name a real one.
  message(FATAL_ERROR "${NAME}: ${HOME}/${HEADER} does not exist; name a header that does")
endif()

string(REPLACE "|" ";" includes "${INCLUDES}")
string(REPLACE "|" ";" implicit "${IMPLICIT}")
list(REMOVE_DUPLICATES includes)
if(implicit)
  list(REMOVE_ITEM includes ${implicit})
endif()
set(flags)
foreach(dir IN LISTS includes)
  list(APPEND flags -I${dir})
endforeach()
file(MAKE_DIRECTORY ${SCRATCH})
set(source ${SCRATCH}/${NAME}.cpp)
file(WRITE ${source} "#include \"${HEADER}\"\n")
execute_process(COMMAND ${CXX} -std=c++17 -fsyntax-only ${flags} ${source}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)

# gcc: "HEADER: No such file or directory"; clang: "'HEADER' file not found".
string(FIND "${output}" "${HEADER}: No such file" gcc_not_found)
string(FIND "${output}" "'${HEADER}' file not found" clang_not_found)
if(EXPECT STREQUAL "refused")
  if(result EQUAL 0)
    message(FATAL_ERROR "${NAME}: ${HEADER} compiles with the include folders ${includes}")
  elseif(gcc_not_found EQUAL -1 AND clang_not_found EQUAL -1)
    message(FATAL_ERROR "${NAME}: the compile failed, but not for want of ${HEADER}:\n${output}")
  endif()
elseif(EXPECT STREQUAL "compiles")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NAME}: ${HEADER} does not compile with the include folders ${includes}:\n${output}")
  endif()
else()
  message(FATAL_ERROR "${NAME}: EXPECT is refused or compiles, not ${EXPECT}")
endif()
message(STATUS "${NAME}: ${HEADER} ${EXPECT}, as it should")
