# Read by ctest before it runs anything, through the build folder's CTestCustom.cmake: a ctest
# started on its own takes the build folder's lock as scripts/test does, so that it neither runs
# beside another run nor lets one start beside it (tests/run-lock.sh), and its programs carry the
# run's token, by which the run ends them all when it ends.
get_filename_component(qor_run_build "${CMAKE_PARENT_LIST_FILE}" DIRECTORY)
execute_process(COMMAND "${CMAKE_CURRENT_LIST_DIR}/run-lock.sh" ctest "${qor_run_build}"
                OUTPUT_VARIABLE qor_run_token OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE qor_run_refused)
# Refused, ctest stops at its first step, a command before the tests that fails, before it opens
# its log (where an error in this file would have it write an empty log over the last run's), and
# exits as a run that failed does, not as one interrupted.
if(qor_run_refused)
  set(CTEST_CUSTOM_PRE_TEST "\"${CMAKE_CURRENT_LIST_DIR}/run-lock.sh\" refused")
elseif(qor_run_token)
  set(ENV{QOR_TEST_RUN} "${qor_run_token}")
endif()
