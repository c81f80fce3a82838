# Test programs are run a group of cases at a time: CTest starts one process
# per group, not per case. A test process pays for loading some fifty shared
# libraries and for registering every class of the plug-ins before its first
# case (about a third of a second on a busy machine), which per case was most
# of the suite's time. A group is one test suite, split into parts of at most
# QZ_TEST_GROUP_SIZE cases so a long suite still spreads over the processors,
# or several small suites of one program together (QZ_TEST_PACK_SIZE).
# Each case keeps a time-out of its own (the watchdog in tests/support), and
# each group has one as well.
#
#   qz_discover_test_groups(target [PREFIX text] [TIMEOUT seconds]
#                           [ENVIRONMENT var=value...])
#
# The target's property QZ_TEST_COST, when set, is the CTest cost of every
# test of the program (plus its number of cases, so that among them the
# larger groups start first): with no times kept from an earlier run (a
# fresh build, CI's) CTest starts the costliest first. For a program whose
# groups are the phase's longest that matters: started last, as they were in
# the order of the listing, they ran on alone at the end of the phase. Its
# property QZ_TEST_GROUP_SIZE, when set, stands in for QZ_TEST_GROUP_SIZE:
# a program whose cases take seconds each is cut finer, so that its groups
# spread over the processors rather than one of them running on last.
#
# The cases are listed from the built program when it is linked, and again
# when CTest starts if the program, or the way it is cut
# (QzTestGroupsAdd.cmake), changed since.
set(QZ_TEST_GROUP_SIZE 12 CACHE STRING "Most cases of one test suite run in one test process")
# Small suites of one program (at most QZ_TEST_GROUP_SIZE cases each) share a
# test process, up to this many cases in all: their cases take milliseconds,
# the process's start a fifth of a second.
set(QZ_TEST_PACK_SIZE 24 CACHE STRING "Most cases of several small test suites run in one test process")
# Suites that take a second or more even when small keep a process of their
# own, so that no shared one grows into the phase's longest test: those that
# walk the road against the stand-in server or through the real window (named
# ...RoadTest or ...RoadsTest), and these,
# measured so. A suite not named here only shares a process.
set(QZ_TEST_OWN_SUITES_PATTERN "Roads?Test$")
set(QZ_TEST_OWN_SUITES FaultScheduleTest DownloadTest DownloadURLToFileTest QzhostScriptTest
    SaveOnExitDialogTest JobStateRoutesTest SecureDownloadProcessTest CheckOutPairsTest ScriptsRunTest
    SessionRenewalTest JobDlgMediaFrontDocTest StandInProgramTest QzdemoVersionsTest MultiPartServletTest
    SingleJobUploadBudgetTest)
# Suites whose cases take seconds each (whole programs run against a server
# program, transfers that must stall for libcurl's one-second window): each
# case runs as a test of its own so they spread over the processors, and they
# are started first. The real window's first roads are among them: two of
# its cases take half a minute and more.
set(QZ_TEST_ALONE_SUITES QzdemoRunTest GeneratedJobsTest StalledDownloadTest StalledGetTest
    Jobs/ServerKilledMidUploadTest RealWindowRoadTest)
set(QZ_TEST_GROUPS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/QzTestGroupsAdd.cmake)

function(qz_discover_test_groups target)
  cmake_parse_arguments(G "" "PREFIX;TIMEOUT" "ENVIRONMENT" ${ARGN})
  if(NOT G_TIMEOUT)
    set(G_TIMEOUT ${QZ_TEST_TIMEOUT})
  endif()
  # A group of cases may take the time-out of each of its cases in turn, up
  # to this bound; a hanging case is stopped by its own watchdog well before.
  math(EXPR group_timeout "${G_TIMEOUT} * 5")
  set(environment ${G_ENVIRONMENT} "QZ_TEST_CASE_TIMEOUT=${G_TIMEOUT}")
  # Handed over with "|" between the settings: a list would be split on the way.
  string(REPLACE ";" "|" environment "${environment}")
  string(REPLACE ";" "|" alone "${QZ_TEST_ALONE_SUITES}")
  string(REPLACE ";" "|" own "${QZ_TEST_OWN_SUITES}")
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_groups")
  set(size_property "$<TARGET_PROPERTY:${target},QZ_TEST_GROUP_SIZE>")
  set(group_size "$<IF:$<BOOL:${size_property}>,${size_property},${QZ_TEST_GROUP_SIZE}>")
  # The writing of the groups, a script of its own: run when the program is
  # linked (beside the rest of the build, where at CTest's start the
  # programs were listed one after another before any test ran), and by
  # CTest again when what it wrote is older than the program or the way of
  # cutting.
  string(CONCAT write
    "include([==[${QZ_TEST_GROUPS_SCRIPT}]==])\n"
    "qz_test_groups_write([==[$<TARGET_FILE:${target}>]==] [==[${base}.cmake]==]\n"
    "  [==[${G_PREFIX}]==] ${group_size} ${group_timeout} [==[${environment}]==]\n"
    "  [==[${alone}]==] ${QZ_TEST_PACK_SIZE} [==[${own}]==] [==[${QZ_TEST_OWN_SUITES_PATTERN}]==]\n"
    "  [==[$<TARGET_PROPERTY:${target},QZ_TEST_COST>]==])\n")
  file(GENERATE OUTPUT "${base}_write.cmake" CONTENT "${write}")
  add_custom_command(TARGET ${target} POST_BUILD COMMAND ${CMAKE_COMMAND} -P "${base}_write.cmake" VERBATIM)
  string(CONCAT content
    "if(EXISTS [==[$<TARGET_FILE:${target}>]==])\n"
    "  if(NOT EXISTS [==[${base}.cmake]==] OR\n"
    "     NOT [==[${base}.cmake]==] IS_NEWER_THAN [==[$<TARGET_FILE:${target}>]==] OR\n"
    "     NOT [==[${base}.cmake]==] IS_NEWER_THAN [==[${base}_write.cmake]==] OR\n"
    "     NOT [==[${base}.cmake]==] IS_NEWER_THAN [==[${QZ_TEST_GROUPS_SCRIPT}]==])\n"
    "    include([==[${base}_write.cmake]==])\n"
    "  endif()\n"
    "  include([==[${base}.cmake]==])\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
