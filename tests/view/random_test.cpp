// A long seeded run of random commands, clicks, drags, right clicks and dialog answers.
// After every event: the view holds a surface exactly while an operation runs, no curve
// is left highlighted or painted white, and every curve samples to finite points. Every
// kSaveEvery events, and at the end, the drawing is saved and reopened in a second view
// and must come back the same.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <unistd.h>

#include "fakehost.h"
#include "geometry/sampling.h"
#include "io/drawingfile.h"
#include "support/builders.h"
#include "support/settingsprint.h"
#include "support/tempdir.h"
#include "view/commands.h"

#ifndef LOM_VIEW_RANDOM_EVENTS
// Can be set from the build. The minimum counts at the end of the run are derived from it, so they
// shrink along with a shorter run.
#define LOM_VIEW_RANDOM_EVENTS 100000
#endif

namespace lom::test {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;
namespace {

namespace fs = std::filesystem;

constexpr int kSaveEvery = 1000;
constexpr int kRepaintEvery = 25;  // of the refreshes the view asks for
// Checked before each event: once there are 13 curves or more, the next event is File > New
// instead of a random one.
constexpr std::size_t kMaxCurves = 12;

// Answers every question at random with values the real dialogs would accept.
class RandomHost : public FakeHost {
  public:
    // The generator is shared with the fixture by reference, so events and answers draw from one
    // sequence and a single seed fixes the whole run. One more or one fewer draw anywhere changes
    // everything after it.
    RandomHost(std::mt19937_64& rng, fs::path dir) : rng_(rng), dir_(std::move(dir)) {}

    void Refresh() override {
        ++refreshes;
        // Refreshes also come while an operation runs, so the drawing code is tried in the middle
        // of drags and entries. Until the host has a view there is nothing to paint.
        if (refreshes % kRepaintEvery != 0 || !view_) return;
        // A new surface for each painting, so the recorded calls do not pile up over the run.
        lastPaint = RecordingSurface(kDotsPerMm);
        view_->OnPrepareDC(lastPaint);
        view_->OnDraw(lastPaint);
    }

    bool AskOkCancel(const std::string&) override {
        ++questions;
        return Chance(0.6);
    }
    bool AskYesNo(const std::string&) override {
        // Set by RandomEvent while it empties a drawing that has grown too large; a random no
        // would keep the curves.
        if (forceYes) return true;
        return Chance(0.3);
    }
    SaveChoice AskSaveChanges(const std::string&) override {
        const int r = Int(0, 2);
        return r == 0 ? SaveChoice::Save : r == 1 ? SaveChoice::Discard : SaveChoice::Cancel;
    }

