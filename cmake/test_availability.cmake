# The tests need GoogleTest. A packager's machine may not have it: then the
# programs are built alone and one message says so. The project's own builds
# (the presets and CI) set KESTRAN_REQUIRE_TESTS and stop without it.
if(KESTRAN_BUILD_TESTS)
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    if(KESTRAN_REQUIRE_TESTS)
      message(FATAL_ERROR "GoogleTest was not found, and KESTRAN_REQUIRE_TESTS "
        "asks for the tests (on Debian: apt-get install libgtest-dev)")
    endif()
    message(STATUS "GoogleTest was not found: the tests are off "
      "(on Debian: apt-get install libgtest-dev)")
    set(KESTRAN_BUILD_TESTS OFF)
  endif()
endif()
