#include "e2e/screen_reading.h"

#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QRegularExpression>

namespace {

double effectiveOpacity(const QQuickItem *item)
{
    double opacity = 1.0;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

bool inherits(const QObject *object, const char *className)
{
    return object->inherits(className);
}

// The file selector's rows and its path bar show the file system's names
// and sizes, not the service's values nor ours.
bool showsFileSystem(const QQuickItem *item)
{
    return item->inherits("QQuickFileDialogDelegate") || item->inherits("QQuickFolderBreadcrumbBar");
}

// A field's placeholder is a hint of what to type ("0.0000" where four
// decimals may be typed): read for its language, not as a value shown.
bool isPlaceholder(const QQuickItem *item)
{
    return item->inherits("QQuickPlaceholderText");
}

} // namespace

namespace screen_reading {

// Buttons, tabs, and the tiles: a component with a clicked() signal, or a
// mouse area that shows the pointing hand.
bool isPressable(const QQuickItem *item)
{
    if (inherits(item, "QQuickAbstractButton") || item->metaObject()->indexOfSignal("clicked()") >= 0)
        return true;
    // A row or a card that answers a tap (its TapHandler's) with its own
    // `tapped` signal.
    if (item->metaObject()->indexOfSignal("tapped()") >= 0)
        return true;
    return inherits(item, "QQuickMouseArea") && item->property("cursorShape").toInt() == Qt::PointingHandCursor;
}

QString visibleText(const QQuickItem *item)
{
    // A QR code draws its text as a picture: nobody reads it.
    if (item->inherits("ZorvaneQrCodeView"))
        return {};
    const QVariant text = item->property("text");
    if (text.typeId() != QMetaType::QString)
        return {};
    const QVariant echo = item->property("echoMode");
    if (echo.isValid() && echo.toInt() != 0)
        return {};
    return text.toString();
}

// What a person reads on a pressable: its text, else its label.
QString caption(const QQuickItem *item)
{
    const QString text = visibleText(item);
    if (!text.isEmpty())
        return text;
    const QVariant label = item->property("label");
    if (label.typeId() == QMetaType::QString && !label.toString().isEmpty())
        return label.toString();
    // A tile's mouse area reads as the first text of the tile.
    if (inherits(item, "QQuickMouseArea") && item->parentItem()) {
        const QList<QQuickItem *> siblings = item->parentItem()->childItems();
        for (const QQuickItem *sibling : siblings) {
            const QString inside = visibleText(sibling);
            if (!inside.isEmpty() && sibling != item)
                return inside;
        }
    }
    return {};
}

void collectVisible(QQuickItem *item, QStringList &texts, QList<QQuickItem *> &pressables, QStringList *hints,
                    bool fileSystem, bool technicalBlock)
{
    if (!item->isVisible() || effectiveOpacity(item) <= 0.0)
        return;
    fileSystem = fileSystem || showsFileSystem(item);
    // An icon's text is its glyph's ligature name, never read as a word.
    const QVariant font = item->property("font");
    const bool glyph = font.typeId() == QMetaType::QFont && font.value<QFont>().family().startsWith(QLatin1String("Material"));
    // A technical value a page shows on purpose (a user's UUID under its
    // advanced information) says so with `technicalValue`; on a block (a
    // record's entry), for everything in it.
    const bool technical = technicalBlock || item->property("technicalValue").toBool();
    const QString text = glyph || fileSystem || technical ? QString() : visibleText(item);
    if (!text.isEmpty())
        (hints && isPlaceholder(item) ? *hints : texts).append(text);
    const QVariant label = item->property("label");
    if (!fileSystem && label.typeId() == QMetaType::QString && !label.toString().isEmpty())
        texts.append(label.toString());
    if (item->isEnabled() && item->width() > 0 && item->height() > 0 && isPressable(item))
        pressables.append(item);
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collectVisible(child, texts, pressables, hints, fileSystem, technical);
}


// A point a real press reaches: inside the window and inside every
// clipping ancestor.

bool reachable(const QQuickItem *item, const QQuickWindow *window, QPointF &scenePoint)
{
    scenePoint = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    if (!QRectF(0, 0, window->width(), window->height()).contains(scenePoint))
        return false;
    for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (up->clip() && !up->mapRectToScene(QRectF(0, 0, up->width(), up->height())).contains(scenePoint))
            return false;
    }
    return true;
}

// ---- list rows and the details they open

namespace {

// A text that tells a row apart: not a single word of chrome ("Voir",
// "USD"), nor a digit or two.
bool distinctive(const QString &text)
{
    const QString t = text.trimmed();
    return t.size() >= 4;
}

QStringList textsOf(QQuickItem *item)
{
    QStringList texts;
    QList<QQuickItem *> ignored;
    collectVisible(item, texts, ignored);
    QStringList kept;
    for (const QString &text : std::as_const(texts)) {
        if (distinctive(text) && !kept.contains(text.trimmed()))
            kept.append(text.trimmed());
    }
    return kept;
}

QStringList minus(const QStringList &texts, const QList<QStringList> &others)
{
    QStringList left;
    for (const QString &text : texts) {
        bool elsewhere = false;
        for (const QStringList &other : others)
            elsewhere = elsewhere || other.contains(text);
        if (!elsewhere)
            left.append(text);
    }
    return left;
}

} // namespace

ListRow listRowOf(QQuickItem *pressed)
{
    ListRow row;
    // The nearest item above the press (or the press itself) that stands
    // among visible items of its own kind: a delegate beside the others of
    // its list or repeater.
    for (QQuickItem *at = pressed; at && at->parentItem(); at = at->parentItem()) {
        const QByteArray kind = at->metaObject()->className();
        QList<QQuickItem *> rows;
        for (QQuickItem *sibling : at->parentItem()->childItems()) {
            if (sibling->isVisible() && sibling->height() > 0 && sibling->metaObject()->className() == kind)
                rows.append(sibling);
        }
        if (rows.size() < 2)
            continue;
        // A row is a strip of the screen, not a page or a column of it.
        if (at->window() && at->height() > at->window()->height() * 0.4)
            return row;
        QList<QStringList> texts;
        qsizetype full = 0;
        for (QQuickItem *r : std::as_const(rows)) {
            texts.append(textsOf(r));
            full += texts.last().size() >= 2 ? 1 : 0;
        }
        const qsizetype self = rows.indexOf(at);
        // Rows show at least two texts each (a button beside another is no
        // row), and there are two such rows at least.
        if (texts.at(self).size() < 2 || full < 2)
            return row;
        QList<QStringList> others = texts;
        others.removeAt(self);
        row.own = minus(texts.at(self), others);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            if (i == self)
                continue;
            QList<QStringList> rest = texts;
            rest.removeAt(i);
            row.others.append(minus(texts.at(i), rest));
        }
        if (row.own.isEmpty())
            row.others.clear();
        const QRectF pressedBox = pressed->mapRectToItem(at, QRectF(0, 0, pressed->width(), pressed->height()));
        row.whole = pressed == at || (pressedBox.width() >= at->width() - 2 && pressedBox.height() >= at->height() - 2);
        return row;
    }
    return row;
}

