/*
 * Splits off the extension with std::filesystem and lowers it byte by byte.
 */
#include "files/filename.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace lom {

std::string LowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    // std::tolower is undefined for negative values other than EOF, hence unsigned char.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

}  // namespace lom
