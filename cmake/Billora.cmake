# Helpers shared by every folder's CMakeLists.txt.

# billora_add_library(NAME SOURCES ... [DEPS ...] [ENGINE])
# ENGINE marks a headless target: it must never link Qt Widgets.
set_property(GLOBAL PROPERTY BILLORA_ENGINE_TARGETS "")
function(billora_add_library name)
  cmake_parse_arguments(ARG "ENGINE" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_ENGINE)
    set_property(GLOBAL APPEND PROPERTY BILLORA_ENGINE_TARGETS ${name})
  endif()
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
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  if(NOT "GTest::gtest_main" IN_LIST ARG_DEPS AND NOT "billora_test_main" IN_LIST ARG_DEPS)
    target_link_libraries(${name} PRIVATE billora_test_main)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8" TIMEOUT ${ARG_TIMEOUT}
      LABELS "${ARG_LABELS}")
endfunction()
