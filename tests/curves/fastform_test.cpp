// The polynomial fits behind the per-span forms: a fit reproduces a polynomial of its degree
// exactly enough, and a span that no polynomial of the degree fits is refused (its curve then
// keeps its own scheme there).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "curves/fastform.h"

namespace lom {
namespace {

TEST(FastFormTest, AFitRecoversTheMonomialCoefficientsOfEveryDegree) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> value(-2.0, 2.0);
    for (int degree = 0; degree <= 15; ++degree) {
        // Two interleaved polynomials, lowest power first.
        std::vector<double> a(static_cast<std::size_t>(2 * (degree + 1)));
        for (double& c : a) c = value(rng);
        const auto f = [&](double x, double* out) {
            fastform::HornerMany(a.data(), degree, 2, x, out);
        };
        std::vector<double> fitted(a.size());
        fastform::ChebyshevFit(degree, 2, f, fitted.data());
        // Monomial coefficients from values lose about (1 + sqrt 2)^degree rounding errors.
        const double bound = 1e-14 * std::pow(1 + std::sqrt(2.0), degree);
        for (std::size_t i = 0; i < a.size(); ++i)
            EXPECT_NEAR(fitted[i], a[i], bound) << "degree " << degree << ", coefficient " << i;
        // Asked twice, the fixed parts of a degree give the same fit.
        std::vector<double> again(a.size());
        fastform::ChebyshevFit(degree, 2, f, again.data());
        EXPECT_EQ(again, fitted);
    }
}

TEST(FastFormTest, ChebyshevPointsLieWhereTheirFormulaPutsThem) {
    for (const int degree : {0, 3, 7}) {
        const std::vector<double>& p = fastform::ChebyshevPoints(degree);
        ASSERT_EQ(p.size(), static_cast<std::size_t>(degree + 1));
        for (std::size_t j = 0; j < p.size(); ++j) {
            EXPECT_DOUBLE_EQ(
                p[j], std::cos(std::numbers::pi * (static_cast<double>(j) + 0.5) / (degree + 1)));
        }
    }
}

TEST(FastFormTest, ASpanFitsOnlyWhatItsDegreeCanHold) {
    const auto quintic = [](double t, double* out) {
        out[0] = 1 + t * t;
        out[1] = std::pow(t, 5) - 3 * t;
    };
    const auto circle = [](double t, double* out) {
        out[0] = std::cos(t);
        out[1] = std::sin(t);
    };
    struct Case {
        const char* what;
        bool poly;
        double a, b;
        int degree;
        bool fits;
    };
    const Case cases[] = {
        {"a quintic at degree 5", true, -1.0, 2.0, 5, true},
        {"a quintic at degree 4", true, -1.0, 2.0, 4, false},
        {"a circle over a short span at degree 7", false, 0.0, 0.01, 7, true},
        {"a circle over a long span at degree 7", false, 0.0, 6.0, 7, false},
        {"an empty span", true, 1.0, 1.0, 5, false},
    };
    for (const Case& k : cases) {
        std::vector<double> block(static_cast<std::size_t>(fastform::SpanBlock(k.degree, 2)));
        const bool fits =
            k.poly ? fastform::FitSpan(k.a, k.b, k.degree, 2, false, quintic, block.data())
                   : fastform::FitSpan(k.a, k.b, k.degree, 2, false, circle, block.data());
        EXPECT_EQ(fits, k.fits) << k.what;
    }
}

}  // namespace
}  // namespace lom
