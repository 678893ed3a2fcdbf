#pragma once

#include "BoxAnswer.h"
#include "DateTime.h"
#include "EventLoop.h"
#include "Main.h"
#include "MyCalendar.h"
#include "Preload.h"
#include "SpinButton.h"
#include "SpinEdit.h"
#include "TestFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

// Types the text as keys: '\n' as Return, every other character as a key with that text.
inline void TypeText(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        if (c == u'\n')
            QTest::keyClick(widget, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), {});
    }
}

// The main window on a fresh temporary folder, which is the current one, with "today" from
// the test clock: what the window, accessibility, script and tray tests share. A test class
// inherits it, calls InitWindow() from init() and CleanupWindow() from cleanup().
class TWindowFixture
{
protected:
    std::unique_ptr<TCurrentFolder> FDir;
    std::unique_ptr<TPreload> FPreload;
    std::unique_ptr<TMainForm> FForm;

    bool InitWindow()
    {
        FDir = std::make_unique<TCurrentFolder>();
        return FDir->IsValid();
    }

    void CleanupWindow()
    {
        if (FForm) {
            // Leave without the close query's saves: a test closes on purpose when it
            // checks them.
            FForm->hide();
            FForm.reset();
        }
        FPreload.reset();
        FDir.reset();
        TClock::UseSystemClock();
    }

    // Makes the window on that day without showing it. Threaded, the files are read on a
    // thread of their own, as the program reads them.
    void MakeWindow(int year, int month, int day, bool threaded = false)
    {
        TClock::SetToday(EncodeDate(year, month, day));
        if (threaded)
            FPreload = std::make_unique<TPreload>(true);
        FForm = std::make_unique<TMainForm>(nullptr, FPreload.get());
    }

    // Makes the window on that day, shows it and waits until it is active.
    bool Start(int year, int month, int day, bool threaded = false)
    {
        MakeWindow(year, month, day, threaded);
        FForm->show();
        return QTest::qWaitForWindowActive(FForm.get());
    }

    TMyCalendar* Calendar() const { return FForm->Calendar1; }

    TDateTime Selected() const { return Calendar()->SelectedDate(); }

    static QWidget* Focus() { return QApplication::focusWidget(); }

    QRect DayRect(int day) const
    {
        for (int row = 1; row < 7; ++row) {
            for (int col = 0; col < 7; ++col) {
                if (Calendar()->CellDay(col, row) == day)
                    return Calendar()->CellRect(col, row);
            }
        }
        return {};
    }

    void ClickDay(int day)
    {
        QTest::mouseClick(Calendar(), Qt::LeftButton, {}, DayRect(day).center());
    }

    // The colour of a day's cell, inside its edge.
    QColor CellColor(int day) const
    {
        const QImage image = Calendar()->grab().toImage();
        const QRect cell = DayRect(day);
        return image.pixelColor(cell.left() + 2, cell.top() + 2);
    }

    void TypeEvents(const QString& text)
    {
        FForm->EventsMemo->setFocus(Qt::MouseFocusReason);
        TypeText(FForm->EventsMemo, text);
    }
};
