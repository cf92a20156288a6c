# Helpers shared by every target of the project.

# A shared library built from every source file under the given folders.
function(qor_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;LINKS" ${ARGN})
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
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  qor_precompile_qt(${name})
endfunction()

# Qt's headers are the bulk of every compile; precompile them once per target.
function(qor_precompile_qt target)
  target_precompile_headers(${target} PRIVATE
    <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QObject>
    <QtCore/QDateTime> <QtCore/QList> <QtCore/QHash> <QtCore/QMap>
    <QtWidgets/QWidget> <vector> <string> <memory> <functional>)
endfunction()

# One GoogleTest program per folder under tests/, run by CTest with the offscreen platform.
function(qor_test_folder folder)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target test_${folder})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE QorTestSupport ${ARG_LINKS})
  target_compile_options(${target} PRIVATE -Wall -Wno-unused-parameter)
  qor_precompile_qt(${target})
  add_test(NAME ${folder} COMMAND ${target})
  set_tests_properties(${folder} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QPA_FONTDIR=/usr/share/fonts/truetype"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()
