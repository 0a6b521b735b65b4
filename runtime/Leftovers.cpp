// The names of the files a replace makes beside the file it works on.
#include "runtime/Leftovers.h"

#include "runtime/TextOps.h"

namespace fs = std::filesystem;

fs::path ReplacementNameOf(const fs::path& path, int64_t n) {
    fs::path name = path;
    name += u".";
    name += ToText(n);
    name += u".tmp";
    return name;
}

fs::path BackupNameOf(const fs::path& path, int64_t n) {
    // The mark goes before the extension, so that the backup still opens as the text it is.
    const fs::path::string_type& whole = path.native();
    const size_t folderEnd = whole.find_last_of(fs::path::string_type{fs::path::preferred_separator, '/'});
    const size_t dot = whole.rfind('.');
    const size_t stemEnd = dot != whole.npos && (folderEnd == whole.npos || dot > folderEnd + 1) ? dot : whole.size();
    fs::path name = fs::path::string_type(whole, 0, stemEnd);
    name += u"（替换前";
    if (n != 1) name += ToText(n);
    name += u"）";
    name += fs::path::string_type(whole, stemEnd);
    return name;
}
