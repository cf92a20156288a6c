/*
 * Two stacked buttons change one number, and each change goes through SetPosition, which limits it
 * and writes it to the tied edit. Text typed in the edit is not read back.
 */
#include "platform/component/TUpDown.h"
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

TUpDown::TUpDown(QWidget* parent) : QWidget(parent) {
    UpButton = new QToolButton(this);
    UpButton->setObjectName(QStringLiteral("UpButton"));
    UpButton->setArrowType(Qt::UpArrow);
    DownButton = new QToolButton(this);
    DownButton->setObjectName(QStringLiteral("DownButton"));
    DownButton->setArrowType(Qt::DownArrow);
    connect(UpButton, &QToolButton::clicked, this, [this] { Click(btNext); });
    connect(DownButton, &QToolButton::clicked, this, [this] { Click(btPrev); });
    resize(15, 22);
}

void TUpDown::SetMin(int value) {
    min_ = value;
    // Pulls the position into the new range: at 80, SetMax(50) makes it 50.
    SetPosition(position_);
}

void TUpDown::SetMax(int value) {
    max_ = value;
    SetPosition(position_);
}

void TUpDown::SetPosition(int value) {
    // std::clamp needs low <= high, so the minimum wins when the range is reversed: 10 to 5 gives
    // 10.
    position_ = std::clamp(value, min_, std::max(min_, max_));
    ShowPosition();
}

void TUpDown::SetAssociate(QLineEdit* edit) {
    associate_ = edit;
    ShowPosition();
}

void TUpDown::Click(TUDBtnType button) {
    SetPosition(position_ + (button == btNext ? increment_ : -increment_));
    // Runs after the step, even when the position was already at its limit.
    if (OnClick) OnClick(this, button);
}

void TUpDown::ShowPosition() {
    if (associate_) associate_->setText(QString::number(position_));
}

void TUpDown::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int half = height() / 2;
    UpButton->setGeometry(0, 0, width(), half);
    // The lower button takes the odd pixel: a height of 23 gives 11 and 12.
    DownButton->setGeometry(0, half, width(), height() - half);
}
