// The yardstick program for shell_start_compare: a bare Qt Widgets window of the client's size
// with one label, shown at once; it runs until it is ended.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setGeometry(50, 50, 1000, 700);
    QLabel label(QStringLiteral("澜星吉林快三"), &window);
    window.show();
    return QApplication::exec();
}
