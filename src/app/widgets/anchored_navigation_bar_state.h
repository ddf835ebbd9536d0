#pragma once

// The layout of the bottom navigation bar: how many destinations fit, the
// "Plus" overflow slot, the selected slot, and the two labels that shorten
// in a narrow slot.

#include <QList>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AnchoredNavigationBarState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int itemCount READ itemCount WRITE setItemCount NOTIFY changed)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY changed)
    Q_PROPERTY(int maxVisible READ maxVisible WRITE setMaxVisible NOTIFY changed)
    Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY changed)
    Q_PROPERTY(qreal textScale READ textScale WRITE setTextScale NOTIFY changed)
    Q_PROPERTY(QString labelFontFamily READ labelFontFamily WRITE setLabelFontFamily NOTIFY changed)
    Q_PROPERTY(bool overflow READ overflow NOTIFY changed)
    Q_PROPERTY(int shownCount READ shownCount NOTIFY changed)
    Q_PROPERTY(int selectedSlot READ selectedSlot NOTIFY changed)
    Q_PROPERTY(int slotCount READ slotCount NOTIFY changed)
    Q_PROPERTY(qreal slotWidth READ slotWidth NOTIFY changed)
    Q_PROPERTY(QList<int> moreIndices READ moreIndices NOTIFY changed)

public:
    static constexpr int kMoreSlot = 4;
    static constexpr qreal kMaxLabelScale = 1.3;

    // Measures a label in the bar's label style at a text scale.
    using Measurer = std::function<qreal(const QString &label, qreal scale)>;

    explicit AnchoredNavigationBarState(QObject *parent = nullptr);

    int itemCount() const { return itemCount_; }
    void setItemCount(int count);
    int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int index);
    int maxVisible() const { return maxVisible_; }
    void setMaxVisible(int max);
    qreal width() const { return width_; }
    void setWidth(qreal width);
    qreal textScale() const { return textScale_; }
    void setTextScale(qreal scale);
    QString labelFontFamily() const { return fontFamily_; }
    void setLabelFontFamily(const QString &family);
    void setMeasurer(Measurer measurer);

    bool overflow() const;
    int shownCount() const;
    int selectedSlot() const;
    int slotCount() const;
    qreal slotWidth() const;
    // The items of the "Plus" sheet: index 4 to the end.
    QList<int> moreIndices() const;

    // The label as shown in a slot of the current width.
    Q_INVOKABLE QString displayLabel(const QString &label) const;
    // What picking a slot does: the index to report, or -1 for the "Plus" sheet.
    Q_INVOKABLE int indexForSlot(int slot) const;

    // Shortening rule for a slot width W, given the label's measured width.
    static QString shortenedLabel(const QString &label, qreal slotWidth, qreal measuredWidth);

Q_SIGNALS:
    void changed();

private:
    qreal measure(const QString &label) const;

    int itemCount_ = 0;
    int selectedIndex_ = 0;
    int maxVisible_ = 5;
    qreal width_ = 400;
    qreal textScale_ = 1.0;
    QString fontFamily_;
    Measurer measurer_;
};
