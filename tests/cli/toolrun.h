// Runs lomtool as a user's shell does, with its standard output and error caught in files
// of a test's folder (out.txt and err.txt); and the fixture the lomtool tests share.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "curves/curve.h"
#include "support/tempdir.h"

namespace lom::test {

struct ToolResult {
    int exitCode = -1;
    std::string out, err;
};

// The drawing the tests export: a Bezier curve and a closed B-spline of four points.
inline std::vector<Curve> TwoCurves() {
    PointList3 pts(4, RgbColor(Grey), 0.05);
    pts.At(0) = {1, -4, -2};
    pts.At(1) = {2, -4, 6};
    pts.At(2) = {1, 1, 3};
    pts.At(3) = {1, 4, -3};
    std::vector<Curve> curves;
    curves.emplace_back(pts, CurveSettings{CurveKind::Bezier, 401, Parametrization::Uniform, 4,
                                           CurveShape::BeginToEnd, true, RgbColor(Red), 0.05});
    curves.emplace_back(pts, CurveSettings{CurveKind::BSpline, 401, Parametrization::Uniform, 3,
                                           CurveShape::Closed, true, RgbColor(Blue), 0.035});
    return curves;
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
    r.out = ReadAll(dir / "out.txt");
    r.err = ReadAll(dir / "err.txt");
    return r;
}

// A test of lomtool in a fresh folder of its own (`dir_`), where its files and output land.
class LomtoolTest : public ::testing::Test {
  protected:
    ToolResult Tool(const std::vector<std::string>& args) const { return RunLomtool(args, dir_); }
    std::string File(const std::string& name) const { return (dir_ / name).string(); }

  private:
    TempDir temp_;

  protected:
    const std::filesystem::path dir_ = temp_.Path();
};

}  // namespace lom::test
