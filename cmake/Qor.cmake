# Helpers shared by every target of the project.
#
# Every target compiles with the same flags (set once, in the top-level CMakeLists.txt), so that
# all of them can use one precompiled copy of Qt's headers: GCC takes a precompiled header only
# when the flags it was made with match, and a copy per target costs ~170 MB of disk and a
# compile each.

include(GNUInstallDirs)

# The targets that own the precompiled headers; every other target reuses a copy: the libraries'
# and programs' one, or, for test code, one made with the test code's own flags.
set(QOR_PRECOMPILED QorPrecompiledQt)
set(QOR_PRECOMPILED_TESTS QorPrecompiledQtTests)
# Test code is compiled without optimisation: it is most of what a build compiles, optimising its
# large test bodies costs more than it saves when they run, and the libraries under test keep their
# optimisation (and sanitizers) all the same.
set(QOR_TEST_CODE_OPTIONS -O0)
set(QOR_PRECOMPILED_HEADERS
    <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QObject>
    <QtCore/QDateTime> <QtCore/QList> <QtCore/QHash> <QtCore/QMap>
    <QtWidgets/QWidget> <vector> <string> <memory> <functional>)

function(qor_precompiled_owner name)
  cmake_parse_arguments(ARG "" "" "LINKS;HEADERS;OPTIONS" ${ARGN})
  set(anchor ${CMAKE_BINARY_DIR}/anchors/${name}.cpp)
  if(NOT EXISTS ${anchor})
    file(WRITE ${anchor} "// the precompiled header is made while compiling this file\n")
  endif()
  add_library(${name} OBJECT ${anchor})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  target_compile_options(${name} PRIVATE ${ARG_OPTIONS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

# Makes the owners of the precompiled headers from the libraries whose headers go in them. Qt's
# headers are the bulk of every compile, and GoogleTest's of every test compile.
function(qor_precompiled_qt)
  qor_precompiled_owner(${QOR_PRECOMPILED} LINKS ${ARGN} HEADERS ${QOR_PRECOMPILED_HEADERS})
  if(QOR_BUILD_TESTS)
    qor_precompiled_owner(${QOR_PRECOMPILED_TESTS} LINKS ${ARGN} GTest::gtest
                          HEADERS ${QOR_PRECOMPILED_HEADERS} <gtest/gtest.h>
                          OPTIONS ${QOR_TEST_CODE_OPTIONS})
  endif()
endfunction()

# Marks a target as test code: compiled with the test code's options and precompiled header.
function(qor_test_code target)
  target_compile_options(${target} PRIVATE ${QOR_TEST_CODE_OPTIONS})
  set_target_properties(${target} PROPERTIES QOR_TEST_CODE ON)
endfunction()

# Lets a target compile with the shared precompiled header. A target whose only source is an
# anchor compiles nothing worth it, so it goes without (and does not wait for the header); one
# that sets up its own precompiled headers keeps them.
function(qor_use_precompiled_qt target)
  get_target_property(type ${target} TYPE)
  get_target_property(own ${target} PRECOMPILE_HEADERS)
  get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  if(target STREQUAL QOR_PRECOMPILED OR target STREQUAL QOR_PRECOMPILED_TESTS OR own OR reused
     OR NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
  list(FILTER sources EXCLUDE REGEX "/anchors/")
  get_target_property(test_code ${target} QOR_TEST_CODE)
  if(sources AND test_code)
    target_precompile_headers(${target} REUSE_FROM ${QOR_PRECOMPILED_TESTS})
  elseif(sources)
    target_precompile_headers(${target} REUSE_FROM ${QOR_PRECOMPILED})
  endif()
endfunction()

# Gives every C++ target defined under the given folder (and its sub-folders) the shared
# precompiled header; called once all targets exist, so that a new folder needs no line of its
# own.
function(qor_share_precompiled_qt folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    qor_use_precompiled_qt(${target})
  endforeach()
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    qor_share_precompiled_qt(${subfolder})
  endforeach()
endfunction()

# Compiles a target's sources in batches of QOR_UNITY_BATCH_SIZE (see QOR_UNITY_BUILD).
function(qor_unity_build target)
  if(QOR_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                          UNITY_BUILD_BATCH_SIZE ${QOR_UNITY_BATCH_SIZE})
  endif()
endfunction()

# A shared library built from every source file under the given folders. Its headers keep their
# folders (#include "records/Qorpersontable.h") in the build tree and once installed.
function(qor_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;LINKS;PRIVATE_LINKS" ${ARGN})
  set(sources)
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    list(APPEND sources ${found})
  endforeach()
  # An empty library still needs one translation unit.
  set(anchor ${CMAKE_BINARY_DIR}/anchors/${name}.cpp)
  if(NOT EXISTS ${anchor})
    file(WRITE ${anchor} "// keeps the library non-empty\n")
  endif()
  add_library(${name} SHARED ${sources} ${anchor})
  add_library(Qor::${name} ALIAS ${name})
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
                                            $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/qor>)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
  # Installed, the libraries find each other beside themselves.
  set_target_properties(${name} PROPERTIES QOR_FOLDERS "${ARG_FOLDERS}" INSTALL_RPATH "$ORIGIN")
  qor_unity_build(${name})
endfunction()

# Install rules for the given libraries, their headers and the package configuration, so that a
# host project finds them with find_package(Qor COMPONENTS QORMisc QorDoc QORVespra).
function(qor_install)
  include(CMakePackageConfigHelpers)
  foreach(library IN LISTS ARGN)
    get_target_property(folders ${library} QOR_FOLDERS)
    foreach(folder IN LISTS folders)
      install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qor
              FILES_MATCHING PATTERN "*.h")
    endforeach()
  endforeach()
  install(TARGETS ${ARGN} EXPORT QorTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(destination ${CMAKE_INSTALL_LIBDIR}/cmake/Qor)
  install(EXPORT QorTargets NAMESPACE Qor:: DESTINATION ${destination})
  export(EXPORT QorTargets NAMESPACE Qor:: FILE ${CMAKE_BINARY_DIR}/QorTargets.cmake)
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/QorConfig.cmake.in
                                ${CMAKE_BINARY_DIR}/QorConfig.cmake INSTALL_DESTINATION ${destination})
  write_basic_package_version_file(${CMAKE_BINARY_DIR}/QorConfigVersion.cmake
                                   COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_BINARY_DIR}/QorConfig.cmake ${CMAKE_BINARY_DIR}/QorConfigVersion.cmake
          DESTINATION ${destination})
endfunction()

# A test program that runs longer than this is stopped and fails, so that a hang is reported
# instead of eating the CI's time. It guards against a hang, it measures no speed: the slowest,
# the data tests on both engines, take seven minutes alone and over fifteen on a machine loaded
# several times over, and the limit leaves a slow but sound run room to pass (scripts/common.sh
# gives the sanitizers' build more). A build folder configured with an old limit takes the new one.
set(QOR_TEST_TIMEOUT 2700 CACHE STRING "Seconds each test program may run")
if(QOR_TEST_TIMEOUT EQUAL 900)
  set_property(CACHE QOR_TEST_TIMEOUT PROPERTY VALUE 2700)
elseif(QOR_TEST_TIMEOUT EQUAL 1800 AND QOR_SANITIZE)
  set_property(CACHE QOR_TEST_TIMEOUT PROPERTY VALUE 3600)
endif()

# The run's temporary folder, every test's TMPDIR: what a program stopped by its time limit leaves
# there goes when the run ends. It is made new for each run under a random name, which the build
# folder's test-temp names (tests/run-temp.sh), so a test's command runs through QOR_IN_RUN_TEMP.
# A build folder configured with the fixed name of before forgets it.
set(QOR_IN_RUN_TEMP ${PROJECT_SOURCE_DIR}/tests/run-temp.sh in ${CMAKE_BINARY_DIR})
unset(QOR_TEST_TEMP CACHE)
# One run at a time in a build folder, for a ctest started on its own too (tests/run-lock.cmake).
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/CTestCustom.cmake
     CONTENT "include(\"${PROJECT_SOURCE_DIR}/tests/run-lock.cmake\")\n")

# Every test defined so far in the calling folder needs the run's temporary folder; called at the
# end of each folder that adds tests (a test's properties are set in its own folder).
function(qor_tests_in_run_temp)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    if(NOT test MATCHES "^run_temp_")
      set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED run_temp)
    endif()
  endforeach()
endfunction()

# One GoogleTest program per folder under tests/, run by CTest with the offscreen platform.
# The test support gives each program its own home, state, config, data and runtime folders.
function(qor_test_folder folder)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target test_${folder})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE QorTestSupport ${ARG_LINKS})
  qor_test_code(${target})
  qor_unity_build(${target})
  add_test(NAME ${folder} COMMAND ${QOR_IN_RUN_TEMP} $<TARGET_FILE:${target}>)
  set_tests_properties(${folder} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QPA_FONTDIR=/usr/share/fonts/truetype"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    TIMEOUT ${QOR_TEST_TIMEOUT})
endfunction()
