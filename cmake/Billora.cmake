# Helpers shared by every folder's CMakeLists.txt.

# billora_automoc_if_needed(TARGET SOURCES ...): runs moc for TARGET only when one of its
# sources declares Q_OBJECT or Q_GADGET.  AUTOMOC on every target costs a scan step and an
# extra compile per target, and most of ours (the engine, the tests) need neither.
function(billora_automoc_if_needed target)
  foreach(src IN LISTS ARGN)
    get_filename_component(path ${src} ABSOLUTE ${CMAKE_CURRENT_SOURCE_DIR})
    if(EXISTS ${path})
      file(STRINGS ${path} hits REGEX "Q_(OBJECT|GADGET)" LIMIT_COUNT 1)
      if(hits)
        set_target_properties(${target} PROPERTIES AUTOMOC ON)
        return()
      endif()
    endif()
  endforeach()
endfunction()
# The names of Qt Widgets' and Print Support's headers, for the engine include check.
set(BILLORA_WIDGETS_HEADERS_FILE ${PROJECT_BINARY_DIR}/billora_widgets_headers.txt)
set(_billora_widgets_headers "")
foreach(module Widgets PrintSupport)
  get_target_property(dirs Qt6::${module} INTERFACE_INCLUDE_DIRECTORIES)
  foreach(dir IN LISTS dirs)
    if(dir MATCHES "Qt${module}$" AND IS_DIRECTORY "${dir}")
      file(GLOB headers RELATIVE "${dir}" "${dir}/*")
      list(APPEND _billora_widgets_headers ${headers})
    endif()
  endforeach()
endforeach()
list(JOIN _billora_widgets_headers "\n" _billora_widgets_text)
file(CONFIGURE OUTPUT ${BILLORA_WIDGETS_HEADERS_FILE} CONTENT "${_billora_widgets_text}\n")

# billora_add_library(NAME SOURCES ... [DEPS ...] [ENGINE])
# ENGINE marks a headless target: it must never include or link Qt Widgets, and it must link
# whole with nothing but the libraries it names (so no layer reaches up into another).
set_property(GLOBAL PROPERTY BILLORA_ENGINE_TARGETS "")
function(billora_add_library name)
  cmake_parse_arguments(ARG "ENGINE" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  billora_automoc_if_needed(${name} ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_ENGINE)
    set_property(GLOBAL APPEND PROPERTY BILLORA_ENGINE_TARGETS ${name})
    _billora_check_engine_includes(${name} "${ARG_SOURCES}")
    _billora_check_engine_link(${name})
  endif()
endfunction()

# A build step before the library compiles: fails when one of its sources includes a Qt
# Widgets or Print Support header (linking alone would not notice a header-only use).
function(_billora_check_engine_includes name sources_in)
  # Folders may list their sources relative to themselves; the check runs elsewhere.
  set(sources "")
  foreach(src IN LISTS sources_in)
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND sources ${abs})
  endforeach()
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}_includes.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSTAMP=${stamp} "-DFORBIDDEN=${BILLORA_WIDGETS_HEADERS_FILE}"
            "-DSOURCES=${sources}" -P ${PROJECT_SOURCE_DIR}/cmake/CheckEngineIncludes.cmake
    DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/cmake/CheckEngineIncludes.cmake
    COMMENT "Checking that ${name} includes no Qt Widgets header"
    VERBATIM)
  add_custom_target(${name}_includes_check DEPENDS ${stamp})
  add_dependencies(${name} ${name}_includes_check)
endfunction()

# A program that links every object of the library (not only those something asks for)
# against the libraries the library names: an object that calls up into a layer above, or
# into Qt Widgets, leaves an undefined symbol and the build fails.
function(_billora_check_engine_link name)
  if(BILLORA_FUZZ)
    # The fuzzing build instruments libraries for a runtime only the fuzzers link.
    return()
  endif()
  set(main ${PROJECT_BINARY_DIR}/billora_link_check_main.cpp)
  if(NOT EXISTS ${main})
    file(WRITE ${main} "int main() { return 0; }\n")
  endif()
  add_executable(${name}_link_check ${main})
  set_target_properties(${name}_link_check PROPERTIES AUTOMOC OFF
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  target_link_libraries(${name}_link_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>")
endfunction()

# Fails the configure step when an engine target reaches Qt Widgets through its links.
function(_billora_collect_links target out)
  set(seen ${${out}})
  get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  if(NOT links)
    set(links "")
  endif()
  foreach(l IN LISTS links)
    if(TARGET ${l} AND NOT l IN_LIST seen)
      list(APPEND seen ${l})
      _billora_collect_links(${l} seen)
    endif()
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(billora_check_engine_targets)
  get_property(targets GLOBAL PROPERTY BILLORA_ENGINE_TARGETS)
  foreach(t IN LISTS targets)
    set(all "")
    _billora_collect_links(${t} all)
    if("Qt6::Widgets" IN_LIST all OR "Qt6::PrintSupport" IN_LIST all)
      message(FATAL_ERROR "engine target ${t} must not link Qt Widgets")
    endif()
  endforeach()
endfunction()

# billora_add_gtest(NAME SOURCES ... DEPS ... [TIMEOUT s] [LABELS ...]): one GoogleTest program,
# each case a CTest test.
# Runs headless (offscreen Qt platform) in a fresh temporary HOME-independent environment.
include(GoogleTest)
find_package(GTest REQUIRED)
function(billora_add_gtest name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  billora_automoc_if_needed(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  # GoogleTest and the common Qt headers are parsed once for all test programs.
  if(TARGET billora_test_pch)
    target_precompile_headers(${name} REUSE_FROM billora_test_pch)
  endif()
  if(NOT "GTest::gtest_main" IN_LIST ARG_DEPS AND NOT "billora_test_main" IN_LIST ARG_DEPS)
    target_link_libraries(${name} PRIVATE billora_test_main)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8" TIMEOUT ${ARG_TIMEOUT}
      LABELS "${ARG_LABELS}")
endfunction()
