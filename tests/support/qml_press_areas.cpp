/*
 * Finds items turned into buttons by hand, working on parsed QML rather than raw text. `under`
 * lists the files of a folder, drops the skipped subfolders and hands each text to `inQml`. That
 * walks the flat list of objects from `QmlSource` and reports a pointer area with a press handler,
 * or a plain item whose role names a button. Results follow the sorted order of files, and run by
 * line within each file.
 */
#include "support/qml_press_areas.h"

#include "support/qml_source_reader.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace {

// The handlers that act on a press of a pointer.
const QStringList &pressHandlers()
{
    static const QStringList handlers{
        QStringLiteral("onClicked"),      QStringLiteral("onPressed"),     QStringLiteral("onReleased"),
        QStringLiteral("onDoubleClicked"), QStringLiteral("onPressAndHold"), QStringLiteral("onTapped"),
        QStringLiteral("onSingleTapped"), QStringLiteral("onDoubleTapped"), QStringLiteral("onLongPressed"),
    };
    return handlers;
}

// Items that are no control: told a button, they are one by name only.
const QSet<QString> &plainItems()
{
    static const QSet<QString> types{
        QStringLiteral("Item"),  QStringLiteral("Rectangle"), QStringLiteral("Label"), QStringLiteral("Text"),
        QStringLiteral("Image"), QStringLiteral("Row"),       QStringLiteral("Column"), QStringLiteral("RowLayout"),
        QStringLiteral("ColumnLayout"),
    };
    return types;
}

} // namespace

QList<PressArea> QmlPressAreas::inQml(const QString &text, const QString &file)
{
    QList<PressArea> out;
    for (const QmlSource::Node &node : QmlSource::objects(text)) {
        if (node.type == QLatin1String("MouseArea") || node.type == QLatin1String("TapHandler")) {
            // Each handler gives its own entry: an area with both `onClicked` and `onPressed` is
            // listed twice.
            for (const QString &handler : pressHandlers()) {
                const auto it = node.bindings.constFind(handler);
                if (it != node.bindings.cend())
                    out.append({file, it->line, node.type, handler});
            }
        } else if (plainItems().contains(node.type)) {
            // The role is compared as source text, so a conditional one such as `on ?
            // Accessible.Button : Accessible.StaticText` counts too.
            const auto role = node.bindings.constFind(QStringLiteral("Accessible.role"));
            if (role != node.bindings.cend() && role->value.contains(QLatin1String("Button")))
                out.append({file, role->line, node.type, QStringLiteral("Accessible.role")});
        }
    }
    // The reader lists a child before its parent, so lines arrive out of order.
    std::sort(out.begin(), out.end(), [](const PressArea &a, const PressArea &b) { return a.line < b.line; });
    return out;
}

QList<PressArea> QmlPressAreas::under(const QString &folder, const QStringList &skipped)
{
    const QDir root(folder);
    QList<PressArea> out;
    for (const QString &path : QmlSource::filesUnder(folder)) {
        const QString relative = root.relativeFilePath(path);
        // The added slash keeps the match to whole folder names: `widgets` skips `widgets/A.qml`
        // but not `widgets2/A.qml`.
        const bool skip = std::any_of(skipped.cbegin(), skipped.cend(), [&](const QString &sub) {
            return relative.startsWith(sub + QLatin1Char('/'));
        });
        if (skip)
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        out += inQml(QString::fromUtf8(f.readAll()), relative);
    }
    return out;
}
