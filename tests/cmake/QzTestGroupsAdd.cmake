# Run by CTest when it starts (see QzTestGroups.cmake): lists a test
# program's cases and writes one CTest test per group of them.
#
# Suites named in the optional seventh argument ("|" between the names) run
# each case as a test of its own and are started first: their cases take
# seconds each (real programs, real stalls), and one process running them in
# turn was the phase's longest test, left to start last on a fresh build.
#
# Small suites of one program run together, neighbours in the listing, up to
# the optional eighth argument's number of cases (default: the group size):
# most suites have a handful of cases of a few milliseconds each, and a test
# process's own start (loading some fifty shared libraries) cost more than
# its cases. Such a test is named after its suites, with a comma between
# them ("Qt.AlphaTest,Qt.BetaTest"), so `ctest -R BetaTest` still finds it;
# the name is kept short enough for CTest's lines to stay readable. Suites
# named in the optional ninth argument ("|" between the names), or matching
# the tenth (a regular expression), are heavy and never share a process.
# The optional eleventh is a cost for every test of the program: CTest, with
# no times kept from an earlier run, starts the costliest first.
set(QZ_TEST_PACK_NAME_LENGTH 100)
# The status with which a test program ends when all the cases it ran were
# skipped (tests/support/TestMain.cpp): CTest then reports the test as
# skipped, not passed.
set(QZ_TEST_SKIPPED_STATUS 77)
function(qz_test_groups_write program out prefix group_size timeout environment)
  set(alone "")
  if(ARGC GREATER 6)
    string(REPLACE "|" ";" alone "${ARGV6}")
  endif()
  set(pack_size ${group_size})
  if(ARGC GREATER 7)
    set(pack_size ${ARGV7})
  endif()
  set(own "")
  if(ARGC GREATER 8)
    string(REPLACE "|" ";" own "${ARGV8}")
  endif()
  set(own_pattern "")
  if(ARGC GREATER 9)
    set(own_pattern "${ARGV9}")
  endif()
  set(program_cost 0)
  if(ARGC GREATER 10 AND NOT "${ARGV10}" STREQUAL "")
    set(program_cost ${ARGV10})
  endif()
  execute_process(COMMAND "${program}" --gtest_list_tests
    OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 60)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Listing the cases of ${program} failed (${status}):\n${listing}")
  endif()
  string(REPLACE "|" ";" environment "${environment}")
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(script "")
  set(suite "")
  set(cases "")
  # The small suites gathered so far: their filter, name and cases.
  set(pack_filter "")
  set(pack_name "")
  set(pack_count 0)
  # Each test tells its cases its name (QZ_TEST_GROUP): a group that passes
  # with some cases skipped says so under that name (tests/support/TestMain.cpp).
  set(separator "")
  if(NOT "${environment}" STREQUAL "")
    set(separator ";")
  endif()
  macro(add_one_test name filter extra cases)
    set(cost "${extra}")
    if(program_cost GREATER 0)
      # The program's cost, and among its tests the one with more cases
      # first: with no times kept, a long group started last runs on alone.
      math(EXPR group_cost "${program_cost} + ${cases}")
      set(cost " COST ${group_cost}")
    endif()
    string(APPEND script
      "add_test([==[${name}]==] [==[${program}]==] [==[--gtest_filter=${filter}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES TIMEOUT ${timeout}"
      " ENVIRONMENT \"${environment}${separator}QZ_TEST_GROUP=${name}\" SKIP_RETURN_CODE ${QZ_TEST_SKIPPED_STATUS}${cost})\n")
  endmacro()
  macro(flush_pack)
    if(pack_count GREATER 0)
      add_one_test("${pack_name}" "${pack_filter}" "" ${pack_count})
    endif()
    set(pack_filter "")
    set(pack_name "")
    set(pack_count 0)
  endmacro()
  macro(flush_suite)
    if(NOT suite STREQUAL "")
      list(LENGTH cases count)
      # list(FIND), not IN_LIST: CTest runs this with no policies set.
      list(FIND alone "${suite}" alone_at)
      list(FIND own "${suite}" own_at)
      set(shares TRUE)
      if(own_at GREATER -1 OR (NOT own_pattern STREQUAL "" AND suite MATCHES "${own_pattern}"))
        set(shares FALSE)
      endif()
      if(count GREATER 0 AND alone_at EQUAL -1 AND count LESS_EQUAL group_size AND shares)
        set(name "${prefix}${suite}")
        string(LENGTH "${pack_name},${name}" name_length)
        math(EXPR packed "${pack_count} + ${count}")
        if(pack_count GREATER 0 AND
           (packed GREATER pack_size OR name_length GREATER QZ_TEST_PACK_NAME_LENGTH))
          flush_pack()
        endif()
        if(pack_count EQUAL 0)
          set(pack_filter "${suite}.*")
          set(pack_name "${name}")
        else()
          string(APPEND pack_filter ":${suite}.*")
          string(APPEND pack_name ",${name}")
        endif()
        math(EXPR pack_count "${pack_count} + ${count}")
      elseif(count GREATER 0)
        set(extra "")
        if(alone_at GREATER -1)
          set(parts ${count})
          # Without cost data from an earlier run CTest starts tests in the
          # order they are listed; these are among the longest.
          set(extra " COST 1000")
        else()
          math(EXPR parts "(${count} + ${group_size} - 1) / ${group_size}")
          # The heavy ones next, for the same reason.
          if(NOT shares)
            set(extra " COST 100")
          endif()
        endif()
        # Cases are dealt out in turn, so neighbours (often alike in cost)
        # land in different parts.
        math(EXPR last_part "${parts} - 1")
        foreach(part RANGE ${last_part})
          set(filter "")
          set(index 0)
          set(in_part 0)
          foreach(case IN LISTS cases)
            math(EXPR mine "${index} % ${parts}")
            if(mine EQUAL part)
              math(EXPR in_part "${in_part} + 1")
              if(parts EQUAL 1)
                set(filter "${suite}.*")
              else()
                string(APPEND filter ":${suite}.${case}")
              endif()
            endif()
            math(EXPR index "${index} + 1")
          endforeach()
          string(REGEX REPLACE "^:" "" filter "${filter}")
          if(parts EQUAL 1)
            set(name "${prefix}${suite}")
          else()
            math(EXPR number "${part} + 1")
            set(name "${prefix}${suite}#${number}")
          endif()
          if(alone_at GREATER -1)
            # A case run alone is among the longest: before the groups.
            math(EXPR in_part "${group_size} + 1")
          endif()
          add_one_test("${name}" "${filter}" "${extra}" ${in_part})
        endforeach()
      endif()
    endif()
  endmacro()
  foreach(line IN LISTS lines)
    # Comments carry a parameterised case's value or type.
    string(REGEX REPLACE " *#.*$" "" line "${line}")
    if(line MATCHES "^  +([^ ]+)$")
      string(REGEX REPLACE "^ +" "" case "${line}")
      if(NOT case MATCHES "^DISABLED_")
        list(APPEND cases "${case}")
      endif()
    elseif(line MATCHES "^([^ ]+)\\.$")
      set(next_suite "${CMAKE_MATCH_1}")
      flush_suite()
      set(suite "${next_suite}")
      set(cases "")
    endif()
  endforeach()
  flush_suite()
  flush_pack()
  file(WRITE "${out}" "${script}")
endfunction()
