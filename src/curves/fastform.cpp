// Barycentric weights and Chebyshev fits for the linear-time evaluation forms.
#include "curves/fastform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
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

namespace {

// The fit's fixed parts for one degree: the Chebyshev points of [-1, 1] and the matrix that
// takes the values there to the interpolant's monomial coefficients.
struct ChebyshevTable {
    std::vector<double> points;
    // count x count, row p (the power), column j (the point).
    std::vector<long double> toMonomial;
};

ChebyshevTable BuildTable(int degree) {
    const int count = degree + 1;
    const auto n = static_cast<std::size_t>(count);
    ChebyshevTable table;
    table.points.resize(n);
    for (int j = 0; j < count; ++j) {
        table.points[static_cast<std::size_t>(j)] = std::cos(std::numbers::pi * (j + 0.5) / count);
    }
    // Column j is the conversion of the values that are 1 at point j and 0 elsewhere.
    // Chebyshev coefficients by the discrete cosine sums: cheb[m][j].
    std::vector<long double> cheb(n * n, 0.0L);
    for (int m = 0; m < count; ++m) {
        const long double f = (m == 0 ? 1.0L : 2.0L) / count;
        for (int j = 0; j < count; ++j) {
            cheb[static_cast<std::size_t>(m) * n + static_cast<std::size_t>(j)] =
                f * std::cos(std::numbers::pi_v<long double> * m * (j + 0.5L) / count);
        }
    }
    // Monomial coefficients of T_m by T_{m+1} = 2x T_m - T_{m-1}, summed as they come.
    table.toMonomial.assign(n * n, 0.0L);
    std::vector<long double> previous(n, 0.0L), current(n, 0.0L), next(n);
    current[0] = 1.0L;
    for (int m = 0; m < count; ++m) {
        const auto row = static_cast<std::size_t>(m) * n;
        for (std::size_t p = 0; p <= static_cast<std::size_t>(m); ++p) {
            for (std::size_t j = 0; j < n; ++j) {
                table.toMonomial[p * n + j] += cheb[row + j] * current[p];
            }
        }
        std::fill(next.begin(), next.end(), 0.0L);
        for (std::size_t p = 0; p <= static_cast<std::size_t>(m) && p + 1 < n; ++p) {
            next[p + 1] += 2.0L * current[p];
        }
        for (std::size_t p = 0; p < n && m > 0; ++p) next[p] -= previous[p];
        if (m == 0 && count > 1) next[1] = 1.0L;  // T_1 = x, not 2x
        previous = current;
        current = next;
    }
    return table;
}

// Built once per degree and kept: every span fit of every curve uses them.
const ChebyshevTable& Table(int degree) {
    static std::mutex lock;
    static std::map<int, std::unique_ptr<const ChebyshevTable>> tables;
    const std::lock_guard<std::mutex> hold(lock);
    std::unique_ptr<const ChebyshevTable>& slot = tables[degree];
    if (!slot) slot = std::make_unique<const ChebyshevTable>(BuildTable(degree));
    return *slot;
}

}  // namespace

const std::vector<double>& ChebyshevPoints(int degree) {
    return Table(degree).points;
}

void ChebyshevToMonomial(int degree, int width, const std::vector<double>& values, double* out) {
    const std::vector<long double>& m = Table(degree).toMonomial;
    const auto n = static_cast<std::size_t>(degree + 1);
    const auto w = static_cast<std::size_t>(width);
    for (std::size_t p = 0; p < n; ++p) {
        for (std::size_t k = 0; k < w; ++k) {
            long double sum = 0.0L;
            for (std::size_t j = 0; j < n; ++j) sum += m[p * n + j] * values[j * w + k];
            out[p * w + k] = static_cast<double>(sum);
        }
    }
}

}  // namespace lom::fastform
