/*
 * Measures receipt text, stacks it into one column of positioned items, then draws those items on
 * a painter or into a PDF. layout() fixes each rectangle in points, and paint() repeats none of
 * that measuring, so both build their fonts through faceFont() and share the same wrapping flags.
 * pdf() runs paint() on a PDF writer. The font families load on first use, which needs a running
 * QGuiApplication.
 */
#include "foundation/receipts/receipt_layout.h"

#include <QBuffer>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <stdexcept>

namespace {

constexpr double ruleSpace = 6;   // above and below a rule
constexpr double ruleWidth = 0.5;
constexpr double rowSpace = 6;
constexpr double titleGap = 4;
// Shared by measuring and painting, so lines break at the same places in both. A long reference
// without spaces is broken inside the column instead of running past its edge.
constexpr int textFlags = Qt::TextWordWrap | Qt::TextWrapAnywhere;

// addApplicationFont() gives a negative id on failure. That case and a font without families end
// in the same exception.
QString loadFamily(const QString &resource)
{
    const int id = QFontDatabase::addApplicationFont(resource);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        throw std::runtime_error("receipt font unavailable");
    return families.first();
}

// Cancels the device resolution that Qt applies to point sizes. At 1200 dpi, size 9 becomes 9 * 72
// / 1200 = 0.54, which Qt turns into 9 dots; the scale set in paint() then makes those 9 units 9
// points on paper. At 72 dpi the size is unchanged.
QFont faceFont(ReceiptLayoutItem::Face face, double pointSize, double deviceDpi)
{
    QFont font(face == ReceiptLayoutItem::Face::Heading ? ReceiptLayouts::headingFamily()
                                                       : ReceiptLayouts::bodyFamily());
    font.setWeight(face == ReceiptLayoutItem::Face::Heading ? QFont::Bold : QFont::Normal);
    // Without merging, Qt takes no glyphs from other installed fonts, so the metrics depend on the
    // embedded face.
    font.setStyleStrategy(QFont::NoFontMerging);
    // The painter draws in points (scaled from the device's dots): a size
    // of S points is S units whatever the device's resolution.
    font.setPointSizeF(pointSize * 72.0 / deviceDpi);
    return font;
}

// A device at 72 dots per inch: one unit is one point.
const QImage &measureDevice()
{
    static const QImage image = [] {
        QImage device(1, 1, QImage::Format_ARGB32);
        // 72 / 0.0254 rounds to 2835 dots per metre, which Qt reads back as 72 dpi.
        const int dotsPerMeter = qRound(72.0 / 0.0254);
        device.setDotsPerMeterX(dotsPerMeter);
        device.setDotsPerMeterY(dotsPerMeter);
        return device;
    }();
    return image;
}

// The huge height leaves the width as the sole limit, so wrapped text is measured in full. The
// result is at least one line high, even for an empty text.
double textHeight(const ReceiptLayoutItem &item, double width)
{
    const QFont font = faceFont(item.face, item.pointSize, 72);
    QImage &device = const_cast<QImage &>(measureDevice());
    const QFontMetricsF metrics(font, &device);
    const int align = item.centred ? Qt::AlignHCenter : Qt::AlignLeft;
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, width, 1e6), align | textFlags, item.text);
    return std::max(bounds.height(), metrics.height());
}

} // namespace

