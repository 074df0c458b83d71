# Run by ctest when it starts (a test include file, see tests/CMakeLists.txt): makes one ctest
# test per GoogleTest test suite of one program, so a suite's cases share one process instead
# of paying a sanitizer process start each. The case names come from the program itself and
# are read again whenever the program is newer than the list written last time.
#
# Set by the including file: program (the test program's path), name (its target name),
# workdir (where its tests run) and listing (the file this writes and includes).
if(NOT EXISTS "${program}")
  add_test("${name}_NOT_BUILT" "${name}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${listing}" OR "${program}" IS_NEWER_THAN "${listing}")
  execute_process(COMMAND "${program}" --gtest_list_tests
    WORKING_DIRECTORY "${workdir}"
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 120)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${program} --gtest_list_tests failed (${rc}):\n${out}\n${err}")
  endif()
  # A parameterised case's comment may hold anything, semicolons too: drop comments first.
  string(REGEX REPLACE "#[^\n]*" "" out "${out}")
  string(REPLACE ";" "," out "${out}")
  string(REPLACE "\n" ";" lines "${out}")
  set(content "")
  foreach(line IN LISTS lines)
    # A suite's line starts in the first column and ends its name with a dot; cases are
    # indented below it.
    if(line MATCHES "^([^ ]+)\\.[ ]*$")
      set(suite "${CMAKE_MATCH_1}")
      set(test "${name}:${suite}")
      string(APPEND content
        "add_test([=[${test}]=] [=[${program}]=] [=[--gtest_filter=${suite}.*]=])\n"
        "set_tests_properties([=[${test}]=] PROPERTIES WORKING_DIRECTORY [=[${workdir}]=]"
        " ENVIRONMENT [=[SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy]=])\n")
    endif()
  endforeach()
  file(WRITE "${listing}" "${content}")
endif()
include("${listing}")
