# One static library per subsystem folder. The sources are globbed so that a
# new file in the folder joins its library without touching this script.
#
#   tessamorin_module(name dir [EXCLUDE subdir...])
#
# Subfolders named after EXCLUDE hold libraries of their own (the widget
# libraries beside the engine) and are left out of this one; an entry that
# names a .cpp file leaves out that file (a program's main).
function(tessamorin_module name dir)
  cmake_parse_arguments(arg "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(sub ${arg_EXCLUDE})
    if(sub MATCHES "\\.cpp$")
      list(REMOVE_ITEM sources ${dir}/${sub})
    else()
      list(FILTER sources EXCLUDE REGEX "^${dir}/${sub}/")
    endif()
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
  else()
    add_library(${name} INTERFACE)
  endif()
  set(scope PUBLIC)
  if(NOT sources)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${CMAKE_SOURCE_DIR})
  if(sources)
    tessamorin_warnings(${name})
  endif()
  set(TESSAMORIN_MODULE_SCOPE ${scope} PARENT_SCOPE)
endfunction()

# One test program per subsystem folder below tests/.
#
#   tessamorin_test_program(name dir [EXCLUDE subdir...] LIBS lib... [MAIN file])
#
# MAIN replaces the shared main (the widget tests' main creates the
# QApplication).
function(tessamorin_test_program name dir)
  cmake_parse_arguments(arg "" "MAIN" "EXCLUDE;LIBS" ${ARGN})
  if(NOT arg_MAIN)
    set(arg_MAIN ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(sub ${arg_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${dir}/${sub}/")
  endforeach()
  add_executable(${name} ${sources} ${arg_MAIN})
  tessamorin_warnings(${name})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest GTest::gmock)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# Collects, into out_var, every target that `target` links, directly or
# through the link interfaces of what it links.
function(tessamorin_linked_targets target out_var)
  set(seen)
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      list(APPEND queue ${aliased})
    endif()
    get_target_property(type ${current} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link ${links})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      list(APPEND queue ${link})
    endforeach()
  endwhile()
  set(${out_var} ${seen} PARENT_SCOPE)
endfunction()

# The engine runs headless: none of these libraries may link Qt Widgets,
# not even through another library. Configuring fails when one does.
function(tessamorin_check_headless)
  foreach(lib ${ARGN})
    tessamorin_linked_targets(${lib} linked)
    foreach(forbidden Qt6::Widgets Qt::Widgets)
      if(forbidden IN_LIST linked)
        message(FATAL_ERROR
          "The headless library '${lib}' links ${forbidden}. Widget code "
          "belongs in the widget libraries (raster/view, batch/windows, ui, "
          "theming, platform/qt).")
      endif()
    endforeach()
  endforeach()
endfunction()
