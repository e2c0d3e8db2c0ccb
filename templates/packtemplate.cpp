// Packs unpacked Office Open XML folders into one package file:
//   packtemplate OUT FOLDER...
// Every file below each folder becomes the part of its relative path; a
// later folder's file replaces an earlier folder's part of the same name.
#include "office/package.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: packtemplate OUT FOLDER...\n";
        return 2;
    }
    try {
        OfficePackage pkg;
        for (int i = 2; i < argc; ++i) {
            const std::filesystem::path root = argv[i];
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
                if (entry.is_regular_file()) files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            for (const auto& file : files) {
                std::ifstream in(file, std::ios::binary);
                std::ostringstream bytes;
                bytes << in.rdbuf();
                if (!in) throw std::runtime_error("cannot read " + file.string());
                pkg.setPart(std::filesystem::relative(file, root).generic_string(), bytes.str());
            }
        }
        pkg.save(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "packtemplate: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
