# Read by ctest before it runs anything, through the build folder's CTestCustom.cmake: a ctest
# started on its own takes the build folder's lock as scripts/test does, so that it neither runs
# beside another run nor lets one start beside it (tests/run-lock.sh), and its programs carry the
# run's token, by which the run ends them all when it ends.
get_filename_component(qor_run_build "${CMAKE_PARENT_LIST_FILE}" DIRECTORY)
execute_process(COMMAND "${CMAKE_CURRENT_LIST_DIR}/run-lock.sh" ctest "${qor_run_build}"
                OUTPUT_VARIABLE qor_run_token OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE qor_run_refused)
if(qor_run_refused)
  message(FATAL_ERROR "No test was run in ${qor_run_build} (see above).")
elseif(qor_run_token)
  set(ENV{QOR_TEST_RUN} "${qor_run_token}")
endif()
