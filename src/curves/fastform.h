// Building blocks of the linear-time evaluation forms: barycentric weights of (confluent)
// nodes and polynomial pieces fitted to a span. Standard library only; everything works
// on caller-owned storage.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace lom::fastform {

// Two doubles processed by one instruction; the forms keep their arrays padded to pairs.
using V2 = double __attribute__((vector_size(16)));

inline V2 Load2(const double* p) {
    V2 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// out[i] = c / prod_{j != i} (x_i - x_j)^{s_j} (s_j = 1 when s is empty), one common factor
// c chosen so that the largest magnitude is near 1; the products are kept in long double
// with their exponents split off, so no node count overflows them. False when two nodes
// coincide or a weight is not finite; then out is unspecified.
// The differences are taken in long double and multiplied by `scale`; the true weights
// are out[i] * 2^exponent.
bool BarycentricWeights(std::span<const double> x, std::span<const int> s, std::vector<double>& out,
                        double scale = 1.0, std::int64_t* exponent = nullptr);

// The polynomial of the given degree through f at degree + 1 Chebyshev points of
// [-1, 1], as monomial coefficients in that variable. f writes `width` values for one
// point; out receives (degree + 1) * width values, lowest power first.
template <typename F>
void ChebyshevFit(int degree, int width, F&& f, double* out);

// Horner of `width` interleaved polynomials at x.
inline void HornerMany(const double* c, int degree, int width, double x, double* out) {
    for (int k = 0; k < width; ++k) out[k] = c[degree * width + k];
    for (int m = degree - 1; m >= 0; --m) {
        for (int k = 0; k < width; ++k) out[k] = out[k] * x + c[m * width + k];
    }
}

// The monomial coefficients (lowest power first, `width` values a power) of the
// polynomial that takes `values` (`width` a point) at ChebyshevPoints(degree).
void ChebyshevToMonomial(int degree, int width, const std::vector<double>& values, double* out);
// The degree + 1 Chebyshev points of [-1, 1], cos(pi (j + 1/2) / (degree + 1)).
const std::vector<double>& ChebyshevPoints(int degree);

// Values per span block: centre, 1 / half width, then the fitted coefficients.
inline int SpanBlock(int degree, int width) {
    return 2 + (degree + 1) * width;
}

// Fits the piece f over [a, b] (f(t, values) writes `width` values) as a polynomial in
// (t - centre) / half width and checks it against f at points between and beyond the fit
// points. With `projective`, values are (w, wx, wy) and the projected points are checked
// too. False when the fit does not reproduce f to a few units in the last place of the
// span's values.
template <typename F>
bool FitSpan(double a, double b, int degree, int width, bool projective, F&& f, double* out);

// The spans [knots[q], knots[q + 1]], q = first .. last, each fitted (FitSpan) from
// piece(q, t, values) into its block of `coefficients`. `fitted` holds 1 for a span that
// fits and 0 for one that is shorter than `minSpan` or does not fit, which the kind's own
// scheme evaluates. False when no span fits.
template <typename Piece>
bool FitSpans(const double* knots, int first, int last, int degree, int width, bool projective,
              double minSpan, Piece&& piece, std::vector<double>& coefficients,
              std::vector<int>& fitted) {
    const int block = SpanBlock(degree, width);
    const auto spans = static_cast<std::size_t>(last - first + 1);
    coefficients.assign(spans * static_cast<std::size_t>(block), 0.0);
    fitted.assign(spans, 0);
    bool any = false;
    for (int q = first; q <= last; ++q) {
        const auto i = static_cast<std::size_t>(q - first);
        const auto f = [&](double t, double* values) { piece(q, t, values); };
        const bool ok = knots[q + 1] - knots[q] >= minSpan &&
                        FitSpan(knots[q], knots[q + 1], degree, width, projective, f,
                                coefficients.data() + i * static_cast<std::size_t>(block));
        fitted[i] = ok ? 1 : 0;
        any = any || ok;
    }
    return any;
}

template <typename F>
void ChebyshevFit(int degree, int width, F&& f, double* out) {
    const std::vector<double>& points = ChebyshevPoints(degree);
    std::vector<double> values(points.size() * static_cast<std::size_t>(width));
    for (std::size_t j = 0; j < points.size(); ++j) {
        f(points[j], values.data() + j * static_cast<std::size_t>(width));
    }
    ChebyshevToMonomial(degree, width, values, out);
}

template <typename F>
bool FitSpan(double a, double b, int degree, int width, bool projective, F&& f, double* out) {
    const double centre = 0.5 * (a + b);
    const double half = 0.5 * (b - a);
    if (!(half > 0.0) || !std::isfinite(centre) || width > 3) return false;
    out[0] = centre;
    out[1] = 1.0 / half;
    double* c = out + 2;
    ChebyshevFit(
        degree, width, [&](double s, double* v) { f(centre + half * s, v); }, c);
    const int count = (degree + 1) * width;
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(c[i])) return false;
    }
    // Check at the ends and halfway between neighbouring fit points.
    const std::vector<double>& points = ChebyshevPoints(degree);
    std::vector<double> checks = {-1.0625, -1.0, 1.0, 1.0625};
    for (std::size_t j = 1; j < points.size(); ++j)
        checks.push_back(0.5 * (points[j - 1] + points[j]));
    double fitted[3], exact[3];
    double size = 1.0;
    std::vector<double> errors;
    for (const double s : checks) {
        f(centre + half * s, exact);
        HornerMany(c, degree, width, (centre + half * s - centre) * out[1], fitted);
        for (int k = 0; k < width; ++k) {
            if (!std::isfinite(exact[k])) return false;
            size = std::max(size, std::fabs(exact[k]));
            errors.push_back(std::fabs(fitted[k] - exact[k]));
        }
        if (projective) {
            for (int k = 1; k < 3; ++k) {
                const double p = exact[k] / exact[0], q = fitted[k] / fitted[0];
                if (!(std::fabs(p - q) <= 1e-13 * std::max(1.0, std::fabs(p)))) return false;
            }
        }
    }
    for (const double e : errors) {
        if (!(e <= 2e-14 * size)) return false;
    }
    return true;
}

}  // namespace lom::fastform
