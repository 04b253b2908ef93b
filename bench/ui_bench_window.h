#pragma once
// What the window benchmarks share: one window made at the first benchmark and kept for the
// others (destroyed before the application), waiting until a shown window is on the display, and
// their main.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <memory>

namespace zarn::bench {

template <class T>
std::unique_ptr<T>& Slot() {
    static std::unique_ptr<T> made;
    return made;
}

// The one T of the program, made when first asked for.
template <class T>
T& Shared() {
    if (!Slot<T>())
        Slot<T>() = std::make_unique<T>();
    return *Slot<T>();
}

// Destroys it; call before the application ends.
template <class T>
void ReleaseShared() {
    Slot<T>().reset();
}

// Runs the event loop until `widget`, already shown, is exposed (five seconds at most).
inline void WaitUntilExposed(QWidget& widget) {
    QElapsedTimer waited;
    waited.start();
    while (!(widget.windowHandle() && widget.windowHandle()->isExposed()) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// The benchmarks' main: paints offscreen when no display is given, and destroys the shared T
// before the application.
template <class T>
int RunWindowBenchmarks(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReleaseShared<T>();
    return 0;
}

}  // namespace zarn::bench
