# OpenCC (简繁转换), built from the source of the version cmake/opencc.pin names (scripts/lib.sh fetches
# it, checked, into build/third_party) by our own list of its files, with whichever toolchain this tree
# uses: the same source natively and for Windows. Only the library parts the program calls (max-match
# segmentation, dictionary groups and conversion chains) and the marisa-trie its dictionaries are made
# of; the configuration files, the command-line tools and the other dictionary formats are left out.
#
# The dictionaries are Debian's (the .ocd2 files of its opencc package, the ones its `opencc` command
# reads), embedded in the program so that it stays one file: tarnel_opencc_dictionaries holds their
# bytes, read at run time from memory (runtime/ChineseConversion.cpp). Our targets link tarnel_opencc,
# which brings OpenCC's and marisa's headers as system headers.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/opencc.pin opencc_pin REGEX "^version=")
string(REGEX REPLACE "^version=" "" opencc_version "${opencc_pin}")

set(TARNEL_THIRD_PARTY_DIR ${PROJECT_SOURCE_DIR}/build/third_party CACHE PATH
    "Where scripts/lib.sh (tarnel_fetch_source) puts the third-party sources")
set(opencc_fetched ${TARNEL_THIRD_PARTY_DIR}/opencc)
if(NOT EXISTS ${opencc_fetched}/.fetched-${opencc_version})
  message(FATAL_ERROR "The source of OpenCC ${opencc_version} is not in ${opencc_fetched}: "
                      "fetch it with `source scripts/lib.sh; tarnel_install` (as root), "
                      "or run scripts/test, which does.")
endif()
set(opencc_source ${opencc_fetched}/package)
file(GLOB marisa_dir LIST_DIRECTORIES true ${opencc_source}/deps/marisa-*)

set(opencc_library_sources Conversion.cpp ConversionChain.cpp Converter.cpp Dict.cpp DictEntry.cpp
    DictGroup.cpp Lexicon.cpp MaxMatchSegmentation.cpp Segmentation.cpp TextDict.cpp UTF8Util.cpp)
list(TRANSFORM opencc_library_sources PREPEND ${opencc_source}/src/)
file(GLOB_RECURSE marisa_sources ${marisa_dir}/lib/*.cc)
add_library(tarnel_opencc STATIC ${opencc_library_sources} ${marisa_sources})
# Its warnings are its maintainers' business: ours stay errors, and the build log shows only ours.
target_compile_options(tarnel_opencc PRIVATE -w)
target_compile_definitions(tarnel_opencc PUBLIC Opencc_BUILT_AS_STATIC)
target_include_directories(tarnel_opencc PRIVATE ${marisa_dir}/lib)
target_include_directories(tarnel_opencc SYSTEM PUBLIC ${opencc_source}/src ${marisa_dir}/include)

# Debian's dictionaries, those of the conversions runtime/ChineseConversion.h offers.
set(opencc_dictionary_names STPhrases STCharacters TSPhrases TSCharacters TWPhrases TWVariants
    TWPhrasesRev TWVariantsRev TWVariantsRevPhrases HKVariants HKVariantsRev HKVariantsRevPhrases)
find_path(TARNEL_OPENCC_DICTIONARY_DIR STPhrases.ocd2 PATHS /usr/share/opencc NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH DOC "Where Debian's opencc package put its .ocd2 dictionaries")
if(NOT TARNEL_OPENCC_DICTIONARY_DIR)
  message(FATAL_ERROR "Debian's OpenCC dictionaries (/usr/share/opencc/*.ocd2) are not installed: "
                      "install them with `source scripts/lib.sh; tarnel_install` (as root).")
endif()
# The assembler copies each file into the object (.incbin); their sums on the compile line make a new
# version of a dictionary a new object for ccache as well as for ninja.
set(opencc_dictionary_files "")
set(opencc_dictionary_definitions "")
foreach(name IN LISTS opencc_dictionary_names)
  set(file ${TARNEL_OPENCC_DICTIONARY_DIR}/${name}.ocd2)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} is missing: is Debian's opencc package whole?")
  endif()
  file(SHA256 ${file} sum)
  list(APPEND opencc_dictionary_files ${file})
  list(APPEND opencc_dictionary_definitions "TARNEL_OPENCC_SUM_${name}=${sum}")
endforeach()
add_library(tarnel_opencc_dictionaries STATIC ${PROJECT_SOURCE_DIR}/runtime/embedded/ChineseDictionaries.cpp)
target_include_directories(tarnel_opencc_dictionaries PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(tarnel_opencc_dictionaries PRIVATE
    TARNEL_OPENCC_DICTIONARY_DIR="${TARNEL_OPENCC_DICTIONARY_DIR}" ${opencc_dictionary_definitions})
set_source_files_properties(${PROJECT_SOURCE_DIR}/runtime/embedded/ChineseDictionaries.cpp
    PROPERTIES OBJECT_DEPENDS "${opencc_dictionary_files}")
target_link_libraries(tarnel_opencc PUBLIC tarnel_opencc_dictionaries)