    // One dialog in five is cancelled. Otherwise each field is drawn by itself, so unusual
    // combinations of order, kind and shape come up too. White and Yellow are left out of the
    // colours on purpose: CheckAfterEvent takes them for leftovers of highlighting.
    std::optional<SettingsDialogValues> RunSettingsDialog(const SettingsDialogValues&) override {
        ++settingsDialogs;
        if (Chance(0.2)) return std::nullopt;
        static const double widths[] = {-0.05, 0.0, 0.01, 0.05, 0.2};
        static const RgbColor colors[] = {RgbColor(Black), RgbColor(Red),  RgbColor(Green),
                                          RgbColor(Blue),  RgbColor(Grey), RgbColor(10, 200, 90)};
        SettingsDialogValues v;
        v.lineWidth = widths[Int(0, 4)];
        v.showPolygon = Chance(0.8);
        v.order = Int(1, 20);
        v.color = colors[Int(0, 5)];
        v.kind = CurveKind{Int(0, 4)};
        v.parametrization = Parametrization{Int(0, 2)};
        v.shape = CurveShape{Int(0, 2)};
        return v;
    }
    std::optional<double> RunWeightDialog(double) override {
        ++weightDialogs;
        if (Chance(0.2)) return std::nullopt;
        // Zero, tiny weights of both signs and very large ones, which a uniform draw would hardly
        // ever give. After the cancels, these and the uniform draw have about 40 percent of the
        // dialogs each.
        static const double special[] = {0.0, 1e-9, -1e-9, 1e-7, -1e-7, 1e6, -1e6, 1.0, 2.0, -0.5};
        if (Chance(0.5)) return special[Int(0, 9)];
        return std::uniform_real_distribution<double>(-5.0, 5.0)(rng_);
    }
    std::optional<double> RunToleranceDialog(double) override {
        if (Chance(0.2)) return std::nullopt;
        static const double choices[] = {0.0, 1e-12, 0.001, 0.1, 10.0};
        return choices[Int(0, 4)];
    }
    std::optional<double> RunParameterDialog(double) override {
        ++parameterDialogs;
        if (Chance(0.2)) return std::nullopt;
        // Fixed values such as 0, 1 and 40 get 0.8 * 0.6 = 48 percent of the dialogs, the uniform
        // draw gets 32 and a cancel 20.
        static const double special[] = {1.5, 1.0, 0.0, -1.0, 2.0, 0.5, 40.0};
        if (Chance(0.6)) return special[Int(0, 6)];
        return std::uniform_real_distribution<double>(-4.0, 4.0)(rng_);
    }
    std::optional<std::string> RunSaveFileDialog(const FileDialogSpec& d) override {
        // A queued path goes first, without a random draw; CheckSaveAndReopen depends on getting
        // exactly the file it names.
        if (!saveFiles.empty()) return FakeHost::RunSaveFileDialog(d);
        const int r = Int(0, 9);
        if (r < 5) return std::nullopt;
        if (r < 9) return (dir_ / (d.defaultExtension == "eps" ? "r.eps" : "r.lom")).string();
        // The fixture does not create this directory, so one save in ten is aimed at a place that
        // is not there.
        return (dir_ / "missing" / "x.lom").string();
    }
    // Half the dialogs are cancelled. r.lom exists only after a random save has written it, so
    // opening it may fail early in the run and bring back an earlier drawing later.
    std::optional<std::string> RunOpenFileDialog(const FileDialogSpec&) override {
        const int r = Int(0, 9);
        if (r < 5) return std::nullopt;
        if (r < 7) return (dir_ / "r.lom").string();
        if (r < 8) return (dir_ / "seed.lom").string();
        if (r < 9) return (dir_ / "damaged.lom").string();
        return (dir_ / "missing.lom").string();
    }

    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    // Both ends are included, so an index into n entries is drawn with Int(0, n - 1).
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    bool forceYes = false;
    int questions = 0;
    int settingsDialogs = 0;
    int weightDialogs = 0;
    int parameterDialogs = 0;

  private:
    std::mt19937_64& rng_;
    fs::path dir_;
};

// What PointAt depends on; a curve whose snapshot is unchanged need not be sampled again.
struct Snapshot {
    std::vector<Vector3> controls;
    std::vector<Vector3> extended;
    std::vector<Vector2> groups;
    std::vector<double> knots;
    CurveKind kind;
    int order;
    CurveShape shape;
    Parametrization parametrization;
    int samples;
    double t0, t1;
    // Numbers are compared exactly. A NaN among the knots or in t0 or t1 is unequal even to
    // itself, so such a curve is sampled again rather than skipped.
    bool operator==(const Snapshot&) const = default;
};

// The values are matched to the members by position, so a new member of Snapshot needs its value
// at the same place here. The vectors are stored in the snapshot itself and stay valid when the
// view changes or deletes the curve.
Snapshot SnapshotOf(const Curve& c) {
    return {c.controlPoints.points,
            c.ExtendedPoints().points,
            c.groupPoints.points,
            c.Knots().data,
            c.kind,
            c.order,
            c.shape,
            c.parametrization,
            c.sampleCount,
            c.tStart,
            c.tEnd};
}

bool SamplesFinitely(const Curve& c) {
    bool finite = true;
    std::size_t n = 0;
    ForEachSample(c, [&](Vector2 p) {
        ++n;
        finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
    });
    // A curve that yields no sample leaves `finite` true, so the count is needed as well: fewer
    // than two points is a failure.
    return finite && n >= 2;
}

class RandomRun : public ::testing::Test {
  protected:
    // The process number in the name keeps test processes that run side by side out of each
    // other's files.
    RandomRun()
        : dir(fs::temp_directory_path() / ("lom_view_random_" + std::to_string(::getpid()))),
          host(rng, dir) {
        // Clears what a process with the same number may have left behind, so that r.lom does not
        // exist at the start.
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "damaged.lom", std::ios::binary) << std::string(30, '\x07');
        // The kinds that only files bring in join the run from the start and with every
        // reopening of the seed.
        std::vector<Curve> seed = GroupKindDrawing();
        // The same builder is called a second time and its curves are appended, so the seed holds
        // them twice.
        for (Curve& c : GroupKindDrawing()) seed.push_back(std::move(c));
        EXPECT_TRUE(WriteDrawingFile((dir / "seed.lom").string(), seed).ok);
        host.Attach(view);
        EXPECT_TRUE(view.OpenDrawingPath((dir / "seed.lom").string()));
    }
    ~RandomRun() override { fs::remove_all(dir); }

