#include "page_bench.h"

#include <QApplication>
#include <QtQuickTest>

// The view is a widget, so the run needs a QApplication before the bench;
// quick_test_main_with_setup uses the application that exists.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    PageBench bench;
    return quick_test_main_with_setup(argc, argv, "pages", QUICK_TEST_SOURCE_DIR, &bench);
}
