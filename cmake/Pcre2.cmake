# PCRE2, built from Debian's source of the version cmake/pcre2.pin names (scripts/lib.sh fetches it,
# checked, into build/third_party) by its own CMake files, with whichever toolchain this tree uses: the
# same source natively and for Windows. Only the 16-bit library (the program's texts are UTF-16),
# static, with Unicode support and the JIT compiler. Our targets link tarnel_pcre2, which brings
# pcre2.h as a system header with the code unit width set.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/pcre2.pin pcre2_pin REGEX "^version=")
string(REGEX REPLACE "^version=" "" pcre2_debian_version "${pcre2_pin}")
# The upstream version: the Debian one without its epoch and revision.
string(REGEX REPLACE "^[0-9]+:|-[^-]*$" "" pcre2_version "${pcre2_debian_version}")

set(TARNEL_THIRD_PARTY_DIR ${PROJECT_SOURCE_DIR}/build/third_party CACHE PATH
    "Where scripts/lib.sh (tarnel_fetch_source) puts the third-party sources")
set(pcre2_fetched ${TARNEL_THIRD_PARTY_DIR}/pcre2)
if(NOT EXISTS ${pcre2_fetched}/.fetched-${pcre2_debian_version})
  message(FATAL_ERROR "The source of PCRE2 ${pcre2_debian_version} is not in ${pcre2_fetched}: "
                      "fetch it with `source scripts/lib.sh; tarnel_install` (as root), "
                      "or run scripts/test, which does.")
endif()

set(BUILD_SHARED_LIBS OFF CACHE BOOL "" FORCE)
set(BUILD_STATIC_LIBS ON CACHE BOOL "" FORCE)
set(PCRE2_BUILD_PCRE2_8 OFF CACHE BOOL "" FORCE)
set(PCRE2_BUILD_PCRE2_16 ON CACHE BOOL "" FORCE)
set(PCRE2_BUILD_PCRE2_32 OFF CACHE BOOL "" FORCE)
set(PCRE2_SUPPORT_UNICODE ON CACHE BOOL "" FORCE)
set(PCRE2_SUPPORT_JIT ON CACHE BOOL "" FORCE)
set(PCRE2_BUILD_PCRE2GREP OFF CACHE BOOL "" FORCE)
set(PCRE2_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(PCRE2_SHOW_REPORT OFF CACHE BOOL "" FORCE)
# pcre2test and pcre2grep are not built: their optional libraries are not looked for.
set(PCRE2_SUPPORT_LIBBZ2 OFF CACHE BOOL "" FORCE)
set(PCRE2_SUPPORT_LIBZ OFF CACHE BOOL "" FORCE)
set(PCRE2_SUPPORT_LIBEDIT OFF CACHE BOOL "" FORCE)
set(PCRE2_SUPPORT_LIBREADLINE OFF CACHE BOOL "" FORCE)
add_subdirectory(${pcre2_fetched}/pcre2-${pcre2_version} ${CMAKE_BINARY_DIR}/pcre2 EXCLUDE_FROM_ALL)
# Its warnings are its maintainers' business: ours stay errors, and the build log shows only ours.
target_compile_options(pcre2-16-static PRIVATE -w)

add_library(tarnel_pcre2 INTERFACE)
target_link_libraries(tarnel_pcre2 INTERFACE pcre2-16-static)
target_compile_definitions(tarnel_pcre2 INTERFACE PCRE2_CODE_UNIT_WIDTH=16)
target_include_directories(tarnel_pcre2 SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/pcre2)
