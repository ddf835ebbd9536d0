#pragma once

// What a person reads and can press on a screen, as the walking tests see
// it: the visible texts (an icon's ligature, a file selector's names and a
// value a page marks technical left out; the fields' placeholders apart),
// and the pressables (buttons, tabs, and tiles whose mouse area shows the
// pointing hand) with their captions.

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

class QQuickItem;
class QQuickWindow;

namespace screen_reading {

// A button, a tab, or a tile: a component with a clicked() signal, or a
// mouse area that shows the pointing hand.
bool isPressable(const QQuickItem *item);

// The text a text item shows; empty for a password field and a QR code.
QString visibleText(const QQuickItem *item);

// What a person reads on a pressable: its text, else its label, else (a
// tile's mouse area) the first text of the tile.
QString caption(const QQuickItem *item);

// Every visible text under `item` into `texts` (the placeholders into
// `hints` when given), and every visible, enabled pressable of some size
// into `pressables`.
void collectVisible(QQuickItem *item, QStringList &texts, QList<QQuickItem *> &pressables, QStringList *hints = nullptr,
                    bool fileSystem = false, bool technicalBlock = false);

// A point a real press reaches: inside the window and inside every
// clipping ancestor.
bool reachable(const QQuickItem *item, const QQuickWindow *window, QPointF &scenePoint);

// The row of a list that a press lands on, beside the other rows of its
// list: each with the texts that tell it from the others (what no other
// row shows). Empty `own` when the press is on no row of a list of several.
struct ListRow {
    QStringList own;
    QList<QStringList> others;
    // The press is the row itself (or covers it whole), not a button on it.
    bool whole = false;
};
ListRow listRowOf(QQuickItem *pressed);

// Why a detail a row opened is another row's: the detail shows none of the
// pressed row's own texts but another row's (one with a figure, or two);
// those texts, empty when the detail may be the row's own.
QString foreignDetail(const ListRow &row, const QStringList &detail);

} // namespace screen_reading