namespace ReceiptLayouts {

QString bodyFamily()
{
    // If loading throws, the static stays uninitialised and the next call tries again.
    static const QString family = loadFamily(QStringLiteral(":/zorvane/receipts/fonts/lato/Lato-Regular.ttf"));
    return family;
}

QString headingFamily()
{
    static const QString family = loadFamily(QStringLiteral(":/zorvane/receipts/fonts/lato/Lato-700.ttf"));
    return family;
}

// Works from top to bottom with y as the next free position, so the order of the calls below is
// the order on paper. On default A4 the printable width is 595.28 - 2 * 56.69 = 481.90, the column
// takes 204.09 of it, and left becomes 56.69 + 277.81 / 2, about 195.6.
ReceiptLayout layout(const ReceiptPageFormat &format, const ReceiptContent &content)
{
    ReceiptLayout result;
    result.format = format;
    result.documentTitle = QStringLiteral("Zorvane - ") + content.title;
    result.margins = QMarginsF(std::max(format.margins.left(), minimumMargin),
                               std::max(format.margins.top(), minimumMargin),
                               std::max(format.margins.right(), minimumMargin),
                               std::max(format.margins.bottom(), minimumMargin));
    // Margins wider than the page give a width of zero, not a negative one.
    const double printableWidth = std::max(0.0, format.width - result.margins.left() - result.margins.right());
    const double width = std::min(columnWidth, printableWidth);
    const double left = result.margins.left() + (printableWidth - width) / 2;
    double y = result.margins.top();

    using Face = ReceiptLayoutItem::Face;
    const auto text = [&](const QString &value, Face face, double size, bool centred) {
        ReceiptLayoutItem item;
        item.text = value;
        item.face = face;
        item.pointSize = size;
        item.centred = centred;
        const double height = textHeight(item, width);
        item.rect = QRectF(left, y, width, height);
        y += height;
        result.items.push_back(item);
    };
    // Moves y down by 6 + 0.5 + 6 = 12.5 points, with the line itself starting 6 points below the
    // old y.
    const auto rule = [&] {
        ReceiptLayoutItem item;
        item.kind = ReceiptLayoutItem::Kind::Rule;
        item.rect = QRectF(left, y + ruleSpace, width, ruleWidth);
        y += 2 * ruleSpace + ruleWidth;
        result.items.push_back(item);
    };

    text(QStringLiteral("ZORVANE"), Face::Heading, 17, true);
    y += titleGap;
    text(content.title, Face::Heading, 12, true);
    text(content.subtitle, Face::Body, 9, true);
    rule();
    if (content.amountLine)
        text(*content.amountLine, Face::Heading, 15, true);
    text(QStringLiteral("Opération enregistrée"), Face::Body, 9, true);
    rule();
    // A missing value drops its label and gap too. A value that is present but empty still prints
    // its label and takes a line.
    for (const auto &[label, value] : content.rows) {
        if (!value)
            continue;
        text(label, Face::Heading, 8, false);
        text(*value, Face::Body, 9, false);
        y += rowSpace;
    }
    result.column = QRectF(left, result.margins.top(), width, y - result.margins.top());
    return result;
}

void paint(QPainter &painter, const ReceiptLayout &layout)
{
    const double dpi = painter.device()->logicalDpiY();
    painter.save();
    // Makes one painter unit one point, the unit of the item rectangles. save() and restore() keep
    // this scale, the pen and the font from the caller.
    painter.scale(painter.device()->logicalDpiX() / 72.0, dpi / 72.0);
    painter.setPen(QPen(Qt::black, ruleWidth));
    for (const ReceiptLayoutItem &item : layout.items) {
        if (item.kind == ReceiptLayoutItem::Kind::Rule) {
            painter.fillRect(item.rect, Qt::black);
            continue;
        }
        painter.setFont(faceFont(item.face, item.pointSize, dpi));
        const int align = (item.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop;
        painter.drawText(item.rect, align | textFlags, item.text);
    }
    painter.restore();
}

QByteArray pdf(const ReceiptLayout &layout)
{
    QByteArray bytes;
    {
        // The inner block destroys the painter, the writer and the buffer, in that order, before
        // the bytes are checked and returned.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(layout.documentTitle);
        writer.setCreator(QStringLiteral("Zorvane"));
        writer.setResolution(1200);
        // An exact match keeps the given dimensions; Qt's default fuzzy match could replace them
        // with a nearby standard size.
        const QPageSize size(QSizeF(layout.format.width, layout.format.height), QPageSize::Point, QString(),
                             QPageSize::ExactMatch);
        // The page margins are zero because the item rectangles already include them; setting them
        // here would shift the column twice.
        writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
        QPainter painter;
        if (!painter.begin(&writer))
            throw std::runtime_error("receipt document unavailable");
        paint(painter, layout);
        if (!painter.end())
            throw std::runtime_error("receipt document unavailable");
    }
    if (bytes.isEmpty())
        throw std::runtime_error("receipt document unavailable");
    return bytes;
}

} // namespace ReceiptLayouts
