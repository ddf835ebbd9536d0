// Times a 10 000-row history: its load from the fake wallet service through
// the history holder, then what the history page computes from it (all rows,
// a search, a tab with a status, and the same read again before any change).
// Run by hand, under a Secret Service:
//   dbus-run-session -- scripts/with-keyring.sh bench_history_rows [rows]

#include "app/personal/history/history_fixture.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTextStream>

using namespace HistoryFixture;

namespace {

QJsonArray manyRows(int count)
{
    static const char *const kinds[] = {"transfer", "deposit", "withdrawal", "payment"};
    QJsonArray rows;
    for (int i = 0; i < count; ++i) {
        const bool credit = i % 3 == 0;
        rows.append(row(QStringLiteral("e%1").arg(i), credit ? QStringLiteral("credit") : QStringLiteral("debit"),
                        QLatin1String(kinds[i % 4]), QStringLiteral("%1.%2").arg(i % 5000).arg(i % 100, 2, 10, QChar(u'0')),
                        QStringLiteral("Transfert envoyé — Client %1").arg(i), QStringLiteral("USD"),
                        i % 7 == 0 ? QStringLiteral("pending") : QStringLiteral("completed")));
    }
    return rows;
}

template<typename F>
qint64 timed(F &&work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.elapsed();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 10000;
    QTextStream out(stdout);

    Page page;
    page.service().on("GET", "/wallet/transactions", HistoryFixture::page(manyRows(count)));
    const qint64 load = timed([&] {
        if (!page.open())
            qFatal("the history did not load");
    });
    TransactionsScreenState &state = *page.state;
    out << "rows loaded: " << page.history.transactions().size() << " in " << load << " ms\n";

    int shown = 0;
    out << "all rows: " << timed([&] { shown = state.shownEntries().size(); }) << " ms (" << shown << ")\n";
    out << "read again unchanged: " << timed([&] { shown = state.shownEntries().size(); }) << " ms\n";
    state.setSearchText(QStringLiteral("client 99"));
    out << "search: " << timed([&] { shown = state.shownEntries().size(); }) << " ms (" << shown << ")\n";
    state.setSearchText(QString());
    state.setTabValue(int(HistoryRules::Tab::sent));
    state.setStatusFilter(QStringLiteral("pending"));
    out << "tab and status: " << timed([&] { shown = state.shownEntries().size(); }) << " ms (" << shown << ")\n";
    out << "page body: " << timed([&] { state.body(); state.showFooter(); state.emptyTitle(); }) << " ms\n";
    out.flush();
    return 0;
}
