// Times the strict JSON reader on one object of n members against one array
// of n values (n = 1 000, 10 000, 100 000), and against an array of the
// object's own 2n texts and numbers (the same bytes to read), and the
// look-up of every name of the object: every answer of the service and
// every stored record is read by it, so an object must cost about what a
// list of as many values costs; walking the members so far for each new
// name once made the object of 100 000 names a thousand times the array.
//   bench_json_reader [rounds]   (the shortest of `rounds` runs, 5 by default)

#include "client/json/ordered_json.h"
#include "client/json/large_json.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <functional>

namespace {

double fastestMs(int rounds, const std::function<bool()> &run)
{
    double best = -1;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        if (!run())
            return -1;
        const double spent = double(timer.nsecsElapsed()) / 1e6;
        best = best < 0 ? spent : std::min(best, spent);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    QTextStream out(stdout);
    out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8\n")
               .arg(QStringLiteral("n"), 8)
               .arg(QStringLiteral("bytes"), 9)
               .arg(QStringLiteral("array ms"), 10)
               .arg(QStringLiteral("object ms"), 10)
               .arg(QStringLiteral("object/array"), 13)
               .arg(QStringLiteral("same-bytes ms"), 14)
               .arg(QStringLiteral("object/same"), 12)
               .arg(QStringLiteral("lookups ms"), 11);
    bool failed = false;
    for (const int n : {1000, 10000, 100000}) {
        const QByteArray object = largeJsonObject(n);
        const QByteArray array = largeJsonArray(n);
        const QByteArray pairs = largeJsonPairs(n);
        const double arrayMs = fastestMs(rounds, [&] { return OrderedJson::parse(array).has_value(); });
        const double pairsMs = fastestMs(rounds, [&] { return OrderedJson::parse(pairs).has_value(); });
        const double objectMs = fastestMs(rounds, [&] { return OrderedJson::parse(object).has_value(); });
        const std::optional<OrderedJson> parsed = OrderedJson::parse(object);
        const double lookupMs = fastestMs(rounds, [&] {
            for (int i = 0; i < n; ++i) {
                if (!parsed || !parsed->contains(QStringLiteral("k%1").arg(i)))
                    return false;
            }
            return true;
        });
        if (arrayMs < 0 || pairsMs < 0 || objectMs < 0 || lookupMs < 0) {
            failed = true;
            out << QStringLiteral("%1: the reader refused its own input\n").arg(n);
            continue;
        }
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8\n")
                   .arg(n, 8)
                   .arg(object.size(), 9)
                   .arg(arrayMs, 10, 'f', 2)
                   .arg(objectMs, 10, 'f', 2)
                   .arg(objectMs / std::max(arrayMs, 0.001), 13, 'f', 2)
                   .arg(pairsMs, 14, 'f', 2)
                   .arg(objectMs / std::max(pairsMs, 0.001), 12, 'f', 2)
                   .arg(lookupMs, 11, 'f', 2);
    }
    out.flush();
    return failed ? 1 : 0;
}
