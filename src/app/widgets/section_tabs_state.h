/*
 * Takes the labels and measures as writable properties and offers the resulting grid as read-only
 * ones. Inputs and results notify through separate signals, so a change of input that leaves the
 * grid as it was does not announce a new layout.
 */
#pragma once

// Arranges section tabs as a grid of equal cells (measured in the tab label
// style: 14 px, line height 1.2, weight 700, with the text scale).

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class SectionTabsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList labels READ labels WRITE setLabels NOTIFY inputsChanged)
    Q_PROPERTY(qreal screenWidth READ screenWidth WRITE setScreenWidth NOTIFY inputsChanged)
    Q_PROPERTY(qreal textScale READ textScale WRITE setTextScale NOTIFY inputsChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY inputsChanged)
    Q_PROPERTY(int columns READ columns NOTIFY layoutChanged)
    Q_PROPERTY(int rows READ rows NOTIFY layoutChanged)
    Q_PROPERTY(qreal rowHeight READ rowHeight NOTIFY layoutChanged)
    Q_PROPERTY(qreal scrollHeight READ scrollHeight NOTIFY layoutChanged)

public:
    explicit SectionTabsState(QObject *parent = nullptr);

    QStringList labels() const { return labels_; }
    void setLabels(const QStringList &labels);
    qreal screenWidth() const { return screenWidth_; }
    void setScreenWidth(qreal width);
    qreal textScale() const { return textScale_; }
    void setTextScale(qreal scale);
    QString fontFamily() const { return fontFamily_; }
    void setFontFamily(const QString &family);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    qreal rowHeight() const { return rowHeight_; }
    // The height of the scrolling row.
    qreal scrollHeight() const;

Q_SIGNALS:
    // Shared by the four inputs: a binding on one is evaluated again when another changes.
    void inputsChanged();
    void layoutChanged();

private:
    // Must run after a change to any of the four input fields, as the results below are cached and
    // not worked out on reading.
    void recompute();

    QStringList labels_;
    qreal screenWidth_ = 400;
    qreal textScale_ = 1.0;
    QString fontFamily_;
    // The last published grid, which recompute() compares with the new one before it emits
    // layoutChanged().
    int columns_ = 1;
    int rows_ = 0;
    qreal rowHeight_ = 44;
};
