// A temporary folder of a test's own, removed with all it holds.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace feecalc::process {

struct TestFolder {
    std::filesystem::path root;
    // Made in the temporary folder, named after prefix ("feecalc-end-XXXXXX").
    explicit TestFolder(const std::string& prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        root = mkdtemp(pattern.data());
    }
    ~TestFolder() { std::filesystem::remove_all(root); }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // The names of what the folder holds.
    std::vector<std::string> entries() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(root))
            found.push_back(entry.path().filename().string());
        return found;
    }
};

}  // namespace feecalc::process
