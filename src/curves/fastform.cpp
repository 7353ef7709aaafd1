// Barycentric weights and Chebyshev fits for the linear-time evaluation forms.
#include "curves/fastform.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace lom::fastform {

// Turns sample data into numbers that polynomials can be evaluated from quickly: scaled
// barycentric weights from node differences, and power coefficients from values at Chebyshev
// points. The two jobs share no state. In the second, ChebyshevFit samples its function at
// ChebyshevPoints and passes the values to ChebyshevToMonomial, so both must use the same degree
// and point order. Sums and products are kept in long double and rounded to double on output.
bool BarycentricWeights(std::span<const double> x, std::span<const int> s, std::vector<double>& out,
                        double scale, std::int64_t* common) {
    const std::size_t n = x.size();
    out.assign(n, 0.0);
    if (n == 0) return true;
    // value_i = mantissa[i] * 2^exponent[i] of the product of the node differences.
    std::vector<long double> mantissa(n);
    std::vector<std::int64_t> exponent(n);
    std::int64_t largest = INT64_MIN;
    for (std::size_t i = 0; i < n; ++i) {
        long double m = 1.0L;
        std::int64_t e = 0;
        int pending = 0;
        const long double xi = x[i];
        for (std::size_t j = 0; j < n; ++j) {
            if (j == i) continue;
            const long double d = (xi - static_cast<long double>(x[j])) * scale;
            // Besides equal nodes, this catches NaN or infinite ones; a repeated node must come as
            // one entry with its count in s.
            if (d == 0.0L || !std::isfinite(d)) return false;
            const int power = s.empty() ? 1 : s[j];
            for (int r = 0; r < power; ++r) {
                m *= d;
                // Eight factors of double range stay well inside long double range.
                if (++pending == 8) {
                    int ex = 0;
                    m = std::frexp(m, &ex);
                    e += ex;
                    pending = 0;
                }
            }
        }
        // Up to seven factors are still unnormalized here, and the range of 1 / m below relies on
        // this last split.
        int ex = 0;
        m = std::frexp(m, &ex);
        e += ex;
        // 1 / (m 2^e) = (1 / m) 2^-e with 1 / m in (1, 2].
        mantissa[i] = 1.0L / m;
        exponent[i] = -e;
        if (exponent[i] > largest) largest = exponent[i];
    }
    for (std::size_t i = 0; i < n; ++i) {
        // Nodes 0, 1, 3 give products 3, -2, 6, stored as 1.33, -2, 1.33 with exponents -2, -2,
        // -3. The largest is -2, so the weights become 1.33, -2, 0.67, and times 2^-2 they are
        // 1/3, -1/2, 1/6. The shift is never positive, and the -2000 cutoff also keeps it within
        // int.
        const std::int64_t shift = exponent[i] - largest;
        const double v =
            shift < -2000 ? 0.0
                          : static_cast<double>(std::ldexp(mantissa[i], static_cast<int>(shift)));
        if (!std::isfinite(v)) return false;
        out[i] = v;
    }
    if (common != nullptr) *common = largest;
    return true;
}

std::vector<double> ChebyshevPoints(int degree) {
    const int count = degree + 1;
    std::vector<double> p(static_cast<std::size_t>(count));
    for (int j = 0; j < count; ++j) {
        // The points descend and exclude both ends; degree 1 gives about 0.707 and -0.707. FitSpan
        // relies on neighbours being adjacent when it checks midpoints.
        p[static_cast<std::size_t>(j)] = std::cos(std::numbers::pi * (j + 0.5) / count);
    }
    return p;
}

void ChebyshevToMonomial(int degree, int width, const std::vector<double>& values, double* out) {
    const int count = degree + 1;
    const std::size_t w = static_cast<std::size_t>(width);
    // Chebyshev coefficients by the discrete cosine sums at the points of ChebyshevPoints.
    std::vector<long double> cheb(static_cast<std::size_t>(count) * w, 0.0L);
    for (int m = 0; m < count; ++m) {
        for (int j = 0; j < count; ++j) {
            // This is T_m at point j, because T_m(cos a) = cos(m a).
            const long double c =
                std::cos(std::numbers::pi_v<long double> * m * (j + 0.5L) / count);
            for (std::size_t k = 0; k < w; ++k) {
                cheb[static_cast<std::size_t>(m) * w + k] +=
                    c * values[static_cast<std::size_t>(j) * w + k];
            }
        }
        // Over these points the squares of T_m sum to count for m = 0 and to count / 2 otherwise.
        const long double f = (m == 0 ? 1.0L : 2.0L) / count;
        for (std::size_t k = 0; k < w; ++k) cheb[static_cast<std::size_t>(m) * w + k] *= f;
    }
    // Monomial coefficients of T_m by T_{m+1} = 2x T_m - T_{m-1}, summed as they come.
    std::vector<long double> mono(static_cast<std::size_t>(count) * w, 0.0L);
    std::vector<long double> previous(static_cast<std::size_t>(count), 0.0L);
    std::vector<long double> current(static_cast<std::size_t>(count), 0.0L);
    current[0] = 1.0L;
    for (int m = 0; m < count; ++m) {
        for (int p = 0; p <= m; ++p) {
            for (std::size_t k = 0; k < w; ++k) {
                mono[static_cast<std::size_t>(p) * w + k] +=
                    cheb[static_cast<std::size_t>(m) * w + k] *
                    current[static_cast<std::size_t>(p)];
            }
        }
        std::vector<long double> next(static_cast<std::size_t>(count), 0.0L);
        // The last pass would produce a power beyond the array; that polynomial is never used, so
        // its top term is dropped.
        for (int p = 0; p <= m && p + 1 < count; ++p) {
            next[static_cast<std::size_t>(p) + 1] += 2.0L * current[static_cast<std::size_t>(p)];
        }
        for (int p = 0; p < count; ++p) {
            next[static_cast<std::size_t>(p)] -=
                m == 0 ? 0.0L : previous[static_cast<std::size_t>(p)];
        }
        if (m == 0 && count > 1) next[1] = 1.0L;  // T_1 = x, not 2x
        previous = current;
        current = next;
    }
    // FitSpan tests these rounded values for finiteness.
    for (std::size_t i = 0; i < mono.size(); ++i) out[i] = static_cast<double>(mono[i]);
}

}  // namespace lom::fastform