    // Half the points are aimed at a control point, up to 0.1 cm off in each direction, since
    // uniform points would seldom hit anything that can be dragged or changed. Without curves or
    // control points, or with a target too far out, the uniform draw below takes over.
    Vector2 RandomPoint() {
        const auto& curves = view.Curves();
        if (!curves.empty() && host.Chance(0.5)) {
            const Curve& c = curves[static_cast<std::size_t>(host.Int(0, int(curves.size()) - 1))];
            if (c.controlPoints.count > 0) {
                const Vector2 p =
                    c.controlPoints.At(host.Int(0, c.controlPoints.count - 1)).FromHomogeneous();
                // A drag or a tiny weight can carry a point far out. A NaN coordinate fails these
                // comparisons too, so it is not used as a click position.
                if (std::fabs(p.x) < 14 && std::fabs(p.y) < 9)
                    return p + Vector2(host.Int(-4, 4) * 0.025, host.Int(-4, 4) * 0.025);
            }
        }
        return {std::uniform_real_distribution<double>(-12, 12)(rng),
                std::uniform_real_distribution<double>(-8, 8)(rng)};
    }

    void RandomCommand() {
        // Commands listed twice are twice as likely: kContinueBezier has 2 of the 16 places, so 1
        // in 8 of the common commands. Changing the list shifts these odds and the random
        // sequence.
        static const int common[] = {
            cmd::kNewInterpolation, cmd::kNewBezier,      cmd::kNewBSpline,  cmd::kNewRoeschel,
            cmd::kSettings,         cmd::kDragPoint,      cmd::kDragCurve,   cmd::kChangeWeight,
            cmd::kDuplicateCurve,   cmd::kContinueBezier, cmd::kDeleteCurve, cmd::kContinueBezier,
            cmd::kDragPoint,        cmd::kDragCurve,      cmd::kNewBezier,   cmd::kNewNurbs};
        static const int rare[] = {cmd::kRefresh,    cmd::kControlPolygons, cmd::kGrid,
                                   cmd::kFileNew,    cmd::kFileSave,        cmd::kSaveAs,
                                   cmd::kFileOpen,   cmd::kExportEps,       cmd::kEditUndo,
                                   cmd::kToNurbs,    cmd::kInsertKnot,      cmd::kRefineKnots,
                                   cmd::kRemoveKnot, cmd::kSimplifyKnots};
        if (host.Chance(0.9)) {
            // Kept for the failure message of CheckSaveAndReopen.
            lastCommand = common[host.Int(0, std::size(common) - 1)];
            view.OnCommand(lastCommand);
        } else {
            const int c = rare[host.Int(0, std::size(rare) - 1)];
            // Exporting is slow and tells little more after the first few times.
            lastCommand = c;
            if (c != cmd::kExportEps || host.Chance(0.1)) view.OnCommand(c);
        }
    }

    // Of 100 events about 14 are commands, 36 presses, 28 moves, 12 releases and 10 right clicks.
    // They are drawn without regard to the view's state, so releases without a press and commands
    // in the middle of a drag occur as well. The clock advances by 0 to 160 ms before each event.
    void RandomEvent() {
        host.now += host.Int(0, 160);
        const int r = host.Int(0, 99);
        if (view.Curves().size() > kMaxCurves) {
            host.forceYes = true;
            view.OnCommand(cmd::kFileNew);
            // Must be reset at once, or every later yes-or-no question would be answered with yes.
            host.forceYes = false;
        } else if (r < 14) {
            RandomCommand();
        } else if (r < 50) {
            const Vector2 p = RandomPoint();
            view.OnLeftButtonDown(DeviceX(p.x), DeviceY(p.y));
        } else if (r < 78) {
            const Vector2 p = RandomPoint();
            view.OnMouseMove(DeviceX(p.x), DeviceY(p.y));
        } else if (r < 90) {
            view.OnLeftButtonUp(0, 0);
        } else {
            view.OnRightButtonDown(0, 0);
        }
    }

