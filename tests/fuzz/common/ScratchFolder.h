#pragma once
// A folder of the fuzzing process's own for the files a target writes, emptied for every input and
// removed when the process ends: under $TARNEL_FUZZ_SCRATCH when set (scripts/fuzz gives one it removes
// afterwards, as a crashing process leaves its folder behind), else on /dev/shm, a memory file system.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include <unistd.h>

class ScratchFolder {
public:
    static ScratchFolder& Get() {
        static ScratchFolder folder;
        return folder;
    }

    const std::string& path() const { return path_; }
    std::string Path(const std::string& name) const { return path_ + "/" + name; }

    void Clear() const {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(path_, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }
    size_t Count() const {
        std::error_code ignored;
        size_t count = 0;
        for (auto it = std::filesystem::directory_iterator(path_, ignored); it != std::filesystem::directory_iterator();
             ++it)
            ++count;
        return count;
    }

    static void Put(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    ScratchFolder() {
        namespace fs = std::filesystem;
        const char* given = std::getenv("TARNEL_FUZZ_SCRATCH");
        const fs::path base = given && *given                ? fs::path(given)
                              : fs::is_directory("/dev/shm") ? fs::path("/dev/shm")
                                                             : fs::temp_directory_path();
        path_ = (base / ("tarnel-fuzz-" + std::to_string(getpid()))).string();
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string path_;
};
