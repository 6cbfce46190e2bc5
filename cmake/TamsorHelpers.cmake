# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tamsor developers

# Warnings (fatal with TAMSOR_WERROR) and sanitizers for a target of ours; never for
# third-party code.
function(tamsor_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wno-sign-conversion)
  # GCC 12 reports overlapping copies inside std::string that cannot happen (its bug 105329),
  # at -O2 and above.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(TAMSOR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(TAMSOR_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=${TAMSOR_SANITIZE} -fno-omit-frame-pointer
                                             -fno-sanitize-recover=all)
    target_link_options(${target} PRIVATE -fsanitize=${TAMSOR_SANITIZE})
  endif()
endfunction()


# tamsor_add_test(NAME SOURCES... [LIBS ...] [LABELS ...] [TIMEOUT s] [ENV ...])
function(tamsor_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  tamsor_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} tamsor_test_main GTest::gtest)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}"
                                          ENVIRONMENT "${T_ENV}")
endfunction()

# Compiles a file into a C++ array: <symbol>Data and <symbol>Size in namespace tamsor::res.
function(tamsor_embed_file input output symbol)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DSYMBOL=${symbol}
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
    DEPENDS ${input} ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
    VERBATIM)
endfunction()
