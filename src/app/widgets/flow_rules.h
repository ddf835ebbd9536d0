#pragma once

// The rules of the shared page frames and flow components, as pure
// functions, and their QML face.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace FlowRules {

// Where a back button goes when there is no history to pop.
QString fallbackRoute(const QString &location);
// Top-level locations show no back button (and show the header actions).
bool showsBackButton(const QString &location);
// The search field may submit.
bool canSubmitSearch(bool enabled, bool searching, bool submitWhileSearching);
// Empty after trimming.
bool isBlank(const QString &text);

struct Columns {
    int count = 1;
    qreal width = 0;
};
// Equal columns for a responsive grid; width < 0 means unbounded.
Columns responsiveColumns(qreal width, qreal minColumnWidth, int maxColumns, qreal spacing, qreal textScale);
// The admin-space grid: the same columns with the text scale kept between
// 1 and 1.8, so that very large text still leaves room for a tile.
Columns adminGridColumns(qreal width, qreal minTileWidth, int maxColumns, qreal spacing, qreal textScale);

struct FeedbackRoom {
    qreal room = 0;
    int capacity = 0;
};
// The room under the page header for operation notices.
FeedbackRoom feedbackRoom(qreal height, qreal headerExtent, bool followHeader);
// The most a card may be high when n are shown in the room.
qreal feedbackCardMaxHeight(qreal room, int shown);

struct TabGrid {
    int columns = 1;
    int rows = 1;
    qreal cellTextWidth = 1;
    qreal rowHeight = 44;
};
// Grid arrangement of section tabs. `longestWord` is the widest single word
// of all labels; `wrappedHeight` measures a label wrapped at a width.
TabGrid sectionTabGrid(int tabCount, qreal screenWidth, qreal longestWord,
                       const std::function<qreal(int index, qreal width)> &wrappedHeight);

} // namespace FlowRules

class FlowRulesObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(FlowRules)
    QML_SINGLETON

public:
    explicit FlowRulesObject(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    Q_INVOKABLE QString fallbackRoute(const QString &location) const { return FlowRules::fallbackRoute(location); }
    Q_INVOKABLE bool showsBackButton(const QString &location) const { return FlowRules::showsBackButton(location); }
    Q_INVOKABLE bool canSubmitSearch(bool enabled, bool searching, bool submitWhileSearching) const
    {
        return FlowRules::canSubmitSearch(enabled, searching, submitWhileSearching);
    }
    Q_INVOKABLE bool isBlank(const QString &text) const { return FlowRules::isBlank(text); }
    Q_INVOKABLE int columnCount(qreal width, qreal minColumnWidth, int maxColumns, qreal spacing, qreal textScale) const
    {
        return FlowRules::responsiveColumns(width, minColumnWidth, maxColumns, spacing, textScale).count;
    }
    Q_INVOKABLE qreal columnWidth(qreal width, qreal minColumnWidth, int maxColumns, qreal spacing,
                                  qreal textScale) const
    {
        return FlowRules::responsiveColumns(width, minColumnWidth, maxColumns, spacing, textScale).width;
    }
    Q_INVOKABLE int adminGridColumnCount(qreal width, qreal minTileWidth, int maxColumns, qreal spacing,
                                         qreal textScale) const
    {
        return FlowRules::adminGridColumns(width, minTileWidth, maxColumns, spacing, textScale).count;
    }
    Q_INVOKABLE qreal adminGridTileWidth(qreal width, qreal minTileWidth, int maxColumns, qreal spacing,
                                         qreal textScale) const
    {
        return FlowRules::adminGridColumns(width, minTileWidth, maxColumns, spacing, textScale).width;
    }
    Q_INVOKABLE qreal feedbackRoom(qreal height, qreal headerExtent, bool followHeader) const
    {
        return FlowRules::feedbackRoom(height, headerExtent, followHeader).room;
    }
    Q_INVOKABLE int feedbackCapacity(qreal height, qreal headerExtent, bool followHeader) const
    {
        return FlowRules::feedbackRoom(height, headerExtent, followHeader).capacity;
    }
    Q_INVOKABLE qreal feedbackCardMaxHeight(qreal room, int shown) const
    {
        return FlowRules::feedbackCardMaxHeight(room, shown);
    }
};

// Watches a session identity text for a dialog that must not outlive its
// session: the first value is kept, and the first different one raises
// `expired` once.
class SessionWatch : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString identity READ identity WRITE setIdentity NOTIFY identityChanged)
    Q_PROPERTY(QString initial READ initial NOTIFY identityChanged)
    Q_PROPERTY(bool hasExpired READ hasExpired NOTIFY identityChanged)

public:
    explicit SessionWatch(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    QString identity() const { return identity_; }
    void setIdentity(const QString &identity);
    QString initial() const { return initial_; }
    bool hasExpired() const { return expired_; }

Q_SIGNALS:
    void identityChanged();
    void expired();

private:
    QString identity_;
    QString initial_;
    bool started_ = false;
    bool expired_ = false;
};
