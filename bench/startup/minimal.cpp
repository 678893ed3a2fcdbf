// The yardstick for start-up: a minimal Qt Widgets program with one main window holding a
// calendar and a text editor.
#include <QApplication>
#include <QCalendarWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QVBoxLayout>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto* central = new QWidget(&window);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(new QCalendarWidget(central));
    layout->addWidget(new QPlainTextEdit(central));
    window.setCentralWidget(central);
    window.show();
    return QApplication::exec();
}
