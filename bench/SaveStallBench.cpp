// How long a save that cannot succeed holds the UI thread: the configuration
// window on a data root whose folder "Dados" is missing, GRAVA DADOS pressed
// again and again. Each press is one event handler from start to end, so its
// duration is the longest the event loop waits during that save; the message
// it brings up is dismissed before the next press.
//
//   bench_save_stall WORKDIR [RUNS]

#include "AdmUn00.h"
#include "AdmUnMn.h"
#include "BenchStats.h"
#include "BitBtn.h"
#include "UiTimer.h"

#include <QApplication>
#include <QDir>
#include <QLoggingCategory>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s WORKDIR [RUNS]\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/stall-root");
    const int runs = argc > 2 ? std::atoi(argv[2]) : 20;
    QDir(root).removeRecursively();
    QDir().mkpath(root + QStringLiteral("/IMAGEM")); // no "Dados": every save fails
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("quorvelo.*=false"));

    auto* window = new TAdmFor00(root);
    window->ShowFirstTime();
    QApplication::processEvents();
    // The first press also makes the program's first message window, whose
    // fonts and layout are set up once; it is reported on its own.
    std::vector<double> ms;
    double firstMs = 0;
    for (int run = 0; run <= runs; ++run) {
        const std::int64_t start = bench::MonotonicNs();
        window->BitBtn1->click();
        const double elapsed = static_cast<double>(bench::MonotonicNs() - start) / 1e6;
        if (run == 0)
            firstMs = elapsed;
        else
            ms.push_back(elapsed);
        const auto popups = window->findChildren<TAdmForMn*>(Qt::FindDirectChildrenOnly);
        const bool spoke = !popups.isEmpty();
        qDeleteAll(popups);
        if (!spoke || window->TempGrava->Enabled()) {
            std::fprintf(stderr, "bench_save_stall: the save did not end at once with its message\n");
            return 1;
        }
        QApplication::processEvents();
    }
    delete window;
    QDir(root).removeRecursively();
    std::printf("%d saves without a data folder: the UI thread held median %.2f ms, longest %.2f ms "
                "(the first, which makes the first message window, %.2f ms)\n",
                runs, bench::Median(ms), bench::Quantile(ms, 1.0), firstMs);
    bench::Report("save_stall.runs", runs);
    bench::Report("save_stall.first_ms", firstMs);
    bench::Report("save_stall.median_ms", bench::Median(ms));
    bench::Report("save_stall.max_ms", bench::Quantile(ms, 1.0));
    return 0;
}
