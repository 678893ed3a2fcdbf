// Shows the calendar as the main window holds it: 241 x 113, Monday first, Liberation Sans
// 11 px. Optional arguments: year month day (default 15 April 2001).
#include "DateTime.h"
#include "MyCalendar.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // args[0] is the program, so a size above 3 means all three numbers were given; with fewer,
    // every default applies.
    const int year = args.size() > 3 ? args[1].toInt() : 2001;
    const int month = args.size() > 3 ? args[2].toInt() : 4;
    const int day = args.size() > 3 ? args[3].toInt() : 15;
    TClock::SetToday(EncodeDate(year, month, day));

    QWidget window;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    // Child widgets without a font of their own inherit this one.
    window.setFont(font);
    window.setWindowTitle(QStringLiteral("Calendar"));
    auto* label = new QLabel(&window);
    auto* calendar = new TMyCalendar(&window);
    calendar->SetStartOfWeek(1);
    calendar->setFixedSize(241, 113);
    auto showDate = [label, calendar](QObject*) {
        label->setText(QStringLiteral("%1-%2-%3")
                           .arg(calendar->Year())
                           .arg(calendar->Month())
                           .arg(calendar->Day()));
    };
    QObject::connect(calendar, &TMyCalendar::OnChange, label, showDate);
    // Fills the label once by hand, since it would otherwise stay empty until the first OnChange.
    showDate(calendar);
    // The colour is passed by reference, so days that fail the test keep theirs. If Date() is 15
    // April, 18 April turns aqua.
    calendar->OnCellColor = [](QObject*, TDateTime date, TColor& color) {
        if (date == Date() + 3)
            color = clAqua;
    };
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(calendar);
    layout->addWidget(label);
    window.move(20, 20);
    window.show();
    calendar->setFocus();
    // The window is declared after app, so it is destroyed first, as Qt requires of widgets.
    return app.exec();
}
