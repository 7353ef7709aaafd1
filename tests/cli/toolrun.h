// Runs lomtool as a user's shell does, with its standard output and error caught in files
// of a test's folder (out.txt and err.txt).
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace lom::test {

struct ToolResult {
    int exitCode = -1;
    std::string out, err;
};

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One word for the shell, whatever it holds.
inline std::string ShellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// lomtool with `args`, after `prefix` (such as an env command) when given.
inline ToolResult RunLomtool(const std::vector<std::string>& args, const std::filesystem::path& dir,
                             const std::string& prefix = {}) {
    std::string command = prefix + ShellQuote(LOMTOOL_PATH);
    for (const std::string& a : args) command += " " + ShellQuote(a);
    command += " >" + ShellQuote((dir / "out.txt").string()) + " 2>" +
               ShellQuote((dir / "err.txt").string());
    const int status = std::system(command.c_str());
    ToolResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadText(dir / "out.txt");
    r.err = ReadText(dir / "err.txt");
    return r;
}

}  // namespace lom::test
