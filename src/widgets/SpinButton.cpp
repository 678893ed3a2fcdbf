#include "SpinButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QStyleOptionButton>

namespace {

class TArrowButton : public QAbstractButton
{
public:
    TArrowButton(bool up, QWidget* parent) : QAbstractButton(parent), FUp(up)
    {
        setFocusPolicy(Qt::NoFocus);
        setAutoRepeat(true);
        setAutoRepeatDelay(TSpinButton::RepeatDelay);
        setAutoRepeatInterval(TSpinButton::RepeatInterval);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QStyleOptionButton option;
        option.initFrom(this);
        option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);

        // A triangle 9 wide and 5 high (6 with its base row), centred, in the button's text
        // colour so that it shows on a dark palette too.
        const int w = 9;
        const int h = 5;
        const int x = (width() - w) / 2 + (isDown() ? 1 : 0);
        const int y = (height() - h) / 2 + (isDown() ? 1 : 0);
        QPolygon triangle;
        if (FUp)
            triangle << QPoint(x, y + h) << QPoint(x + w, y + h) << QPoint(x + w / 2 + 0, y)
                     << QPoint(x + w / 2 + 1, y);
        else
            triangle << QPoint(x, y) << QPoint(x + w, y) << QPoint(x + w / 2 + 1, y + h)
                     << QPoint(x + w / 2, y + h);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        // The palette's current group follows the enabled state and the window's activity.
        painter.setBrush(palette().color(QPalette::ButtonText));
        painter.drawPolygon(triangle);
    }

private:
    bool FUp;
};

} // namespace

TSpinButton::TSpinButton(QWidget* parent)
    : QWidget(parent), FUp(new TArrowButton(true, this)), FDown(new TArrowButton(false, this))
{
    setFocusPolicy(Qt::NoFocus);
    FUp->setObjectName(QStringLiteral("UpButton"));
    FDown->setObjectName(QStringLiteral("DownButton"));
    connect(FUp, &QAbstractButton::pressed, this, &TSpinButton::ArrowPressed);
    connect(FDown, &QAbstractButton::pressed, this, &TSpinButton::ArrowPressed);
    connect(FUp, &QAbstractButton::clicked, this, [this] {
        if (MayStep(FUp))
            emit OnUpClick(this);
    });
    connect(FDown, &QAbstractButton::clicked, this, [this] {
        if (MayStep(FDown))
            emit OnDownClick(this);
    });
}

bool TSpinButton::MayStep(QAbstractButton* button)
{
    // A repeat that fires while an error box of an earlier step is open would stack boxes,
    // and the release went to the box: let the arrow go instead.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window()) {
        button->setDown(false);
        return false;
    }
    return true;
}

void TSpinButton::resizeEvent(QResizeEvent*)
{
    const int top = height() / 2;
    FUp->setGeometry(0, 0, width(), top);
    FDown->setGeometry(0, top, width(), height() - top);
}
