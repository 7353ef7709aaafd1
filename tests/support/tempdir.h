// A fresh directory per test, removed afterwards, and small file helpers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace lom::test {

// Ties a directory's life to an object: the constructor creates it, the destructor deletes it with
// its contents, so paths from File are of use only while the object lives. The free functions take
// plain paths and work without it, reading and writing files as raw bytes.
class TempDir {
  public:
    TempDir() {
        std::random_device seed;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "lom-";
        // Outside a running test there is no test info, and the name is just the prefix and the
        // number.
        if (info) name += std::string(info->test_suite_name()) + "-" + info->name() + "-";
        name += std::to_string(seed());
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // With an error code a failed removal doesn't throw, which in a destructor would end the
        // program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the directory while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // Names of everything in the directory, sorted.
    std::vector<std::string> Entries() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path_))
            out.push_back(e.path().filename().string());
        // Directory iteration has no specified order, so comparisons need the sort.
        std::sort(out.begin(), out.end());
        return out;
    }

  private:
    std::filesystem::path path_;
};

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened gives an empty string, just like an empty file.
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// An EPS file's bytes without its creation date, which differs between runs.
inline std::string ReadEpsWithoutDate(const std::string& path) {
    std::string eps = ReadAll(path);
    const std::size_t date = eps.find("%%CreationDate");
    // The newline stays, leaving an empty line; without one, the erase runs to the end.
    if (date != std::string::npos) eps.erase(date, eps.find('\n', date) - date);
    return eps;
}

inline void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Single-quoted for the shell.
inline std::string ShellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// A binary grey map (P5) as written by Ghostscript's pgmraw device and pdftoppm -gray.
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
    int At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return -1;
        // Rows lie one after another: at width 10, (2, 1) is index 12.
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

inline bool ReadPgm(const std::string& path, GreyImage& image) {
    std::ifstream in(path, std::ios::binary);
    // Header fields, skipping "#" comment lines between them.
    const auto field = [&in](auto& value) {
        for (;;) {
            in >> std::ws;
            if (in.peek() != '#') break;
            std::string comment;
            std::getline(in, comment);
        }
        in >> value;
    };
    std::string magic;
    int maxValue = 0;
    field(magic);
    field(image.width);
    field(image.height);
    field(maxValue);
    if (!in || magic != "P5" || maxValue != 255 || image.width <= 0 || image.height <= 0)
        return false;
    // Exactly one whitespace byte ends the header; skipping more could swallow pixels valued 10 or
    // 32.
    in.get();
    image.pixels.resize(static_cast<std::size_t>(image.width) *
                        static_cast<std::size_t>(image.height));
    in.read(reinterpret_cast<char*>(image.pixels.data()),
            static_cast<std::streamsize>(image.pixels.size()));
    // Too few pixel bytes give false; extra ones are ignored.
    return static_cast<std::size_t>(in.gcount()) == image.pixels.size();
}

}  // namespace lom::test
