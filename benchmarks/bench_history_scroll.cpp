// A 10 000-row history in the real history row (TransactionListItem) inside
// a ListView over the history page's own row model, scrolled from the first
// row to the last offscreen, one step per frame. Prints the frame times
// (from the scroll step to the frame being swapped): median, 95th
// percentile and the worst, and the resident memory once scrolled
// (scripts/bench.sh compares two row counts for the growth per 10 000
// rows). A list longer than the frames allowed is
// scrolled in stretches spread evenly from the top to the end, each one
// reached by a jump that is not timed.
//
//   bench_history_scroll [rows] [pixels per frame] [frames at most]

#include "client/json/ordered_json.h"
#include "client/records/transaction.h"
#include "personal/history/transaction_rows_model.h"
#include "theme/theme_provider.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

QList<Transaction> makeRows(int count)
{
    static const char *const kinds[] = {"transfer", "payment", "withdrawal", "deposit", "exchange"};
    QList<Transaction> rows;
    rows.reserve(count);
    const QDateTime first(QDate(2026, 12, 14), QTime(18, 0), Qt::UTC);
    for (int i = 0; i < count; ++i) {
        OrderedJson entry = OrderedJson::object();
        entry.set(QStringLiteral("entry_id"), QStringLiteral("e-%1").arg(i));
        entry.set(QStringLiteral("entry_type"), i % 3 == 0 ? QStringLiteral("credit") : QStringLiteral("debit"));
        entry.set(QStringLiteral("amount"), QStringLiteral("%1.%2").arg(1 + (i * 7919) % 250000).arg(i % 100, 2, 10, QLatin1Char('0')));
        entry.set(QStringLiteral("currency"), i % 2 ? QStringLiteral("CDF") : QStringLiteral("USD"));
        entry.set(QStringLiteral("description"), QStringLiteral("Opération n° %1").arg(i));
        entry.set(QStringLiteral("operation_type"), QString::fromLatin1(kinds[i % 5]));
        entry.set(QStringLiteral("created_at"), first.addSecs(-i * 3600).toString(Qt::ISODate));
        rows << Transaction::fromJson(entry);
    }
    return rows;
}

double residentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10) / 1024.0;
    }
    return -1;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * (values.size() - 1) + 0.5));
    return values[at];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // One thread: the frame is done when the window says it was swapped.
    qputenv("QSG_RENDER_LOOP", "basic");
    QGuiApplication application(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int step = argc > 2 ? std::max(1, atoi(argv[2])) : 120;
    const int maxFrames = argc > 3 ? std::max(100, atoi(argv[3])) : 8000;
    constexpr int stretchFrames = 50;
    QQuickStyle::setStyle(QStringLiteral("Material"));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    ThemeProvider::forEngine(&engine)->setMode(ThemeProvider::Mode::Dark);
    TransactionRowsModel rows;
    rows.setEntries(makeRows(count));
    engine.rootContext()->setContextProperty(QStringLiteral("historyRows"), &rows);

    QQuickWindow window;
    window.resize(400, 800);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Zorvane.Theme\nimport Zorvane.History\n"
                      "ListView {\n"
                      "    id: list\n"
                      "    spacing: 8\n"
                      "    model: historyRows\n"
                      "    delegate: TransactionListItem {\n"
                      "        required property var modelData\n"
                      "        width: ListView.view.width\n"
                      "        transaction: modelData\n"
                      "    }\n"
                      "}\n",
                      QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QStringLiteral("/history.qml")));
    auto *list = qobject_cast<QQuickItem *>(component.create());
    if (!list) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    list->setParentItem(window.contentItem());
    list->setSize(window.size());
    window.setColor(QColor(QStringLiteral("#101418")));

    bool swapped = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, [&swapped] { swapped = true; });
    auto nextFrame = [&] {
        swapped = false;
        window.update();
        QElapsedTimer guard;
        guard.start();
        while (!swapped && guard.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        // Outside exec() processEvents() never runs deferred deletes: the
        // rows the list let go of would stay alive and count as its memory.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return swapped;
    };
    window.show();
    if (!nextFrame()) {
        std::fprintf(stderr, "no first frame\n");
        return 1;
    }

    std::vector<double> frames;
    QElapsedTimer total;
    total.start();
    const qreal end = [&] {
        // The content height is estimated until every row was made once:
        // scroll to the end to learn it, then start again from the top.
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        nextFrame();
        const qreal last = list->property("contentY").toReal();
        QMetaObject::invokeMethod(list, "positionViewAtBeginning");
        nextFrame();
        return last;
    }();
    const qreal origin = list->property("originY").toReal();
    const qreal length = end - origin;
    // Stretches of frames from evenly spread starts, or one from the top.
    const int wanted = static_cast<int>(length / step) + 1;
    const int stretches = wanted > maxFrames ? maxFrames / stretchFrames : 1;
    const qreal stretchLength = stretches > 1 ? qreal(stretchFrames) * step : length + step;
    for (int k = 0; k < stretches; ++k) {
        const qreal from = stretches > 1 ? origin + (length - stretchLength) * k / (stretches - 1) : origin;
        if (stretches > 1) {
            list->setProperty("contentY", from);
            nextFrame();
        }
        for (qreal y = from + (stretches > 1 ? step : 0); y < std::min(end, from + stretchLength); y += step) {
            QElapsedTimer timer;
            timer.start();
            list->setProperty("contentY", y);
            if (!nextFrame()) {
                std::fprintf(stderr, "a frame never came at %.0f\n", y);
                return 1;
            }
            frames.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    nextFrame();
    const bool atEnd = list->property("atYEnd").toBool();
    std::printf("%-34s %10s %10s %10s %8s\n", "history scroll (offscreen)", "p50 ms", "p95 ms", "max ms", "frames");
    std::printf("%-34s %10.2f %10.2f %10.2f %8zu\n", qPrintable(QStringLiteral("%1 rows, %2 px a frame").arg(count).arg(step)),
                percentile(frames, 0.5), percentile(frames, 0.95), percentile(frames, 1.0), frames.size());
    std::printf("scrolled to the end: %s, in %.1f s%s\n", atEnd ? "yes" : "no", total.elapsed() / 1000.0,
                stretches > 1 ? qPrintable(QStringLiteral(" (%1 stretches of %2 frames)").arg(stretches).arg(stretchFrames)) : "");
    std::printf("resident after scroll, MB: %.1f\n", residentMegabytes());
    return atEnd ? 0 : 1;
}
