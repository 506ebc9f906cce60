#include "calendar/solarterms.h"

#include <QTimeZone>
#include <cmath>
#include <numbers>

// The sun's apparent longitude after Jean Meeus, Astronomical Algorithms (2nd ed., 1998):
// the Earth's heliocentric longitude and radius from the truncated VSOP87 series of Appendix III
// (ch. 32), made geocentric and moved to the FK5 frame, then nutation in longitude (ch. 22, its
// four largest terms) and aberration (ch. 25). Its error is about one arcsecond, some 25 seconds
// of the sun's motion. ΔT is Espenak and Meeus's polynomial fit (NASA, 2006).
namespace calendar {

namespace {

constexpr double pi = std::numbers::pi;
constexpr double degree = pi / 180.0;

struct Term {
    double a, b, c; // a · cos(b + c·τ), τ in Julian millennia from J2000.0
};

// clang-format off
constexpr Term l0[] = {
    {175347046, 0, 0}, {3341656, 4.6692568, 6283.07585}, {34894, 4.6261, 12566.1517},
    {3497, 2.7441, 5753.3849}, {3418, 2.8289, 3.5231}, {3136, 3.6277, 77713.7715},
    {2676, 4.4181, 7860.4194}, {2343, 6.1352, 3930.2097}, {1324, 0.7425, 11506.7698},
    {1273, 2.0371, 529.691}, {1199, 1.1096, 1577.3435}, {990, 5.233, 5884.927},
    {902, 2.045, 26.298}, {857, 3.508, 398.149}, {780, 1.179, 5223.694}, {753, 2.533, 5507.553},
    {505, 4.583, 18849.228}, {492, 4.205, 775.523}, {357, 2.92, 0.067}, {317, 5.849, 11790.629},
    {284, 1.899, 796.298}, {271, 0.315, 10977.079}, {243, 0.345, 5486.778},
    {206, 4.806, 2544.314}, {205, 1.869, 5573.143}, {202, 2.4458, 6069.777},
    {156, 0.833, 213.299}, {132, 3.411, 2942.463}, {126, 1.083, 20.775}, {115, 0.645, 0.98},
    {103, 0.636, 4694.003}, {102, 0.976, 15720.839}, {102, 4.267, 7.114}, {99, 6.21, 2146.17},
    {98, 0.68, 155.42}, {86, 5.98, 161000.69}, {85, 1.3, 6275.96}, {85, 3.67, 71430.7},
    {80, 1.81, 17260.15}, {79, 3.04, 12036.46}, {71, 1.76, 5088.63}, {74, 3.5, 3154.69},
    {74, 4.68, 801.82}, {70, 0.83, 9437.76}, {62, 3.98, 8827.39}, {61, 1.82, 7084.9},
    {57, 2.78, 6286.6}, {56, 4.39, 14143.5}, {56, 3.47, 6279.55}, {52, 0.19, 12139.55},
    {52, 1.33, 1748.02}, {51, 0.28, 5856.48}, {49, 0.49, 1194.45}, {41, 5.37, 8429.24},
    {41, 2.4, 19651.05}, {39, 6.17, 10447.39}, {37, 6.04, 10213.29}, {37, 2.57, 1059.38},
    {36, 1.71, 2352.87}, {36, 1.78, 6812.77}, {33, 0.59, 17789.85}, {30, 0.44, 83996.85},
    {30, 2.74, 1349.87}, {25, 3.16, 4690.48},
};
constexpr Term l1[] = {
    {628331966747, 0, 0}, {206059, 2.678235, 6283.07585}, {4303, 2.6351, 12566.1517},
    {425, 1.59, 3.523}, {119, 5.796, 26.298}, {109, 2.966, 1577.344}, {93, 2.59, 18849.23},
    {72, 1.14, 529.69}, {68, 1.87, 398.15}, {67, 4.41, 5507.55}, {59, 2.89, 5223.69},
    {56, 2.17, 155.42}, {45, 0.4, 796.3}, {36, 0.47, 775.52}, {29, 2.65, 7.11}, {21, 5.34, 0.98},
    {19, 1.85, 5486.78}, {19, 4.97, 213.3}, {17, 2.99, 6275.96}, {16, 0.03, 2544.31},
    {16, 1.43, 2146.17}, {15, 1.21, 10977.08}, {12, 2.83, 1748.02}, {12, 3.26, 5088.63},
    {12, 5.27, 1194.45}, {12, 2.08, 4694}, {11, 0.77, 553.57}, {10, 1.3, 3286.6},
    {10, 4.24, 1349.87}, {9, 2.7, 242.73}, {9, 5.64, 951.72}, {8, 5.3, 2352.87},
    {6, 2.65, 9437.76}, {6, 4.67, 4690.48},
};
constexpr Term l2[] = {
    {52919, 0, 0}, {8720, 1.0721, 6283.0758}, {309, 0.867, 12566.152}, {27, 0.05, 3.52},
    {16, 5.19, 26.3}, {16, 3.68, 155.42}, {10, 0.76, 18849.23}, {9, 2.06, 77713.77},
    {7, 0.83, 775.52}, {5, 4.66, 1577.34}, {4, 1.03, 7.11}, {4, 3.44, 5573.14}, {3, 5.14, 796.3},
    {3, 6.05, 5507.55}, {3, 1.19, 242.73}, {3, 6.12, 529.69}, {3, 0.31, 398.15},
    {3, 2.28, 553.57}, {2, 4.38, 5223.69}, {2, 3.75, 0.98},
};
constexpr Term l3[] = {
    {289, 5.844, 6283.076}, {35, 0, 0}, {17, 5.49, 12566.15}, {3, 5.2, 155.42}, {1, 4.72, 3.52},
    {1, 5.3, 18849.23}, {1, 5.97, 242.73},
};
constexpr Term l4[] = {{114, 3.142, 0}, {8, 4.13, 6283.08}, {1, 3.84, 12566.15}};
constexpr Term l5[] = {{1, 3.14, 0}};
constexpr Term r0[] = {
    {100013989, 0, 0}, {1670700, 3.0984635, 6283.07585}, {13956, 3.05525, 12566.1517},
    {3084, 5.1985, 77713.7715}, {1628, 1.1739, 5753.3849}, {1576, 2.8469, 7860.4194},
};
constexpr Term r1[] = {{103019, 1.10749, 6283.07585}, {1721, 1.0644, 12566.1517}};
// clang-format on

template <std::size_t N> double series(const Term (&terms)[N], double tau)
{
    double sum = 0;
    for (const Term &t : terms)
        sum += t.a * std::cos(t.b + t.c * tau);
    return sum;
}

double normalized(double degrees)
{
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}

// The sun's apparent geocentric longitude, in degrees, at a Julian Ephemeris Day.
double apparentLongitude(double jde)
{
    const double tau = (jde - 2451545.0) / 365250.0;
    const double l =
        (series(l0, tau) +
         tau *
             (series(l1, tau) +
              tau * (series(l2, tau) +
                     tau * (series(l3, tau) + tau * (series(l4, tau) + tau * series(l5, tau)))))) /
        1e8;
    const double r = (series(r0, tau) + tau * series(r1, tau)) / 1e8;
    const double t = tau * 10; // Julian centuries
    const double omega = (125.04452 - 1934.136261 * t) * degree;
    const double sunMean = (280.4665 + 36000.7698 * t) * degree;
    const double moonMean = (218.3165 + 481267.8813 * t) * degree;
    const double nutation = -17.20 * std::sin(omega) - 1.32 * std::sin(2 * sunMean) -
                            0.23 * std::sin(2 * moonMean) + 0.21 * std::sin(2 * omega); // ″
    const double fk5 = -0.09033;                                                        // ″
    const double aberration = -20.4898 / r;                                             // ″
    return normalized(l / degree + 180.0 + (fk5 + nutation + aberration) / 3600.0);
}

// TT − UT in seconds, for a decimal year: the fits for the years measured and just ahead, the
// long-term parabola elsewhere.
double deltaT(double year)
{
    const double u = (year - 1820) / 100;
    if (year >= 1961 && year < 1986) {
        const double t = year - 1975;
        return 45.45 + 1.067 * t - t * t / 260 - t * t * t / 718;
    }
    if (year >= 1986 && year < 2005) {
        const double t = year - 2000;
        return 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * std::pow(t, 3) +
               0.000651814 * std::pow(t, 4) + 0.00002373599 * std::pow(t, 5);
    }
    if (year >= 2005 && year < 2050) {
        const double t = year - 2000;
        return 62.92 + 0.32217 * t + 0.005589 * t * t;
    }
    if (year >= 2050 && year < 2150)
        return -20 + 32 * u * u - 0.5628 * (2150 - year);
    return -20 + 32 * u * u;
}

} // namespace

QDateTime solarTermMoment(int year, SolarTerm term)
{
    if (year < 1 || year > 9999)
        return {};
    const double target = double(int(term));
    // The sun is at 280° about 1 January; start from the mean motion and correct by Newton's
    // method, the longitude's rate being near 360° a tropical year.
    const QDate january = QDate(year, 1, 1);
    double jde =
        double(january.toJulianDay()) - 0.5 + normalized(target - 280.0) / 360.0 * 365.2422;
    for (int i = 0; i < 20; ++i) {
        double miss = normalized(target - apparentLongitude(jde));
        if (miss > 180)
            miss -= 360;
        jde += miss / 360.0 * 365.2422;
        if (std::abs(miss) < 1e-7)
            break;
    }
    const double jd = jde - deltaT(year + normalized(target - 280.0) / 360.0) / 86400.0;
    const double midnightBefore = std::floor(jd - 0.5) + 0.5; // a day starts at JD .5
    const QDate day = QDate::fromJulianDay(qint64(midnightBefore + 0.5));
    const qint64 msecs = std::llround((jd - midnightBefore) * 86400000.0);
    return QDateTime(day, QTime(0, 0), QTimeZone::utc()).addMSecs(msecs);
}

QDate solarTermDate(int year, SolarTerm term)
{
    const QDateTime moment = solarTermMoment(year, term);
    return moment.isValid() ? moment.addSecs(9 * 3600).date() : QDate();
}

} // namespace calendar
