// Animated GIF and PDF flip-book of page pictures (animation.h).
#include "qtsurface/animation.h"

#include <gif_lib.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "files/quotedpath.h"
#include "output/viewport.h"
#include "qtsurface/atomicdevice.h"
#include "qtsurface/pageexport.h"
#include "qtsurface/qtsurface.h"

namespace lom {

namespace {

constexpr double kMmPerInch = 25.4;
// In dots per inch: 1200 / 25.4 is about 47.24 dots per millimetre, the scale that ExportPdfPages
// hands to the surface.
constexpr int kPdfResolution = 1200;

// GifErrorString returns null for a code it does not know, and adding a null pointer to a string
// is undefined, hence the fallback text.
WriteResult GifFailed(const std::string& path, int error) {
    const char* why = GifErrorString(error);
    return WriteResult::Failure("Cannot write " + QuotedPath(path) + ": " +
                                (why != nullptr ? why : "the GIF encoder failed"));
}

// giflib writes through this into the atomic file; a failed write is kept for the end.
int WriteToFile(GifFileType* gif, const GifByteType* data, int size) {
    // UserData is the pointer given to EGifOpen, so ExportGifAnimation must pass an AtomicFile
    // there and nothing else.
    AtomicFile& file = *static_cast<AtomicFile*>(gif->UserData);
    if (size <= 0) return 0;
    // giflib compares the returned count with the size it asked for, so 0 makes the calling giflib
    // function report an error.
    return file.Write(std::span<const std::uint8_t>(data, static_cast<std::size_t>(size))) ? size
                                                                                           : 0;
}

// Closes the encoder on the early returns. Its error is dropped because a failure is already being
// reported then; the successful path closes by hand and checks the outcome.
struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

// The frame's pixels in a colour map of at most 256 entries: exact when the frame has no
// more colours, else by median cut, each entry then set to the commonest colour among its
// pixels, so that the paper stays white and the curves keep their own colours.
bool Quantize(const QImage& image, std::vector<GifByteType>& indices,
              std::vector<GifColorType>& colours) {
    const int w = image.width(), h = image.height();
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    std::vector<QRgb> pixels(n);
    for (int y = 0; y < h; ++y) {
        // Reads four bytes per pixel, so the image must be in a 32-bit format. The mask drops the
        // alpha byte, so that pixels differing only in alpha count as one colour.
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                   static_cast<std::size_t>(x)] = row[x] & 0xffffffu;
    }
    indices.assign(n, 0);
    // The map has 256 entries even for a frame with two colours, because the caller passes that
    // fixed number to GifMakeMapObject. Unused entries stay black.
    colours.assign(256, GifColorType{0, 0, 0});
    std::unordered_map<QRgb, int> exact;
    for (QRgb p : pixels) {
        // The search ends at the 257th colour, which is enough to know that the map cannot be
        // exact. Exactly 256 colours still fit.
        if (exact.size() > 256) break;
        // A new colour gets the next free index and a known one keeps its own: white, black, white
        // gives white 0 and black 1.
        exact.emplace(p, static_cast<int>(exact.size()));
    }
    if (exact.size() <= 256) {
        for (const auto& [rgb, i] : exact)
            colours[static_cast<std::size_t>(i)] = {static_cast<GifByteType>(qRed(rgb)),
                                                    static_cast<GifByteType>(qGreen(rgb)),
                                                    static_cast<GifByteType>(qBlue(rgb))};
        for (std::size_t i = 0; i < n; ++i)
            indices[i] = static_cast<GifByteType>(exact.at(pixels[i]));
        return true;
    }
    // GifQuantizeBuffer wants the three channels as separate planes.
    std::vector<GifByteType> r(n), g(n), b(n);
    for (std::size_t i = 0; i < n; ++i) {
        r[i] = static_cast<GifByteType>(qRed(pixels[i]));
        g[i] = static_cast<GifByteType>(qGreen(pixels[i]));
        b[i] = static_cast<GifByteType>(qBlue(pixels[i]));
    }
    int size = 256;
    if (GifQuantizeBuffer(static_cast<unsigned>(w), static_cast<unsigned>(h), &size, r.data(),
                          g.data(), b.data(), indices.data(), colours.data()) != GIF_OK)
        return false;
    // One histogram per map entry, counting the original colours that the median cut put there.
    std::vector<std::unordered_map<QRgb, std::size_t>> counts(256);
    for (std::size_t i = 0; i < n; ++i) ++counts[indices[i]][pixels[i]];
    for (std::size_t e = 0; e < counts.size(); ++e) {
        if (counts[e].empty()) continue;
        // An entry holding 900 white pixels and 40 light grey ones becomes pure white, not a
        // mixture. In a tie the choice follows the hash map's order.
        const auto common =
            std::max_element(counts[e].begin(), counts[e].end(),
                             [](const auto& a, const auto& c) { return a.second < c.second; });
        colours[e] = {static_cast<GifByteType>(qRed(common->first)),
                      static_cast<GifByteType>(qGreen(common->first)),
                      static_cast<GifByteType>(qBlue(common->first))};
    }
    return true;
}

}  // namespace

