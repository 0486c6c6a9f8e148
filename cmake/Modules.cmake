include_guard(GLOBAL)
# game_platform_library(<name> [deps...])
# A static library of every .cpp below the calling folder, named platform_<name>.
function(game_platform_library name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(srcs)
    add_library(platform_${name} STATIC ${srcs})
    target_include_directories(platform_${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(platform_${name} PUBLIC ${ARGN})
  else()
    add_library(platform_${name} INTERFACE)
    target_include_directories(platform_${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(platform_${name} INTERFACE ${ARGN})
  endif()
endfunction()

# Test files are compiled eight to a unit: each parses GoogleTest and the
# game's headers once for eight, which takes about two fifths off the
# build's time. The names in one file's anonymous namespace must then not
# clash with another's of the same suite.
option(GAME_TEST_UNITY "Compile each suite's test files several to a unit" ON)

# game_test_suite(<name> <libraries...>)
# One GoogleTest executable of every .cpp below the calling folder, run by
# ctest twice: whole in its file order, and shuffled (with GAME_TEST_SHARDS
# above 1: in that many shuffled shards instead). Every test resets the
# game's global state first, so both orders must pass in one process.
# Headless: SDL's offscreen video (GL on Mesa's llvmpipe, kept to one thread
# so that runs are repeatable and the leak checker can stop every thread)
# and its dummy audio.
set(GAME_TEST_SHARDS 1 CACHE STRING "Shuffled shards per test binary (1: one whole and one shuffled run)")
set(GAME_TEST_ENVIRONMENT SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0)
# In the sanitizer build the GL driver keeps no shader cache on disk: the
# leak checker's tracer faults as it scans the thread-local storage of the
# thread that writes that cache.
if(GAME_SANITIZE)
  list(APPEND GAME_TEST_ENVIRONMENT MESA_SHADER_CACHE_DISABLE=true)
endif()
# A folder below with a CMakeLists.txt of its own holds another suite: its
# sources are left to it.
function(game_test_suite name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE nested CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list ${nested})
    get_filename_component(dir ${list} DIRECTORY)
    list(FILTER srcs EXCLUDE REGEX "^${dir}/")
  endforeach()
  if(NOT srcs)
    return()
  endif()
  if(NOT TARGET game_test_main)
    add_library(game_test_main STATIC ${CMAKE_SOURCE_DIR}/tests/TestMain.cpp)
    target_link_libraries(game_test_main PUBLIC GTest::gtest platform_harness)
    # The tests' own code is not optimised: it is most of what the suite
    # compiles, and the game it calls keeps the build's optimisation.
    target_compile_options(game_test_main PUBLIC -O0)
  endif()
  add_executable(test_${name} ${srcs})
  if(GAME_TEST_UNITY)
    set_target_properties(test_${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
  target_link_libraries(test_${name} PRIVATE ${ARGN} game_test_main)
  target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  if(GAME_TEST_SHARDS GREATER 1)
    # Shuffled shards that run side by side (the slow sanitizer build).
    math(EXPR last "${GAME_TEST_SHARDS} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${name}.shard${shard} COMMAND test_${name} --gtest_shuffle WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
      # The list stays one property value, not one argument per variable.
      set_tests_properties(${name}.shard${shard} PROPERTIES TIMEOUT 1200 ENVIRONMENT
        "${GAME_TEST_ENVIRONMENT};GTEST_TOTAL_SHARDS=${GAME_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}")
    endforeach()
  else()
    add_test(NAME ${name} COMMAND test_${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    add_test(NAME ${name}.shuffled COMMAND test_${name} --gtest_shuffle WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    # The list stays one property value (three variables), not three arguments.
    set_tests_properties(${name} ${name}.shuffled PROPERTIES ENVIRONMENT "${GAME_TEST_ENVIRONMENT}" TIMEOUT 1200)
  endif()
  add_dependencies(test_${name} game_data)
endfunction()

# game_state_suite(<name>)
# Whole-game state tests in a folder of their own, so that their long runs go
# side by side with the other suites; with the test data and reset kit.
function(game_state_suite name)
  game_test_suite(${name} gamelib)
  if(TARGET test_${name})
    target_sources(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/engine/support/TestData.cpp
                                        ${CMAKE_SOURCE_DIR}/tests/engine/support/GlobalReset.cpp)
    target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/engine ${CMAKE_SOURCE_DIR}/tests/states)
  endif()
endfunction()