QString foreignDetail(const ListRow &row, const QStringList &shownTexts)
{
    if (row.own.isEmpty() || shownTexts.isEmpty())
        return {};
    // Compared as read: a row and its sheet may space an amount with
    // another kind of space.
    const auto plain = [](QString text) {
        text.replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' ');
        return text.simplified();
    };
    QStringList detail;
    for (const QString &line : shownTexts)
        detail.append(plain(line));
    // The row's text in a line of the detail, or a name of the detail (long
    // enough to tell, no figure: "0,00 USD" lies inside "+500,00 USD") in the
    // row's text: "N°402 · Cabine Matonge" opens a sheet that names "Cabine
    // Matonge".
    static const QRegularExpression figure(QStringLiteral("[0-9]"));
    const auto shown = [&](const QString &text) {
        for (const QString &line : detail) {
            if (line.contains(text) || (line.size() >= 8 && !line.contains(figure) && text.contains(line)))
                return true;
        }
        return false;
    };
    for (const QString &text : row.own) {
        if (shown(plain(text)))
            return {};
    }
    // Another row's texts, word for word (a longer line of the detail may
    // hold a short text of any row): one with a figure (an amount, a date,
    // a number) or two others; a dialog of choices may name one word of a
    // row, its status.
    for (const QStringList &other : row.others) {
        QStringList seen;
        bool figured = false;
        for (const QString &text : other) {
            if (detail.contains(plain(text))) {
                seen.append(text);
                figured = figured || text.contains(figure);
            }
        }
        if (figured || seen.size() >= 2)
            return seen.join(QStringLiteral("”, “"));
    }
    return {};
}

} // namespace screen_reading
