# Test registration shared by every folder under tests/.
enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

# velqor_add_gtest(<name> SOURCES ... [LIBS ...] [LABELS ...] [TIMEOUT s])
# Builds one GoogleTest executable and registers it with CTest under its labels
# (unit, e2e, concurrency, java). Every test gets the label "cpp".
function(velqor_add_gtest name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  velqor_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "cpp;${T_LABELS}" TIMEOUT ${T_TIMEOUT})
endfunction()
