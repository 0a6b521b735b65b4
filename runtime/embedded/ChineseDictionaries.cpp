// The assembler copies each dictionary into the read-only data (.incbin) from the folder
// TARNEL_OPENCC_DICTIONARY_DIR names; the symbols mark where each starts and ends.
#include "runtime/embedded/ChineseDictionaries.h"

// Each leaves the assembler in the section the compiler expects to be in: PE knows no .previous, and
// these come before any code, in .text.
#ifdef _WIN32
#define TARNEL_READ_ONLY_SECTION ".section .rdata,\"dr\"\n"
#define TARNEL_SECTION_BEFORE ".text\n"
#else
#define TARNEL_READ_ONLY_SECTION ".section .rodata\n"
// .previous returns the assembler to whichever section was active before the .section directive.
#define TARNEL_SECTION_BEFORE ".previous\n"
#endif

// Emits a top-level assembler block: an 8-byte-aligned global label tarnel_opencc_<name>, then the
// file <name>.ocd2 from TARNEL_OPENCC_DICTIONARY_DIR copied in by .incbin, then a label
// tarnel_opencc_<name>_end right after it. The path is joined by string-literal concatenation, so
// the directory macro must expand to a string literal. The extern "C" declarations let C++ name
// both labels unmangled; the difference between them is the file's length.
#define TARNEL_EMBED_DICTIONARY(name)                                                              \
    __asm__(TARNEL_READ_ONLY_SECTION ".balign 8\n"                                                 \
                                     ".globl tarnel_opencc_" #name "\n"                            \
                                     "tarnel_opencc_" #name ":\n"                                  \
                                     ".incbin \"" TARNEL_OPENCC_DICTIONARY_DIR "/" #name ".ocd2\"\n" \
                                     ".globl tarnel_opencc_" #name "_end\n"                        \
                                     "tarnel_opencc_" #name "_end:\n"                              \
                                     TARNEL_SECTION_BEFORE);                                               \
    extern "C" const char tarnel_opencc_##name[];                                                  \
    extern "C" const char tarnel_opencc_##name##_end[];

// A missing .ocd2 file stops the build at assembly. A name embedded here is reached only through
// its entry in the table below.
TARNEL_EMBED_DICTIONARY(STPhrases)
TARNEL_EMBED_DICTIONARY(STCharacters)
TARNEL_EMBED_DICTIONARY(TSPhrases)
TARNEL_EMBED_DICTIONARY(TSCharacters)
TARNEL_EMBED_DICTIONARY(TWPhrases)
TARNEL_EMBED_DICTIONARY(TWVariants)
TARNEL_EMBED_DICTIONARY(TWPhrasesRev)
TARNEL_EMBED_DICTIONARY(TWVariantsRev)
TARNEL_EMBED_DICTIONARY(TWVariantsRevPhrases)
TARNEL_EMBED_DICTIONARY(HKVariants)
TARNEL_EMBED_DICTIONARY(HKVariantsRev)
TARNEL_EMBED_DICTIONARY(HKVariantsRevPhrases)

#define TARNEL_DICTIONARY_ENTRY(name)                                                              \
    ChineseDictionaryBytes {                                                                       \
        #name, std::string_view(tarnel_opencc_##name, static_cast<size_t>(tarnel_opencc_##name##_end - \
                                                                          tarnel_opencc_##name))   \
    }

std::span<const ChineseDictionaryBytes> ChineseDictionaries() {
    // Built once, on the first call. #name gives each entry its name, and the views point into the
    // embedded bytes, which last for the whole run, so the span stays valid.
    static const ChineseDictionaryBytes dictionaries[] = {
        TARNEL_DICTIONARY_ENTRY(STPhrases),
        TARNEL_DICTIONARY_ENTRY(STCharacters),
        TARNEL_DICTIONARY_ENTRY(TSPhrases),
        TARNEL_DICTIONARY_ENTRY(TSCharacters),
        TARNEL_DICTIONARY_ENTRY(TWPhrases),
        TARNEL_DICTIONARY_ENTRY(TWVariants),
        TARNEL_DICTIONARY_ENTRY(TWPhrasesRev),
        TARNEL_DICTIONARY_ENTRY(TWVariantsRev),
        TARNEL_DICTIONARY_ENTRY(TWVariantsRevPhrases),
        TARNEL_DICTIONARY_ENTRY(HKVariants),
        TARNEL_DICTIONARY_ENTRY(HKVariantsRev),
        TARNEL_DICTIONARY_ENTRY(HKVariantsRevPhrases),
    };
    return dictionaries;
}
