# Shared compile settings of host code. Libraries and test programs reuse one precompiled header
# each (the standard library, nlohmann-json, GoogleTest), which roughly halves build time; a
# target whose flags differ (Qt's definitions) silently compiles without it.
option(BRAXO_PRECOMPILED_HEADERS "Share precompiled headers between host targets" ON)
set(BRAXO_WARNINGS -Wall -Wextra -Wpedantic)
set(BRAXO_COMMON_HEADERS <algorithm> <chrono> <filesystem> <functional> <map> <memory> <mutex> <optional>
  <string> <string_view> <vector> <nlohmann/json.hpp>)

if(BRAXO_PRECOMPILED_HEADERS)
  add_library(braxo_pch_library STATIC "${CMAKE_CURRENT_LIST_DIR}/pch_anchor.cpp")
  target_compile_options(braxo_pch_library PRIVATE ${BRAXO_WARNINGS})
  target_link_libraries(braxo_pch_library PRIVATE nlohmann_json::nlohmann_json)
  target_precompile_headers(braxo_pch_library PRIVATE ${BRAXO_COMMON_HEADERS})
endif()

if(BRAXO_BUILD_TESTS AND BRAXO_PRECOMPILED_HEADERS)
  find_package(GTest REQUIRED)
  add_library(braxo_pch_tests STATIC "${CMAKE_CURRENT_LIST_DIR}/pch_anchor.cpp")
  target_compile_options(braxo_pch_tests PRIVATE ${BRAXO_WARNINGS})
  target_link_libraries(braxo_pch_tests PRIVATE nlohmann_json::nlohmann_json GTest::gtest GTest::gmock)
  target_precompile_headers(braxo_pch_tests PRIVATE ${BRAXO_COMMON_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
endif()

# braxo_library(NAME SOURCES ... LIBS ...): a static library of host code, warnings on.
function(braxo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  target_compile_options(${name} PRIVATE ${BRAXO_WARNINGS})
  if(BRAXO_PRECOMPILED_HEADERS)
    target_precompile_headers(${name} REUSE_FROM braxo_pch_library)
  endif()
endfunction()

# braxo_gtest(NAME SOURCES ... LIBS ...): one GoogleTest program registered with ctest.
function(braxo_gtest name)
  if(NOT BRAXO_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${BRAXO_WARNINGS})
  if(BRAXO_PRECOMPILED_HEADERS)
    target_precompile_headers(${name} REUSE_FROM braxo_pch_tests)
  endif()
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30)
endfunction()
