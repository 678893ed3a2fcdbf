#pragma once

#include "ErrorReport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <bit>
#include <functional>

// What an answered message box showed.
struct TBoxSeen
{
    bool Seen = false;
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    int ButtonCount = 0;
    QMessageBox::StandardButton DefaultButton = QMessageBox::NoButton;
};

// Answers the program's next message box with the given button while it lives, set before
// the box opens: the box is recorded and never shown, so the answer comes at once and the
// test waits for nothing. A second box under one answer is a failure of the test (a real
// box would have stayed open). Answers nest: the latest one answers.
class TBoxAnswer
{
public:
    explicit TBoxAnswer(QMessageBox::StandardButton button = QMessageBox::Ok) : FButton(button)
    {
        FBefore = SetBoxAnswerer([this](const TBoxRequest& box) { return Answer(box); });
    }
    ~TBoxAnswer() { SetBoxAnswerer(std::move(FBefore)); }
    TBoxAnswer(const TBoxAnswer&) = delete;
    TBoxAnswer& operator=(const TBoxAnswer&) = delete;

    const TBoxSeen& operator*() const { return FBox; }
    const TBoxSeen* operator->() const { return &FBox; }

private:
    QMessageBox::StandardButton Answer(const TBoxRequest& box)
    {
        if (FBox.Seen) {
            QTest::qFail(qPrintable(QStringLiteral("a second message box: ") + box.Text), __FILE__,
                         __LINE__);
            return FButton;
        }
        FBox = {true,
                box.Title,
                box.Text,
                box.Icon,
                std::popcount(static_cast<unsigned>(box.Buttons.toInt())),
                box.DefaultButton};
        return FButton;
    }

    QMessageBox::StandardButton FButton;
    TBoxSeen FBox;
    TBoxAnswerer FBefore;
};

// Answers every box the program raises while it lives with OK, keeping their texts.
class TBoxTexts
{
public:
    TBoxTexts()
    {
        FBefore = SetBoxAnswerer([this](const TBoxRequest& box) {
            Texts << box.Text;
            return QMessageBox::Ok;
        });
    }
    ~TBoxTexts() { SetBoxAnswerer(std::move(FBefore)); }
    TBoxTexts(const TBoxTexts&) = delete;
    TBoxTexts& operator=(const TBoxTexts&) = delete;

    QStringList Texts;

private:
    TBoxAnswerer FBefore;
};

// For the tests of the real box (its look, the keys on it, what runs while it is open): lets
// the next real message box open, records it as it shows, and once it has been open holdMs
// hands it to the answer, which presses a button or a key on it.
class TRealBoxAnswer : public QObject
{
public:
    using TAnswer = std::function<void(QMessageBox*)>;

    explicit TRealBoxAnswer(TAnswer answer = Click(QMessageBox::Ok), int holdMs = 0)
        : FAnswer(std::move(answer)), FHoldMs(holdMs)
    {
        qApp->installEventFilter(this);
    }
    TRealBoxAnswer(const TRealBoxAnswer&) = delete;
    TRealBoxAnswer& operator=(const TRealBoxAnswer&) = delete;

    static TAnswer Click(QMessageBox::StandardButton button)
    {
        return [button](QMessageBox* box) { box->button(button)->click(); };
    }
    static TAnswer Key(Qt::Key key)
    {
        return [key](QMessageBox* box) { QTest::keyClick(box, key); };
    }

    const TBoxSeen& operator*() const { return FBox; }
    const TBoxSeen* operator->() const { return &FBox; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(object);
        if (event->type() != QEvent::Show || !box || FBox.Seen)
            return false;
        QPushButton* byDefault = box->defaultButton();
        FBox = {true,
                box->windowTitle(),
                box->text(),
                box->icon(),
                static_cast<int>(box->buttons().size()),
                byDefault ? box->standardButton(byDefault) : QMessageBox::NoButton};
        // The box's own loop runs the answer, once the show is done.
        QTimer::singleShot(FHoldMs, this, [this, open = QPointer<QMessageBox>(box)] {
            if (open)
                FAnswer(open);
        });
        return false;
    }

private:
    TAnswer FAnswer;
    int FHoldMs;
    TBoxSeen FBox;
};