    // False (with a recorded failure) when an invariant is broken.
    bool CheckAfterEvent(int event) {
        // Both must be zero: an entry or a drag in progress may rightly hold a surface and show
        // highlight colours.
        const bool idle = view.Mode() == 0 && view.CurrentDragKind() == 0;
        // At most one surface may be alive, and the view must say it holds one exactly when there
        // is one. This catches a surface never released as well as one released while the view
        // still counts on it.
        if (host.liveSurfaces > 1 || view.HoldsSurface() != (host.liveSurfaces == 1)) {
            ADD_FAILURE() << "event " << event << ": " << host.liveSurfaces << " surfaces";
            return false;
        }
        if (idle && view.HoldsSurface()) {
            ADD_FAILURE() << "event " << event << ": idle view still holds its surface";
            return false;
        }
        const auto& curves = view.Curves();
        // Slots for new curves start empty, so those curves are sampled. After a deletion the
        // later curves move down one slot; their snapshots then differ from the stored ones and
        // they are sampled again.
        checked.resize(curves.size());
        for (std::size_t i = 0; i < curves.size(); ++i) {
            const Curve& c = curves[i];
            if (idle && (c.color == RgbColor(White) || c.color == RgbColor(Yellow) ||
                         c.controlPoints.color == RgbColor(Yellow))) {
                ADD_FAILURE() << "event " << event << ": curve " << i << " left painted over";
                return false;
            }
            Snapshot s = SnapshotOf(c);
            // Most events leave most curves alone; comparing snapshots spares sampling each curve
            // after each event.
            if (checked[i] && *checked[i] == s) continue;
            if (!SamplesFinitely(c)) {
                ADD_FAILURE() << "event " << event << ": curve " << i << " (kind " << c.kind
                              << ") samples to a non-finite point";
                return false;
            }
            // Stored only after the samples passed, so a snapshot in `checked` stands for a curve
            // known to be finite.
            checked[i] = std::move(s);
        }
        // Emptied after each event, or the recorded calls and messages would grow through the
        // whole run.
        host.screen.Clear();
        host.messages.clear();
        return true;
    }

    // Saves through the view and reopens the file in a second view.
    void CheckSaveAndReopen(int event) {
        // An empty drawing is skipped and does not count as a round trip in `saves`.
        if (view.Curves().empty()) return;
        const fs::path path = dir / "check.lom";
        host.saveFiles.push_back(path.string());
        view.OnCommand(cmd::kSaveAs);
        // A failed ASSERT leaves only this function, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test too.
        ASSERT_FALSE(view.IsModified()) << "event " << event;
        ASSERT_EQ(view.FileName(), path.string());
        const std::vector<std::uint8_t> expected = SerializeDrawing(view.Curves());
        const std::string bytes = ReadAll(path);
        // The bytes on disk are compared with a fresh serialization, which checks the file itself
        // before anything is read back from it.
        ASSERT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), expected)
            << "event " << event;

        // A plain FakeHost draws nothing from the generator, so reopening does not disturb the
        // random sequence of the run.
        FakeHost otherHost;
        CLomView other(otherHost);
        ASSERT_TRUE(other.OpenDrawingPath(path.string())) << "event " << event;
        ASSERT_EQ(SerializeDrawing(other.Curves()), expected) << "event " << event;
        // Equal bytes show only that what is saved agrees. Exactly equal samples show that the
        // curve does not depend on anything the file leaves out.
        for (std::size_t i = 0; i < view.Curves().size(); ++i) {
            std::vector<Vector2> a, b;
            SampleCurve(view.Curves()[i], a);
            SampleCurve(other.Curves()[i], b);
            ASSERT_EQ(a, b) << "event " << event << ", curve " << i << " (kind "
                            << view.Curves()[i].kind << ") after " << view.UndoName() << " "
                            << lastCommand;
        }
        ++saves;
    }

    // Each test gets a new fixture and so starts from the same seed; LOM_VIEW_RANDOM_SEED, read as
    // a decimal number, replaces it. Declared first because the host keeps a reference to it.
    std::mt19937_64 rng{std::getenv("LOM_VIEW_RANDOM_SEED")
                            ? std::strtoull(std::getenv("LOM_VIEW_RANDOM_SEED"), nullptr, 10)
                            : 20240607ull};
    fs::path dir;
    RandomHost host;
    CLomView view{host};
    // One slot per curve index, holding the state in which that curve was last found finite.
    std::vector<std::optional<Snapshot>> checked;
    int saves = 0;
    int lastCommand = 0;
};

