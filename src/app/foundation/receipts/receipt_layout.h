#pragma once

// The till-receipt layout of a printed receipt: one column at most 72 mm
// wide at the top centre of the printable area, in points. The same layout
// is painted into a PDF and onto a printer, so what the tests measure is
// what comes out of both.

#include <QByteArray>
#include <QMarginsF>
#include <QRectF>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class QPainter;

// A page as the print dialog gives it, in points.
struct ReceiptPageFormat {
    double width = 595.28;
    double height = 841.89;
    QMarginsF margins{56.69, 56.69, 56.69, 56.69};

    static ReceiptPageFormat a4() { return {}; }
};

// What one receipt shows.
struct ReceiptContent {
    QString title;
    QString subtitle;
    std::optional<QString> amountLine;
    // Label and value, in order; a row without value is not printed.
    std::vector<std::pair<QString, std::optional<QString>>> rows;
};

struct ReceiptLayoutItem {
    enum class Kind { Text, Rule };
    enum class Face { Body, Heading };
    Kind kind = Kind::Text;
    QString text;
    Face face = Face::Body;
    double pointSize = 9;
    bool centred = false;
    QRectF rect; // page coordinates, points
};

struct ReceiptLayout {
    ReceiptPageFormat format;
    QMarginsF margins; // as laid out: never under 4 mm
    QRectF column;     // the column's full height as used
    QString documentTitle;
    std::vector<ReceiptLayoutItem> items;
};

namespace ReceiptLayouts {

inline constexpr double columnWidth = 204.09;  // 72 mm
inline constexpr double minimumMargin = 11.3386; // 4 mm

// The families of the embedded receipt faces (loaded once). Throws
// std::runtime_error when a face cannot be loaded.
QString bodyFamily();
QString headingFamily();

ReceiptLayout layout(const ReceiptPageFormat &format, const ReceiptContent &content);
// Paints on a painter whose device is a page of the layout's format, the
// origin at the paper's top-left corner.
void paint(QPainter &painter, const ReceiptLayout &layout);
// A one-page PDF of the layout. Throws std::runtime_error when it cannot be
// written.
QByteArray pdf(const ReceiptLayout &layout);

} // namespace ReceiptLayouts
