/*
 * Creates a unique folder under /tmp on construction and deletes it, contents and all, on
 * destruction. Put, Get and Names work on files inside it by bare name.
 */
#pragma once
// A fresh folder under /tmp for one test, removed with everything in it afterwards.

#include <dirent.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

class TempFolder {
public:
    TempFolder() {
        char name[] = "/tmp/tarnel-test-XXXXXX";
        // mkdtemp fills in the XXXXXX and creates the folder; if it fails, path_ stays empty and
        // the destructor removes nothing.
        if (mkdtemp(name)) path_ = name;
    }
    ~TempFolder() {
        if (path_.empty()) return;
        // Write permission is restored first, so files made read-only inside can still be deleted.
        const std::string command = "chmod -R u+w '" + path_ + "' && rm -rf '" + path_ + "'";
        if (std::system(command.c_str()) != 0) path_.clear();
    }
    // Copies would each delete the same folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::filesystem::path Path(const std::string& name) const { return path_ + "/" + name; }

    void Put(const std::string& name, const std::string& bytes) const {
        std::ofstream(path_ + "/" + name, std::ios::binary) << bytes;
    }
    std::string Get(const std::string& name) const {
        std::ifstream in(path_ + "/" + name, std::ios::binary);
        // A missing file yields an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::set<std::string> Names() const {
        std::set<std::string> names;
        if (DIR* dir = opendir(path_.c_str())) {
            while (dirent* entry = readdir(dir)) {
                const std::string name = entry->d_name;
                // The set comes back sorted, without "." and "..".
                if (name != "." && name != "..") names.insert(name);
            }
            closedir(dir);
        }
        return names;
    }

private:
    std::string path_;
};