TEST_F(RandomRun, RandomEventsKeepTheViewSoundAndTheDrawingRestorable) {
    const int events = LOM_VIEW_RANDOM_EVENTS;
    int made = 0;
    int drags = 0;
    int continued = 0;
    for (int e = 1; e <= events; ++e) {
        const std::size_t before = view.Curves().size();
        const int dragBefore = view.CurrentDragKind();
        const int modeBefore = view.Mode();
        RandomEvent();
        // Counts events after which there are more curves, however they came: opening a file or an
        // undo counts too, and several curves at once count as one.
        made += view.Curves().size() > before ? 1 : 0;
        // Only the change from no drag to a drag counts, so the moves during a drag add nothing.
        drags += dragBefore == 0 && view.CurrentDragKind() > 0 ? 1 : 0;
        // The mode is taken before the event, because the click that makes the continuing curve
        // may also end mode -6.
        continued += modeBefore == -6 && view.Curves().size() > before ? 1 : 0;
        ASSERT_TRUE(CheckAfterEvent(e));
        if (e % kSaveEvery == 0) {
            ASSERT_NO_FATAL_FAILURE(CheckSaveAndReopen(e));
        }
    }
    // Finish whatever runs, then the final round trip.
    view.OnLeftButtonUp(0, 0);
    // The release ends a drag and the right click an entry, so the last save does not fall into a
    // running operation.
    view.OnRightButtonDown(0, 0);
    ASSERT_NO_FATAL_FAILURE(CheckSaveAndReopen(events));
    // The run must have reached every operation to mean anything.
    std::printf(
        "%d events: %d curves made, %d drags, %d continuations, %d settings, %d weight "
        "and %d parameter dialogs, %d questions, %d round trips\n",
        events, made, drags, continued, host.settingsDialogs, host.weightDialogs,
        host.parameterDialogs, host.questions, saves);
    // For 100000 events each of these counts must exceed 100. Continuations need several fitting
    // events in a row, so a single one is enough.
    const int least = events / 1000;
    EXPECT_GT(made, least);
    EXPECT_GT(drags, least);
    EXPECT_GT(continued, 0);
    EXPECT_GT(host.settingsDialogs, least);
    EXPECT_GT(host.weightDialogs, least);
    EXPECT_GT(host.parameterDialogs, least);
    EXPECT_GT(host.questions, least);
    EXPECT_GT(saves, 0);
}

// Every command, 10000 events: then Undo until nothing is left gives the drawing the
// history started from (the last drawing opened), and Redo until nothing is left gives the
// end again, byte for byte.
TEST_F(RandomRun, UndoAllAndRedoAllGiveTheStartAndTheEnd) {
    // The session number tells when the history has begun anew. From then on Undo cannot reach the
    // old start, so both the number and the start are taken again.
    std::uint64_t session = view.GetHistory().Session();
    std::vector<std::uint8_t> start = SerializeDrawing(view.Curves());
    for (int e = 1; e <= 10000; ++e) {
        RandomEvent();
        if (view.GetHistory().Session() != session) {
            session = view.GetHistory().Session();
            start = SerializeDrawing(view.Curves());
        }
    }
    view.OnLeftButtonUp(0, 0);
    view.OnKey(ViewKey::Escape);
    // If ending the operation had begun a new history, `start` would belong to the old one and the
    // comparison below would mean nothing.
    ASSERT_EQ(view.GetHistory().Session(), session);
    const std::vector<std::uint8_t> end = SerializeDrawing(view.Curves());
    const std::size_t steps = view.GetHistory().StepCount();
    std::printf("%zu steps in the history at the end\n", steps);
    // With a nearly empty history the two loops below would pass without showing much.
    EXPECT_GT(steps, 20u);
    while (view.IsCommandEnabled(cmd::kEditUndo)) view.OnCommand(cmd::kEditUndo);
    EXPECT_EQ(SerializeDrawing(view.Curves()), start);
    while (view.IsCommandEnabled(cmd::kEditRedo)) view.OnCommand(cmd::kEditRedo);
    // Redo has to rebuild the end from the steps alone, after all of them were taken back.
    EXPECT_EQ(SerializeDrawing(view.Curves()), end);
}

}  // namespace
}  // namespace lom::test
