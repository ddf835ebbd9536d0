// A short run of one fuzz target without libFuzzer: every seed of its
// corpus, then a fixed number of seeded mutations of them (bytes changed,
// pieces of the grammars inserted, bytes removed, halves swapped). Cheap
// enough for ctest; the real fuzzing is scripts/fuzz.sh.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

// Nothing is returned: a broken rule aborts the whole process, which is how the run fails.
void run(const QByteArray &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(input.constData()), std::size_t(input.size()));
}

// Takes its input by value, so the seed in the list stays as it was read.
QByteArray mutate(QByteArray input, QRandomGenerator &random)
{
    static const QByteArray pieces[] = {"zorvane:", "ZORVANE:", ":V3:", "+243", " ", "\n", "\xc5\xbf", "\xe2\x80\x99",
                                        QByteArray("\x00", 1), "-", "/", "?number=", "%2F", "\xff",
                                        "0123456789abcdef", "zorvane://app", "https://zorvane.cd", ":443", "@", "#",
                                        "/checkout/MP", "/invite/", "TICKET:V1:", "GIFT:V1:", "\xe2\x80\xaf", "100"};
    const int steps = 1 + int(random.bounded(4));
    for (int i = 0; i < steps; ++i) {
        // The position runs from 0 to size inclusive, so a piece can also be appended; the byte
        // change below has to leave out the position at the end.
        const qsizetype at = input.isEmpty() ? 0 : qsizetype(random.bounded(quint32(input.size() + 1)));
        switch (random.bounded(4)) {
        case 0:
            if (!input.isEmpty() && at < input.size())
                input[at] = char(random.bounded(256));
            break;
        case 1:
            input.insert(at, pieces[random.bounded(quint32(std::size(pieces)))]);
            break;
        case 2:
            input.remove(at, qsizetype(random.bounded(8)));
            break;
        default:
            // Swaps the two parts: "abcdef" cut at 2 becomes "cdefab".
            input = input.mid(at) + input.left(at);
            break;
        }
    }
    return input;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString corpus = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(ZORVANE_FUZZ_CORPUS);
    // The empty input is the first seed, ahead of the files, so it is tried in every run.
    QList<QByteArray> seeds{QByteArray()};
    for (const QFileInfo &file : QDir(corpus).entryInfoList(QDir::Files)) {
        QFile in(file.absoluteFilePath());
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(file.absoluteFilePath()));
            return 1;
        }
        seeds.append(in.readAll());
    }
    // A missing folder gives an empty file list and no error, so the count catches it. With the
    // empty seed included, at least nine files are needed.
    if (seeds.size() < 10) {
        std::fprintf(stderr, "the corpus %s is missing\n", qPrintable(corpus));
        return 1;
    }
    // A fixed seed gives the same mutations on every run, as long as the corpus stays the same, so
    // a failure can be repeated.
    QRandomGenerator random(20261215);
    for (const QByteArray &seed : seeds)
        run(seed);
    for (int i = 0; i < 20000; ++i)
        run(mutate(seeds[random.bounded(quint32(seeds.size()))], random));
    std::printf("%lld seeds and 20000 mutations read without a broken rule\n", qlonglong(seeds.size()));
    return 0;
}
