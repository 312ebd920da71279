// The orbit map as a function of plain values: it reads the date texts, the ticks,
// the catalogue and the scale, and returns the composed picture or the conversion error.
#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "ui/canvas.h"

namespace velmoran {

// Orbit and marker colours, chosen by the entry's position in the check list mod 14.
inline constexpr Color OrbitColors[14] = {
    0x00FFFFFF, 0x00FF0000, 0x000000FF, 0x0000FF00, 0x00FFFF00, 0x00FF00FF, 0x0000FFFF,
    0x00FF7FFF, 0x007FFFFF, 0x00FFFF7F, 0x00FF7F00, 0x00FF007F, 0x00FF7F7F, 0x0000FF7F,
};

struct ChecklistItem {
  QString name;
  bool ticked = false;
};

struct MapInputs {
  int width = 0;                 // paint box, pixels
  int height = 0;                // paint box, pixels
  QString yearText;              // E3 as typed
  QString monthText;             // E2 as typed
  QString dayText;               // E1 as typed
  bool belts = false;            // CheckBox1: asteroid and Kuiper belt rings
  QList<ChecklistItem> items;    // CL1's entries in list order
  QStringList catalogue;         // BodyCatalogue's lines
  double mapScale = 60.0;        // pixels per astronomical unit
  QString decimalSeparator = QStringLiteral(".");  // of the user's locale, for the scale text
};

struct MapPicture {
  QImage image;   // null when error is set
  QString error;  // the conversion error of the first bad date field, else empty
  bool ok() const { return error.isEmpty(); }
};

MapPicture ComposeMap(const MapInputs& inputs);

// π/180 in extended precision: degrees times this are radians.
inline constexpr long double kRadiansPerDegree = 3.14159265358979323846264338327950288L / 180.0L;

// One body's ellipse as its catalogue gives it, and the semi-latus rectum derived from it.
struct BodyOrbit {
  double perihelionLongitude = 0.0;  // ϖ, degrees
  double semiMajorAxis = 0.0;        // a, astronomical units
  double eccentricity = 0.0;         // e, none
  double perihelionYear = 0.0;       // T, decimal year of the perihelion passage
  double periodYears = 0.0;          // P, years (0 for the planets)
  double semiLatusRectum = 0.0;      // p = b·b/a with c = a·e, b = sqrt(a·a − c·c), AU
};

// The five value lines after the name line (index nameLine), read with Val, and p
// derived from them; nullopt when nameLine is not followed by five lines.
std::optional<BodyOrbit> ReadBodyOrbit(const QStringList& catalogue, qsizetype nameLine);

// Where the map's origin, the Sun, stands and how large an astronomical unit is.
struct MapFrame {
  int cx = 0;              // paint box width div 2, pixels
  int cy = 0;              // paint box height div 2, pixels
  double mapScale = 60.0;  // pixels per astronomical unit
};

// r(θ) = mapScale · p / (1 + e · cos θ), pixels, given cos θ of the true anomaly θ.
double OrbitRadius(const BodyOrbit& orbit, double mapScale, long double cosTrueAnomaly);
// The same for the true anomaly itself, in degrees.
double OrbitRadiusAt(const BodyOrbit& orbit, double mapScale, long double trueAnomalyDegrees);

// X = cx + Round(r · cos λ), Y = cy − Round(r · sin λ), each product rounded on its own,
// halves to even; rounded products and sums are clamped to ±2^30 pixels.
QPoint ScreenPoint(const MapFrame& frame, long double cosDirection, long double sinDirection,
                   double radiusPixels);
// The same for the direction λ itself, in degrees (a longitude).
QPoint ScreenPointAt(const MapFrame& frame, long double directionDegrees, double radiusPixels);

// The orbit polygon: vertex j (0..180) at true anomaly 2j degrees, direction 2j + ϖ;
// the last falls on the first.
inline constexpr int kOrbitPoints = 181;
using OrbitVertices = std::array<QPoint, kOrbitPoints>;

// The polygon's pixels. They depend on the ellipse, the scale and the centre but not on
// the date, so each thread keeps those of the last few dozen orbits for the frames that
// follow; the values are the same as worked out afresh with OrbitRadius and ScreenPoint.
// ComposeMap keeps with them the pixels their lines set on the picture's size.
OrbitVertices OrbitPolygon(const BodyOrbit& orbit, const MapFrame& frame);

// The pixels of perihelion (θ = 0, direction ϖ) and aphelion (θ = 180°, direction
// ϖ + 180): the polygon's vertices 0 and 90.
struct OrbitEnds {
  QPoint perihelion;
  QPoint aphelion;
};
OrbitEnds OrbitEndPixels(const BodyOrbit& orbit, const MapFrame& frame);  // worked out afresh
OrbitEnds OrbitEndPixels(const OrbitVertices& polygon);                   // taken from the polygon

// The scale bar: its length and the text beside it.
struct ScaleBar {
  int lengthPixels = 50;  // L, from (10, 10) to (10 + L, 10), end pixel excluded
  QString text;           // the number, 4 significant digits, then " AE"
};
ScaleBar ComposeScaleBar(double mapScale, const QString& decimalSeparator);

}  // namespace velmoran