WriteResult ExportGifAnimation(int count, const FrameSource& frames, const std::string& path,
                               int dpi, double seconds, FileCalls calls) {
    if (count < 1 || count > kMaxAnimationFrames)
        return WriteResult::Failure("An animation has 1 to " + std::to_string(kMaxAnimationFrames) +
                                    " frames");
    // Declared before gif so that it is destroyed after it: closing the encoder on an early return
    // may still write through this file. Every such return also skips Commit.
    AtomicFile file(path, std::move(calls));
    if (!file.Open()) return WriteResult::Failure(file.FailureMessage());
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&file, WriteToFile, &error));
    if (!gif) return GifFailed(path, error);
    // The loop and delay extensions belong to GIF89a, and the version must be set before the
    // screen descriptor, since the header is written with it.
    EGifSetGifVersion(gif.get(), true);
    // The frame delay in hundredths of a second, the smallest that viewers keep being 2.
    const int delay = std::max(2, static_cast<int>(std::lround(100.0 * seconds / count)));
    // Frames are drawn, reduced and written one at a time, so only one picture is held in memory
    // however many there are.
    for (int k = 0; k < count; ++k) {
        DisplayList list;
        frames(k, list);
        const QImage image = RenderPage(list, dpi);
        if (image.isNull())
            return WriteResult::Failure("Not enough memory for an image at " + std::to_string(dpi) +
                                        " dpi");
        std::vector<GifByteType> indices;
        std::vector<GifColorType> colours;
        if (!Quantize(image, indices, colours))
            return WriteResult::Failure("Cannot write " + QuotedPath(path) +
                                        ": the colours of a frame cannot be reduced");
        // The screen size is known only once the first page is rendered, so the header is written
        // inside the loop. No global colour map is given; each frame brings its own.
        if (k == 0) {
            if (EGifPutScreenDesc(gif.get(), image.width(), image.height(), 8, 0, nullptr) ==
                GIF_ERROR)
                return GifFailed(path, gif->Error);
            // Loop for ever (the application extension every viewer reads).
            const GifByteType loop[3] = {1, 0, 0};
            // The loop block has to stand between the screen descriptor and the first frame. The
            // last two of its three bytes are the repeat count, low byte first, where 0 means
            // without end.
            if (EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
                EGifPutExtensionBlock(gif.get(), 11, "NETSCAPE2.0") == GIF_ERROR ||
                EGifPutExtensionBlock(gif.get(), 3, loop) == GIF_ERROR ||
                EGifPutExtensionTrailer(gif.get()) == GIF_ERROR)
                return GifFailed(path, gif->Error);
        }
        GraphicsControlBlock control{};
        // Each frame is placed at (0, 0) with its full size and no transparent colour, so the one
        // before needs no clearing.
        control.DisposalMode = DISPOSE_DO_NOT;
        // The rounded delay is the same for each frame, so the total can drift: 3 seconds over 40
        // frames gives 7.5, rounded to 8, and plays for 3.2 seconds.
        control.DelayTime = delay;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        const std::size_t length = EGifGCBToExtension(&control, extension);
        std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> map(
            GifMakeMapObject(256, colours.data()), GifFreeMapObject);
        if (!map) return WriteResult::Failure("Not enough memory for a GIF colour map");
        // A graphics control block applies to the image that follows it, so it must come directly
        // before that frame's descriptor.
        if (EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length),
                             extension) == GIF_ERROR ||
            EGifPutImageDesc(gif.get(), 0, 0, image.width(), image.height(), false, map.get()) ==
                GIF_ERROR)
            return GifFailed(path, gif->Error);
        for (int y = 0; y < image.height(); ++y) {
            GifByteType* row = indices.data() + static_cast<std::size_t>(y) *
                                                    static_cast<std::size_t>(image.width());
            if (EGifPutLine(gif.get(), row, image.width()) == GIF_ERROR)
                return GifFailed(path, gif->Error);
        }
    }
    // Closing writes the end of the GIF and can fail, so it is checked and comes before Commit.
    // release() keeps the deleter from closing a second time.
    if (EGifCloseFile(gif.release(), &error) == GIF_ERROR) return GifFailed(path, error);
    if (!file.Commit()) return WriteResult::Failure(file.FailureMessage());
    return WriteResult::Success();
}

WriteResult ExportPdfPages(int count, const FrameSource& frames, const std::string& path,
                           FileCalls calls) {
    if (count < 1 || count > kMaxAnimationFrames)
        return WriteResult::Failure("An animation has 1 to " + std::to_string(kMaxAnimationFrames) +
                                    " frames");
    AtomicFile file(path, std::move(calls));
    if (!file.Open()) return WriteResult::Failure(file.FailureMessage());
    AtomicFileDevice device(file);
    {
        // The inner scope destroys the painter and then the writer, so that the PDF is complete in
        // the device before Finish is called.
        QPdfWriter pdf(&device);
        pdf.setResolution(kPdfResolution);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        pdf.setCreator(QStringLiteral("lom"));
        QPainter painter;
        if (!painter.begin(&pdf))
            return WriteResult::Failure("Cannot write " + QuotedPath(path) +
                                        ": the PDF page cannot begin");
        const double dotsPerMm = pdf.resolution() / kMmPerInch;
        for (int k = 0; k < count; ++k) {
            // painter.begin has already opened the first page, so a new one is started only from
            // the second frame on.
            if (k > 0) pdf.newPage();
            DisplayList list;
            frames(k, list);
            // Each page gets a fresh surface, flushed before the next newPage so that drawing
            // still held back lands on its own page.
            QtSurface surface(painter, dotsPerMm, dotsPerMm, true);
            PrepareSurface(surface);
            Viewport viewport;
            viewport.RenderDisplayList(surface, list, {});
            surface.Flush();
        }
        painter.end();
    }
    // Finish comes first, and when it fails the file is not committed. The message for both
    // failures is taken from file.
    if (!device.Finish() || !file.Commit()) return WriteResult::Failure(file.FailureMessage());
    return WriteResult::Success();
}

}  // namespace lom
